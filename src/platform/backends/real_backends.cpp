#include "platform/backends/real_backends.h"

#include "platform/audio_hal/pulse_audio_hal.h"
#include "platform/backends/portal_backends.h"
#include "platform/desktop/atspi_caret.h"
#include "platform/desktop/key_event_monitors.h"
#include "platform/desktop/kwin_windows.h"
#include "platform/desktop/linux_system_controls.h"
#include "platform/desktop/portal_remote_desktop.h"
#include "platform/desktop/wayland_desktop.h"
#include "platform/desktop/wayland_focus_geometry.h"
#include "platform/desktop/x11_desktop.h"
#include "platform/desktop/x11_focus_geometry.h"
#include "platform/desktop/x11_key_tap.h"
#include "platform/log/log_sink.h"
#include "platform/sound/pulse_sound_system.h"
#include "platform/workspace/desktop_entry.h"

#include <fmt/format.h>

#include <cstdlib>
#include <functional>
#include <memory>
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

namespace {

/// The X11 display ($DISPLAY) as a desktop, or nothing; one log line when it does not answer.
std::unique_ptr<X11Desktop> openX11Desktop(Desktop& fallback) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return nullptr;
    // The focused text is read over the accessibility bus, as the caret is.
    std::unique_ptr<X11Desktop> desktop = X11Desktop::open(fallback, nullptr, AtspiCaret::connect());
    if (!desktop) log(std::string("데스크톱 백엔드: X11 디스플레이 ") + display + " 응답 없음");
    return desktop;
}

/// Tells `told` whether the caret reader `caret` (may be null: none) came up answering, once
/// that is known: the reader starts beside the application's start, which does not wait for it.
void whenCaretStarted(AtspiCaret* caret, std::function<void(bool answers)> told) {
    if (caret) caret->whenStarted(std::move(told));
    else told(false);
}

/// The preview anchor's reads on the X11 display, when there is one.
void installX11FocusGeometry() {
    std::unique_ptr<AtspiCaret> caret = AtspiCaret::connect();
    AtspiCaret* const reader = caret.get();
    if (std::unique_ptr<X11FocusGeometry> geometry = X11FocusGeometry::open(std::move(caret))) {
        whenCaretStarted(reader, [](bool readsCaret) {
            log(readsCaret ? "미리보기 위치: X11 활성 창 틀과 AT-SPI 캐럿"
                           : "미리보기 위치: X11 활성 창 틀 (접근성 버스 응답 없음: 캐럿 위치 없음)");
        });
        // Never destroyed on purpose: a probe on a global queue may still be reading.
        FocusGeometry::install(geometry.release());
    }
}

/// The preview anchor's reads in a Wayland session: the caret from the accessibility bus,
/// window frames from Xwayland (when there is one) while its window is in front.
void installWaylandFocusGeometry(const WaylandDesktop& session, X11Desktop* xwayland) {
    std::unique_ptr<AtspiCaret> caret = AtspiCaret::connect();
    AtspiCaret* const reader = caret.get();
    std::unique_ptr<X11FocusGeometry> frames = xwayland ? X11FocusGeometry::open(nullptr) : nullptr;
    const bool readsFrames = frames != nullptr;
    whenCaretStarted(reader, [readsFrames](bool readsCaret) {
        log(fmt::format("미리보기 위치: Wayland — 캐럿 {}, 창 틀 {}", readsCaret ? "AT-SPI" : "없음(접근성 버스 응답 없음)",
                        readsFrames ? "Xwayland 창이 앞에 있을 때만" : "없음"));
    });
    // Never destroyed on purpose: a probe on a global queue may still be reading.
    FocusGeometry::install(new WaylandFocusGeometry(std::move(caret), std::move(frames), session,
                                                    readsFrames ? &xwayland->workspace() : nullptr));
}

/// The Wayland compositor's desktop over `base`, or nothing when $WAYLAND_DISPLAY is unset or
/// does not answer (one log line then).
std::unique_ptr<WaylandDesktop> openWaylandDesktop(Desktop& base) {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (!display || !*display) return nullptr;
    std::unique_ptr<WaylandDesktop> desktop = WaylandDesktop::open(base, nullptr, nullptr, AtspiCaret::connect());
    if (!desktop) {
        log(std::string("데스크톱 백엔드: Wayland 컴포지터 ") + display + " 응답 없음");
        return nullptr;
    }
    const WaylandOffers offers = desktop->offers();
    if (offers.virtualKeyboard) return desktop;
    std::unique_ptr<PortalRemoteDesktop> portal = connectWaylandFallbackKeyboard();
    PortalRemoteDesktop* const keys = portal.get();
    // Opened again with the fallback keyboard: the desktop takes it only at construction.
    desktop.reset();
    desktop = WaylandDesktop::open(base, nullptr, std::move(portal), AtspiCaret::connect());
    if (!desktop) {
        log(std::string("데스크톱 백엔드: Wayland 컴포지터 ") + display + " 응답 없음");
        return nullptr;
    }
    // The portal sends the paste shortcut the desktop chose for the front application, so
    // what the typer is told and what is pressed agree. Never destroyed: the desktop lives on.
    keys->frontPasteKeySource = [paster = desktop.get()] { return paster->frontPasteKey(); };
    // KWin lists its windows to no client but to scripts it runs: asked there at first use
    // (a terminal's window for a card reply), never at start.
    if (!offers.foreignToplevels) desktop->useKwinWindows(std::make_unique<KwinWindows>());
    return desktop;
}

}  // namespace

std::unique_ptr<PortalRemoteDesktop> connectWaylandFallbackKeyboard() { return PortalBackends::startKeyboard(); }

RealBackendChoice installDesktopIfAvailable() {
    static std::once_flag once;
    static RealBackendChoice choice;
    std::call_once(once, [] {
        // The simulated desktop behind it stays the one Desktop::current() answered before.
        Desktop& simulated = Desktop::current();
        // Never destroyed on purpose, like the simulated default desktop.
        X11Desktop* const x11 = openX11Desktop(simulated).release();
        if (std::unique_ptr<WaylandDesktop> wayland = openWaylandDesktop(x11 ? static_cast<Desktop&>(*x11) : simulated)) {
            const WaylandOffers offers = wayland->offers();
            if (x11 && !offers.dataControl) wayland->shareBaseClipboard();
            // Not the event source: the portal's may still be waiting for the user's consent,
            // and says itself how its start ended.
            const bool types = wayland->canType();
            log(fmt::format("데스크톱 백엔드: Wayland — 컴포지터 {} (키 입력: {}, 클립보드: {}, 앞 앱: {}{})",
                            std::getenv("WAYLAND_DISPLAY"), wayland->keyboardDescription(),
                            offers.dataControl ? "데이터 제어" : (x11 ? "Xwayland" : "없음"),
                            offers.foreignToplevels              ? "창 목록"
                            : wayland->frontFromAccessibilityBus() ? (x11 ? "접근성 버스, Xwayland 창" : "접근성 버스")
                            : (x11 ? "Xwayland 창" : "없음"),
                            x11 ? ", Xwayland " + std::string(std::getenv("DISPLAY")) : std::string()));
            // A portal keyboard says itself, once, why it cannot type.
            if (!types && wayland->keyboardDescription() != "포털") {
                log("Wayland 키 입력 불가: 컴포지터에 가상 키보드가 없고 원격 데스크톱 포털도 없음 — 받아쓴 글을 입력하지 않음");
            }
            installWaylandFocusGeometry(*wayland, x11);
            Desktop::install(wayland.release());
            choice.desktop = true;
            choice.wayland = true;
            return;
        }
        if (!x11) {
            const char* display = std::getenv("DISPLAY");
            log(display && *display ? "데스크톱 백엔드: 시뮬레이션 (디스플레이 응답 없음)"
                                    : "데스크톱 백엔드: 시뮬레이션 (DISPLAY도 WAYLAND_DISPLAY도 없음)");
            return;
        }
        const bool keys = x11->createEventSource();
        log(std::string("데스크톱 백엔드: X11 — 디스플레이 ") + std::getenv("DISPLAY") + (keys ? "" : " (XTest 없음: 키 입력 불가)"));
        Desktop::install(x11);
        choice.desktop = true;
        installX11FocusGeometry();
    });
    return choice;
}

bool installX11DesktopIfAvailable() {
    const RealBackendChoice choice = installDesktopIfAvailable();
    return choice.desktop && !choice.wayland;
}

bool startWaylandShortcutsIfAvailable(SimulatedKeyEventMonitors& monitors) {
    // Bound once the application names its key; the portal's answer is logged then.
    PortalBackends::useShortcutsFor(monitors);
    log("키 모니터: Wayland 세션 — 데스크톱 포털의 전역 단축키로 받음 (X11 키 탭은 Xwayland 창만 들음)");
    return true;
}

bool startX11KeyTapIfAvailable(SimulatedKeyEventMonitors& monitors) {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [&monitors] {
        const RealBackendChoice choice = installDesktopIfAvailable();
        if (choice.wayland) {
            // XInput 2 on Xwayland hears only Xwayland's windows: push-to-talk would be deaf
            // in every Wayland window.
            started = startWaylandShortcutsIfAvailable(monitors);
            return;
        }
        if (!choice.desktop) {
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
        KeyEventMonitors::setSystemWideKeys(SystemWideKeys::available);
    });
    return started;
}

RealBackendChoice installRealBackendsIfAvailable() {
    RealBackendChoice choice;
    choice.audio = installPulseAudioIfAvailable();
    const RealBackendChoice desktop = installDesktopIfAvailable();
    choice.desktop = desktop.desktop;
    choice.wayland = desktop.wayland;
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
        log(std::string("시스템 제어: Linux — 볼륨 PulseAudio") + (choice.desktop ? (choice.wayland ? ", 앱 데스크톱 항목" : ", 스크린샷 X11, 앱 데스크톱 항목") : "") +
            ", 잠금 logind/화면보호기, 다크모드 gsettings");
    });
    return choice;
}

}  // namespace qor::platform
