#include "platform/backends/real_backends.h"

#include "platform/audio_hal/pulse_audio_hal.h"
#include "platform/desktop/x11_desktop.h"
#include "platform/log/log_sink.h"
#include "platform/sound/pulse_sound_system.h"

#include <cstdlib>
#include <mutex>
#include <string>

namespace qor::platform {

bool installPulseAudioIfAvailable() {
    static std::once_flag once;
    static bool installed = false;
    std::call_once(once, [] {
        // Never destroyed on purpose: audio threads and the sound queue may still use them
        // while the process exits.
        std::unique_ptr<PulseAudioHAL> hal = PulseAudioHAL::connect();
        if (!hal) {
            log("오디오 백엔드: 시뮬레이션 (PulseAudio 서버가 응답하지 않음)");
            return;
        }
        log("오디오 백엔드: PulseAudio — " + hal->serverDescription());
        PulseAudioHAL* const real = hal.release();
        static PulseSoundSystem* const sound = new PulseSoundSystem(*real);
        AudioHAL::install(real);
        SoundSystem::install(sound);
        installed = true;
    });
    return installed;
}

bool installX11DesktopIfAvailable() {
    static std::once_flag once;
    static bool installed = false;
    std::call_once(once, [] {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            log("데스크톱 백엔드: 시뮬레이션 (DISPLAY 없음; Wayland 전용 세션은 지원하지 않음)");
            return;
        }
        // The simulated desktop behind it stays the one Desktop::current() answered before.
        Desktop& fallback = Desktop::current();
        std::unique_ptr<X11Desktop> desktop = X11Desktop::open(fallback);
        if (!desktop) {
            log(std::string("데스크톱 백엔드: 시뮬레이션 (X11 디스플레이 ") + display + " 응답 없음)");
            return;
        }
        const bool keys = desktop->createEventSource();
        log(std::string("데스크톱 백엔드: X11 — 디스플레이 ") + display + (keys ? "" : " (XTest 없음: 키 입력 불가)"));
        // Never destroyed on purpose, like the simulated default desktop.
        Desktop::install(desktop.release());
        installed = true;
    });
    return installed;
}

RealBackendChoice installRealBackendsIfAvailable() {
    RealBackendChoice choice;
    choice.audio = installPulseAudioIfAvailable();
    choice.desktop = installX11DesktopIfAvailable();
    return choice;
}

}  // namespace qor::platform
