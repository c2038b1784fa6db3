#pragma once

namespace qor::platform {

/// Which services run on the host's real backends after `installRealBackendsIfAvailable`.
/// Queue: a plain value.
struct RealBackendChoice {
    bool audio = false;    // PulseAudio: the audio HAL and the sound system
    bool desktop = false;  // X11: key events, clipboard, front application, accessibility trust
};

/// Connects to the PulseAudio server and installs it as `AudioHAL::current()` and
/// `SoundSystem::current()` when it answers; otherwise the simulated ones stay. Writes one log
/// line saying which. The backend lives for the rest of the process; a second call answers the
/// first call's choice.
bool installPulseAudioIfAvailable();
/// Opens the X11 display ($DISPLAY) and installs it as `Desktop::current()` when it answers
/// (the simulated desktop stays behind it for opening applications, window reading and
/// scripts); otherwise the simulated desktop stays. One log line saying which; once per process.
bool installX11DesktopIfAvailable();
/// Both of the above. The application calls it once at start, before it starts the capture or
/// reads the front application.
RealBackendChoice installRealBackendsIfAvailable();

}  // namespace qor::platform
