// The printf formatter of the interface texts. Invariants: arguments are never read as
// formats (a string argument appears in the output as it is), and a format without "%" comes
// back unchanged.
#include "platform/text/printf_format.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string format(reinterpret_cast<const char*>(data), size);
    const std::string marker = "%@%d%n%s";  // a string argument that looks like formats
    const std::string out = qor::platform::formatPrintf(
        format, {marker, 42, 3.25, -7, 1e300, "tail", 0.0, marker});
    (void)qor::platform::printfPlaceholders(format);
    if (format.find('%') == std::string::npos && out != format) std::abort();
    if (format == "%@" && out != marker) std::abort();
    return 0;
}
