// The user dictionary. Invariants: the editor text of a parsed dictionary parses back to the
// same dictionary, and applying it to valid UTF-8 gives valid UTF-8.
#include "output/user_dictionary.h"
#include "platform/text/text.h"

#include "fuzz/fuzz_environment.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qor::fuzzing::useScratchHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string editor = input.ConsumeRandomLengthString(1024);
    const std::string text = input.ConsumeRemainingBytesAsString();

    const qor::UserDictionary::Map map = qor::UserDictionary::parse(editor);
    if (qor::UserDictionary::parse(qor::UserDictionary::editorText(map)) != map) std::abort();
    const std::string out = qor::UserDictionary::apply(text, map);
    (void)qor::UserDictionary::validateVoiceEntry(editor, text);
    if (!qor::platform::Text::isValidUtf8(text) || !qor::platform::Text::isValidUtf8(editor)) return 0;
    if (!qor::platform::Text::isValidUtf8(out)) std::abort();
    return 0;
}
