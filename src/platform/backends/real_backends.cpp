#include "platform/backends/real_backends.h"

#include "platform/audio_hal/pulse_audio_hal.h"
#include "platform/desktop/atspi_caret.h"
#include "platform/desktop/key_event_monitors.h"
#include "platform/desktop/linux_system_controls.h"
#include "platform/desktop/x11_desktop.h"
#include "platform/desktop/x11_focus_geometry.h"
#include "platform/desktop/x11_key_tap.h"
#include "platform/log/log_sink.h"
#include "platform/sound/pulse_sound_system.h"
#include "platform/workspace/desktop_entry.h"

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
        // The focused text is read over the accessibility bus, as the caret is.
        std::unique_ptr<X11Desktop> desktop = X11Desktop::open(fallback, nullptr, AtspiCaret::connect());
        if (!desktop) {
            log(std::string("데스크톱 백엔드: 시뮬레이션 (X11 디스플레이 ") + display + " 응답 없음)");
            return;
        }
        const bool keys = desktop->createEventSource();
        log(std::string("데스크톱 백엔드: X11 — 디스플레이 ") + display + (keys ? "" : " (XTest 없음: 키 입력 불가)"));
        // Never destroyed on purpose, like the simulated default desktop.
        Desktop::install(desktop.release());
        installed = true;
        std::unique_ptr<AtspiCaret> caret = AtspiCaret::connect();
        const bool readsCaret = caret != nullptr;
        if (std::unique_ptr<X11FocusGeometry> geometry = X11FocusGeometry::open(std::move(caret))) {
            log(readsCaret ? "미리보기 위치: X11 활성 창 틀과 AT-SPI 캐럿"
                           : "미리보기 위치: X11 활성 창 틀 (접근성 버스 응답 없음: 캐럿 위치 없음)");
            // Never destroyed on purpose: a probe on a global queue may still be reading.
            FocusGeometry::install(geometry.release());
        }
    });
    return installed;
}

bool startX11KeyTapIfAvailable(SimulatedKeyEventMonitors& monitors) {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [&monitors] {
        if (!installX11DesktopIfAvailable()) {
            log("키 모니터: 시스템 전역 키 탭 없음 — 이 앱 창의 키만 받음");
            return;
        }
        std::unique_ptr<X11KeyTap> tap = X11KeyTap::start(monitors);
        if (!tap) {
            log("키 모니터: XInput 2 키 탭을 열지 못함 — 이 앱 창의 키만 받음");
            return;
        }
        log("키 모니터: X11 XInput 2 원시 키 이벤트(잡지 않음) — 다른 앱에 포커스가 있어도 받음");
        // Never destroyed on purpose: the monitors it feeds live as long as the process.
        tap.release();
        started = true;
    });
    return started;
}

RealBackendChoice installRealBackendsIfAvailable() {
    RealBackendChoice choice;
    choice.audio = installPulseAudioIfAvailable();
    choice.desktop = installX11DesktopIfAvailable();
    static std::once_flag once;
    std::call_once(once, [&choice] {
        if (!choice.audio && !choice.desktop) return;
        // A Linux desktop session: the spoken system commands use its own controls (each
        // reports when its service is missing), and applications are its desktop entries.
        static LinuxSystemControls* const controls = new LinuxSystemControls();
        SystemControls::install(controls);
        if (choice.desktop) {
            static DesktopEntryAppSource* const entries = new DesktopEntryAppSource();
            InstalledAppSource::install(entries);
        }
        log(std::string("시스템 제어: Linux — 볼륨 PulseAudio") + (choice.desktop ? ", 스크린샷 X11, 앱 데스크톱 항목" : "") +
            ", 잠금 logind/화면보호기, 다크모드 gsettings");
    });
    return choice;
}

}  // namespace qor::platform
