#include "output/command_feedback.h"

#include "output/actions/nav_actions.h"
#include "output/command.h"
#include "platform/notifications/notification_center.h"
#include "settings/lkey.h"
#include "settings/log_line.h"
#include "settings/ui_strings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <random>

namespace qor::CommandFeedback {

namespace {

/// How the name of a command is built from its keys.
enum class NameForm {
    plainOrFormat,    // empty argument: the plain key; otherwise the format key with the argument
    alwaysFormatted,  // the format key with the argument, even an empty one
    dictionaryPair,   // the format key with the argument and then `replaceTo`
};

// The views point at string literals, so a row owns nothing and can live in a constexpr table.
// `plain` matters for `plainOrFormat` rows with an empty argument; rows of the other two forms
// simply repeat their format key there.
struct Row {
    std::string_view category;
    std::string_view action;
    std::string_view emoji;
    LKey plain;
    LKey format;
    NameForm form;
};

// Emoji with a variation selector (U+FE0F) are spelled out so the exact scalar sequence is
// visible: ✂️ U+2702 U+FE0F, 🎙️ U+1F399 U+FE0F.
constexpr std::array<Row, 22> kRows = {{
    {"volume", "up", "\U0001F50A", LKey::cmdVolUp, LKey::cmdVolUp, NameForm::plainOrFormat},
    {"volume", "down", "\U0001F509", LKey::cmdVolDown, LKey::cmdVolDown, NameForm::plainOrFormat},
    {"volume", "mute", "\U0001F507", LKey::cmdMute, LKey::cmdMute, NameForm::plainOrFormat},
    {"volume", "set", "\U0001F50A", LKey::cmdVolSet, LKey::cmdVolSetArgFmt, NameForm::plainOrFormat},
    {"brightness", "up", "\U0001F506", LKey::cmdBrightUp, LKey::cmdBrightUp, NameForm::plainOrFormat},
    {"brightness", "down", "\U0001F505", LKey::cmdBrightDown, LKey::cmdBrightDown, NameForm::plainOrFormat},
    {"screenshot", "full", "\U0001F4F8", LKey::cmdScreenshot, LKey::cmdScreenshot, NameForm::plainOrFormat},
    {"screenshot", "region", "\u2702\uFE0F", LKey::cmdScreenshotRegion, LKey::cmdScreenshotRegion,
     NameForm::plainOrFormat},
    {"finder", "open", "\U0001F4C2", LKey::cmdFinderOpen, LKey::cmdFinderOpen, NameForm::plainOrFormat},
    {"finder", "new_folder", "\U0001F4C1", LKey::cmdNewFolder, LKey::cmdNewFolder, NameForm::plainOrFormat},
    {"system", "lock", "\U0001F512", LKey::cmdLockScreen, LKey::cmdLockScreen, NameForm::plainOrFormat},
    {"system", "dark_mode", "\U0001F319", LKey::cmdDarkMode, LKey::cmdDarkMode, NameForm::plainOrFormat},
    {"system", "siri", "\U0001F399\uFE0F", LKey::cmdSiri, LKey::cmdSiri, NameForm::plainOrFormat},
    {"shortcut", "run", "\u26A1", LKey::cmdShortcutRun, LKey::cmdShortcutRunArgFmt, NameForm::plainOrFormat},
    {"nav", "register", "\U0001F9ED", LKey::cmdNavRegisterArgFmt, LKey::cmdNavRegisterArgFmt,
     NameForm::alwaysFormatted},
    {"nav", "goto", "\U0001F9ED", LKey::cmdNavGotoArgFmt, LKey::cmdNavGotoArgFmt, NameForm::alwaysFormatted},
    {"dict", "add", "\U0001F4D6", LKey::dictVoiceAddedFmt, LKey::dictVoiceAddedFmt, NameForm::dictionaryPair},
    {"kakao", "open", "\U0001F4AC", LKey::cmdKakaoOpenArgFmt, LKey::cmdKakaoOpenArgFmt,
     NameForm::alwaysFormatted},
    {"app", "launchReady", "\u2728", LKey::cmdAppLaunch, LKey::cmdAppLaunchArgFmt, NameForm::plainOrFormat},
    {"app", "launch", "\u2728", LKey::cmdAppLaunch, LKey::cmdAppLaunchArgFmt, NameForm::plainOrFormat},
    {"app", "quit", "\u274C", LKey::cmdAppQuit, LKey::cmdAppQuitArgFmt, NameForm::plainOrFormat},
    {"app", "switch", "\U0001F500", LKey::cmdAppSwitch, LKey::cmdAppSwitchArgFmt, NameForm::plainOrFormat},
}};

constexpr std::string_view kOtherEmoji = "\u2699\uFE0F";  // ⚙️ U+2699 U+FE0F

// Linear scan with exact comparison; the first equal row wins, so a duplicate pair further down
// would never be reached. The pointer refers to the static table and stays valid; null means the
// pair is not listed, which callers must handle.
const Row* findRow(std::string_view category, std::string_view action) {
    for (const Row& row : kRows) {
        if (row.category == category && row.action == action) return &row;
    }
    return nullptr;
}

/// A random (version 4) UUID in upper-case hexadecimal, as notification identifiers are.
std::string randomUUIDString() {
    // One generator per thread, seeded on that thread's first call, so concurrent callers need no
    // lock.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        const std::uint64_t value = generator();
        // Two 64-bit draws fill the 16 bytes, lowest byte of each draw first.
        for (std::size_t j = 0; j < 8; ++j) bytes[i + j] = static_cast<std::uint8_t>(value >> (8 * j));
    }
    // The high nibble of byte 6 becomes the version, 4: 0xA7 turns into 0x47.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    // The top two bits of byte 8 become binary 10, the variant, so its first digit is 8, 9, A or
    // B: 0xFF turns into 0xBF.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give groups of 8-4-4-4-12 digits: 32 digits and 4
        // hyphens fill the 36 characters reserved.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0x0F];
    }
    return out;
}

}  // namespace

std::string emoji(const Command& command) {
    const Row* row = findRow(command.category, command.action);
    return std::string(row ? row->emoji : kOtherEmoji);
}

/// The name of "open notes" or "open safari" where a Linux desktop's default editor or browser
/// stands in for the macOS application; nullopt where the command opens what it names.
static std::optional<std::string> linuxDefaultName(const Command& command) {
    // Only launchReady is looked up; app.launch and app.switch keep their table names even for the
    // same argument.
    if (command.category != "app" || command.action != "launchReady" || !command.argument) return std::nullopt;
    const auto opened = NavActions::linuxLaunchDefault(*command.argument);
    if (!opened) return std::nullopt;
    switch (*opened) {
        case NavActions::LinuxLaunchDefault::textEditor: return UIStrings::t(LKey::cmdOpenTextEditorLinux);
        case NavActions::LinuxLaunchDefault::browserTab: return UIStrings::t(LKey::cmdOpenBrowserLinux);
        case NavActions::LinuxLaunchDefault::mail: return std::nullopt;  // "Open mail" says what happens
    }
    return std::nullopt;
}

std::string displayName(const Command& command) {
    const Row* row = findRow(command.category, command.action);
    if (!row) return command.category + "." + command.action;
    if (auto name = linuxDefaultName(command)) return *name;

    const std::string value = command.argument.value_or("");
    switch (row->form) {
        case NameForm::plainOrFormat:
            // volume.set with argument "30" takes the format key filled with 30; with no argument,
            // or an empty one, it takes the plain key.
            if (value.empty()) return UIStrings::t(row->plain);
            return UIStrings::t(row->format, value);
        case NameForm::alwaysFormatted:
            return UIStrings::t(row->format, value);
        case NameForm::dictionaryPair:
            return UIStrings::t(row->format, value, command.replaceTo.value_or(""));
    }
    // Reached only if `form` holds none of the three enumerators.
    return UIStrings::t(row->plain);
}

void notify(std::string_view text) {
    // The callback below keeps this pointer, so the centre has to outlive its pending replies.
    platform::NotificationCenter* center = &platform::NotificationCenter::current();
    if (!center->applicationIdentifier()) return;

    platform::NotificationAuthorizationOptions options;
    options.alert = true;  // silent: no sound, no badge
    // The title is copied into the callback because `text` is only a view and may be gone by the
    // time the reply arrives.
    center->requestAuthorization(options, [center, title = std::string(text)](
                                              bool granted, std::optional<std::string> error) {
        // Checked before `granted`, so a reply carrying an error posts nothing even if it also
        // reports permission.
        if (error) {
            logLine("알림 권한 요청 오류(무시): " + *error);
            return;
        }
        if (!granted) return;  // the user said no: the menu-bar flash is feedback enough
        platform::NotificationRequest request;
        // A new identifier per request keeps two confirmations with the same title distinct.
        request.identifier = randomUUIDString();
        request.content.title = title;
        center->add(std::move(request), [](std::optional<std::string> addError) {
            if (addError) logLine("알림 표시 실패(무시): " + *addError);
        });
    });
}

}  // namespace qor::CommandFeedback
