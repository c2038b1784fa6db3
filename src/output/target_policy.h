#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// Which automatic-Return delay applies to the application in front: the user's global
/// setting, a per-application override, or the built-in lists of messengers and document
/// editors that never get an automatic Return unless the user says so.
/// Queue: any (pure functions over constant data).
namespace TargetPolicy {

/// Why a delay applies; stored as its raw value.
enum class Reason { global, userOn, userOff, messaging, document };

std::string_view rawValue(Reason reason);

/// The chat messenger's two bundle ids (the store build and the direct download); both count
/// as the messenger wherever it is recognised.
inline constexpr std::array<std::string_view, 2> kKakaoBundleIDs = {"com.kakao.KakaoTalkMac", "com.kakao.KakaoTalk"};

/// The built-in class of an application: `messaging` (messengers and mail clients) or
/// `document` (word processors, text editors, notes), nothing for any other. `identity` is a
/// macOS bundle id (exact) or a Linux desktop id, WM_CLASS, Flatpak or Snap id (ASCII case
/// ignored); each platform has its own table.
std::optional<Reason> appClass(std::string_view identity);
bool isMessagingApp(std::string_view identity);
bool isDocumentApp(std::string_view identity);

/// A delay and why it applies.
/// Queue: a plain value.
struct EffectiveDelay {
    double delay = 0;  // seconds; negative: no automatic Return
    Reason reason = Reason::global;
};

/// The delay for `bundleID`: an override beats both lists; switching an application on while
/// the global setting is off gives it 1.0 s.
EffectiveDelay effectiveDelay(double globalDelay, const std::optional<std::string>& bundleID,
                              const std::map<std::string, bool>& overrides);

}  // namespace TargetPolicy

}  // namespace qor
