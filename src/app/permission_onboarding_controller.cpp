/*
 * Shows a window with a microphone row and an accessibility row and keeps both in step with the
 * system. show() builds the window on first use, reads the live state and starts a timer; each
 * tick calls refreshRows(), the one place that sets the rows and reports the microphone grant. The
 * Allow handlers only ask the system or open its settings, and the result reaches the rows through
 * a later refresh. Closing the window stops the timer but keeps the window for the next show().
 */
#include "app/permission_onboarding_controller.h"

#include "app/perm_row_view.h"
#include "app/system_settings.h"
#include "platform/desktop/accessibility.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/url_opener.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/dispatch/repeating_timer.h"
#include "platform/permissions/microphone_authorization.h"
#include "settings/log_line.h"
#include "settings/ui_strings.h"
#include "ui/ui_application.h"
#include "ui/window.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qor {

using platform::MicAuthorizationStatus;
using platform::MicrophoneAuthorization;

namespace {

constexpr int kWindowWidth = 520;
constexpr int kWindowHeight = 420;
constexpr int kMargin = 32;
constexpr double kPollIntervalSec = 1.0;

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The int is never read: only the ownership counts. Deferred callbacks keep a weak_ptr to it, and
// lock() fails once the destructor has dropped this shared reference.
PermissionOnboardingController::PermissionOnboardingController() : lifetime(std::make_shared<int>(0)) {}

PermissionOnboardingController::~PermissionOnboardingController() {
    // The token goes first, so token-checking callbacks that run from here on do nothing.
    // onWillClose captures a bare this without such a check, so it is cleared before the window
    // member is destroyed.
    lifetime.reset();
    pollTimer.reset();
    if (windowView) windowView->onWillClose = nullptr;
}

void PermissionOnboardingController::show() {
    if (!windowView) buildWindow();
    // Runs before the window comes forward, so that it does not reappear with the state left from
    // its last showing.
    refreshRows();
    ui::UIApplication::activate();
    windowView->center();
    windowView->makeKeyAndOrderFront();
    startPolling();
}

void PermissionOnboardingController::buildWindow() {
    windowView = std::make_unique<ui::Window>(QSize(kWindowWidth, kWindowHeight));
    windowView->setTitle("Velmora");
    windowView->onWillClose = [this] { windowWillClose(); };

    auto* title = new QLabel(qs(UIStrings::t(LKey::permTitle)), windowView.get());
    QFont titleFont = title->font();
    titleFont.setPointSizeF(22);
    titleFont.setBold(true);
    title->setFont(titleFont);

    const QString linkText = qs(UIStrings::t(LKey::permPrivacyLink));
    auto* privacy = new QPushButton(linkText, windowView.get());
    privacy->setFlat(true);
    privacy->setCursor(Qt::PointingHandCursor);
    privacy->setStyleSheet(QStringLiteral("QPushButton { color: #0A68D6; border: none; padding: 0; font-size: 12pt;"
                                          " text-align: left; }"));
    privacy->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The window is the context object, so Qt drops this connection when the window is destroyed,
    // and the captured this is not used after that.
    QObject::connect(privacy, &QPushButton::clicked, windowView.get(), [this] { openPrivacy(); });

    micRowView = new PermRowView("mic.fill", UIStrings::t(LKey::permMicTitle), UIStrings::t(LKey::permMicDesc),
                                 windowView.get());
    std::weak_ptr<void> alive = lifetime;
    micRowView->onAllow = [this, alive] {
        if (alive.lock()) handleMicAllow();
    };
    auto* separator = new QFrame(windowView.get());
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    axRowView = new PermRowView("accessibility", UIStrings::t(LKey::permAxTitle), UIStrings::t(LKey::permAxDesc),
                                windowView.get());
    axRowView->onAllow = [this, alive] {
        if (alive.lock()) handleAxAllow();
    };

    auto* continueButton = new QPushButton(qs(UIStrings::t(LKey::permContinue)), windowView.get());
    continueButton->setDefault(true);
    continueButton->setFixedHeight(40);
    QObject::connect(continueButton, &QPushButton::clicked, windowView.get(), [this] { continueClicked(); });

    auto* layout = new QVBoxLayout(windowView.get());
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addSpacing(8);
    layout->addWidget(privacy, 0, Qt::AlignLeft);
    layout->addSpacing(32);
    layout->addWidget(micRowView);
    layout->addSpacing(8);
    layout->addWidget(separator);
    layout->addSpacing(8);
    layout->addWidget(axRowView);
    layout->addSpacing(24);
    layout->addStretch(1);
    layout->addWidget(continueButton);
}

void PermissionOnboardingController::refreshRows() {
    const MicAuthorizationStatus mic = MicrophoneAuthorization::current().status();
    const bool micGranted = mic == MicAuthorizationStatus::authorized;
    const bool axGranted = platform::Desktop::current().accessibility().isProcessTrusted();
    if (micRowView) micRowView->apply(micGranted ? PermRowState::granted : PermRowState::needed);
    if (axRowView) axRowView->apply(axGranted ? PermRowState::granted : PermRowState::needed);
    if (micGranted && onMicBecameAuthorized) {
        // The callback is moved out and the member cleared before the call, so a callback that
        // re-enters refreshRows() does not fire twice and one that installs a new callback keeps
        // it. The explicit null is needed because a moved-from std::function is left in an
        // unspecified state.
        auto callback = std::move(onMicBecameAuthorized);
        onMicBecameAuthorized = nullptr;
        callback();
    }
}

void PermissionOnboardingController::startPolling() {
    std::weak_ptr<void> alive = lifetime;
    // Assigning a new timer destroys the previous one, so calling show() on an open window leaves
    // a single poll running.
    pollTimer = std::make_unique<platform::RepeatingTimer>(platform::DispatchQueue::main(), kPollIntervalSec,
                                                           [this, alive] {
                                                               if (alive.lock()) refreshRows();
                                                           });
}

void PermissionOnboardingController::stopPolling() { pollTimer.reset(); }

void PermissionOnboardingController::windowWillClose() { stopPolling(); }

void PermissionOnboardingController::handleMicAllow() {
    // Authorized needs nothing, notDetermined can still raise the system's request, and any other
    // status goes to the settings pane.
    const MicAuthorizationStatus status = MicrophoneAuthorization::current().status();
    if (status == MicAuthorizationStatus::authorized) return;
    if (status == MicAuthorizationStatus::notDetermined) {
        logLine("권한창: 마이크 요청(시스템 팝업)");
        std::weak_ptr<void> alive = lifetime;
        // The answer itself is ignored, because refreshRows() reads the status again. The hop to
        // main puts the refresh on the main queue whichever queue the answer arrives on, and the
        // token is checked there, right before use.
        MicrophoneAuthorization::current().requestAccess([this, alive](bool) {
            platform::DispatchQueue::main().async([this, alive] {
                if (alive.lock()) refreshRows();
            });
        });
        return;
    }
    (void)SystemSettings::openPane(SystemSettings::Pane::microphone, "권한창: 마이크 거부 상태 → 시스템 설정 열기");
}

void PermissionOnboardingController::handleAxAllow() {
    platform::Accessibility& accessibility = platform::Desktop::current().accessibility();
    if (accessibility.trustGrant() == platform::Accessibility::TrustGrant::consentDialog) {
        // The desktop's own dialog grants it: asked again, with no settings pane to open.
        logLine("권한창: 데스크톱에 키 입력 허용 다시 요청");
        (void)accessibility.isProcessTrustedWithPrompt(true);
        return;
    }
    (void)accessibility.isProcessTrustedWithPrompt(true);
    (void)SystemSettings::openPane(SystemSettings::Pane::accessibility, "권한창: 손쉬운 사용 프롬프트 + 시스템 설정 열기");
}

void PermissionOnboardingController::openPrivacy() {
    logLine("권한창: 프라이버시 안내 열기");
    (void)platform::URLOpener::current().open(kPrivacyURL);
}

void PermissionOnboardingController::continueClicked() {
    logLine("권한창: 계속(닫기)");
    // windowView is null if this is called before the first show(). Polling is not stopped here
    // but through onWillClose.
    if (windowView) windowView->close();
}

}  // namespace qor
