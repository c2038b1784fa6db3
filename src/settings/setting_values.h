#pragma once

#include <cstdint>

namespace qor {

/// The settings as the rest of the application uses them. The record and its file keep what
/// was written (decoding range-tests nothing); where a value is used, one that is not a number
/// or lies outside what the setting can mean (a negative key code or silence, 1e308 seconds)
/// is that key's default, so no conversion or timer downstream ever sees it.
/// Queue: any (stateless).
namespace SettingValues {

/// Longest trailing silence that ends an utterance: as long as the longest utterance.
inline constexpr double kMaxVadSilenceSec = 120.0;
/// Longest delay before the automatic Return.
inline constexpr double kMaxAutoEnterDelaySec = 60.0;
/// Longest silence a call-word session waits through.
inline constexpr double kMaxCallSilenceTimeoutSec = 24.0 * 60 * 60;

/// `vadSilence`: more than 0 s and at most `kMaxVadSilenceSec`, else 2.0.
double vadSilence(double seconds);
/// `autoEnterDelay`: any negative value is "off" (−1); 0 to `kMaxAutoEnterDelaySec` as it is;
/// anything else (not a number, longer) 1.0.
double autoEnterDelay(double seconds);
/// `callSilenceTimeout`: more than 0 s and at most `kMaxCallSilenceTimeoutSec`, else 15.0.
double callSilenceTimeout(double seconds);
/// `pttKeyCode`: a key code from 0 to 0xFFFF, else 54.
std::uint16_t pttKeyCode(std::int64_t code);

}  // namespace SettingValues

}  // namespace qor
