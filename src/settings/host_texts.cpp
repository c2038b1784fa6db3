/*
 * Picks interface wording by the desktop the build targets. A lookup passes through the key table
 * first and then through UIStrings, while modifier names skip the table and choose between a
 * symbol and a translated word.
 */
#include "settings/host_texts.h"

#include "settings/ui_strings.h"

#include <utility>

namespace qor::HostTexts {

namespace {

// The macOS texts whose wording names the Keychain, a Mac, its System Settings or the ⌘ key, and
// their Linux twins.
constexpr std::pair<LKey, LKey> kLinuxWording[] = {
    {LKey::cloudConsentBody, LKey::cloudConsentBodyLinux},
    {LKey::polishConsentBody, LKey::polishConsentBodyLinux},
    {LKey::cloudKeySaveFailBody, LKey::cloudKeySaveFailBodyLinux},
    {LKey::pttBodyFmt, LKey::pttBodyLinuxFmt},
    {LKey::agentVoiceGetHint, LKey::agentVoiceGetHintLinux},
    {LKey::ttsGroupFound, LKey::ttsGroupFoundLinux},
    {LKey::ttsConfirmBody, LKey::ttsConfirmBodyLinux},
};

}  // namespace

// A key without a twin comes back unchanged, so callers may pass any key; a new Linux wording
// takes effect once its pair is in the table.
LKey forHost(LKey key) {
    if (!kLinuxDesktop) return key;
    for (const auto& [macKey, linuxKey] : kLinuxWording) {
        if (macKey == key) return linuxKey;
    }
    return key;
}

std::string t(LKey key) { return UIStrings::t(forHost(key)); }

std::string modifierName(Modifier modifier) {
    switch (modifier) {
        case Modifier::command: return kLinuxDesktop ? UIStrings::t(LKey::keySuper) : "⌘";
        case Modifier::option: return kLinuxDesktop ? UIStrings::t(LKey::keyAlt) : "⌥";
        case Modifier::control: return kLinuxDesktop ? UIStrings::t(LKey::keyCtrl) : "⌃";
        case Modifier::shift: return kLinuxDesktop ? UIStrings::t(LKey::keyShift) : "⇧";
    }
    // Reached by a value outside the four enumerators, which yields an empty name.
    return {};
}

}  // namespace qor::HostTexts
