// Settings decoder and the merging writer. Invariants: a decoded record encodes to text that
// decodes to the same record and encodes to the same text again; the merge of any existing
// file content with a fresh record gives an object that still holds the whole record, and
// merging its own output changes nothing.
#include "settings/settings.h"
#include "settings/settings_file_merge.h"

#include "fuzz/fuzz_environment.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qor::fuzzing::useScratchHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    if (const auto decoded = qor::Settings::decode(bytes)) {
        const std::string encoded = decoded->encode();
        const auto again = qor::Settings::decode(encoded);
        if (!again || !(*again == *decoded)) std::abort();
        if (again->encode() != encoded) std::abort();
    }

    const std::string fresh = qor::Settings().encode();
    const auto merged = qor::SettingsFileMerge::merge(bytes, fresh, qor::Settings::knownKeys());
    if (!merged) std::abort();
    const auto record = qor::Settings::decode(*merged);
    if (!record || !(*record == qor::Settings())) std::abort();
    const auto remerged = qor::SettingsFileMerge::merge(*merged, fresh, qor::Settings::knownKeys());
    if (!remerged || *remerged != *merged) std::abort();
    return 0;
}
