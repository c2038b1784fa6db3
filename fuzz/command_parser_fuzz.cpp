// The spoken-command parser with the English and the Korean command files, over a simulated
// disk of installed applications and listed shortcuts. Invariants: peeking never changes the
// typing mode, and a parse that finds nothing leaves it as it was.
#include "output/command_parser.h"
#include "output/command_spec_loader.h"

#include "fuzz/fuzz_environment.h"
#include "tests/output/command_world.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct Parsers {
    qor::testing::CommandWorld world;
    std::unique_ptr<qor::CommandParser> english;
    std::unique_ptr<qor::CommandParser> korean;

    Parsers() {
        world.shortcutNames = {"Morning Routine", "메시지 보내기", "Log Water"};
        english = std::make_unique<qor::CommandParser>("en", world.services());
        korean = std::make_unique<qor::CommandParser>("ko", world.services());
        // Both must come from their own files, not the built-in fallback.
        if (english->specLanguage() != "en" || korean->specLanguage() != "ko") std::abort();
    }
};

Parsers& parsers() {
    static Parsers* const instance = new Parsers();
    return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qor::fuzzing::useScratchHome();
    (void)parsers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Parsers& all = parsers();
    qor::CommandParser& parser = (data[0] & 1) ? *all.korean : *all.english;
    parser.setTypingMode(data[0] & 2);
    parser.setKakaoNavBetaEnabled(data[0] & 4);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    const bool typingBefore = parser.isTypingMode();
    const auto peeked = parser.peek(text);
    if (parser.isTypingMode() != typingBefore) std::abort();
    const auto parsed = parser.parse(text);
    if (peeked.has_value() != parsed.has_value()) std::abort();
    if (!parsed && parser.isTypingMode() != typingBefore) std::abort();
    (void)qor::CommandParser::trimEnglishPolite(text, parser.language());
    (void)qor::CommandParser::firstNumber(text);
    return 0;
}
