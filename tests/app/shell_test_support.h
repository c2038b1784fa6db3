/*
 * Runs a whole AppDelegate with simulated platform services in place of the real ones. SetUp
 * installs those simulators and fills in the options, and make or launch then builds the delegate
 * from them, so a test that needs other options changes them in between. The fake bridge, the fake
 * core and the terminate hook are all given one trace vector, which lets a test compare the order
 * of calls across them. Alerts never wait for a person: the responder set in SetUp notes the text
 * and returns a button index at once.
 */
#pragma once

#include "app/app_delegate.h"
#include "app/shell_seams.h"
#include "fake_core.h"
#include "output/frontmost_app.h"
#include "platform/audio_hal/audio_hal.h"
#include "platform/audio_hal/simulated_audio_hal.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/key_event_monitors.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/desktop/url_opener.h"
#include "platform/login_item/login_item.h"
#include "platform/notifications/notification_center.h"
#include "platform/notifications/simulated_notification_center.h"
#include "platform/permissions/microphone_authorization.h"
#include "support/qt_test_app.h"
#include "support/test_platform.h"
#include "ui/alert.h"
#include "ui/menu.h"
#include "ui/status_item.h"

#include <memory>
#include <string>
#include <vector>

namespace qor::testing {

/// An agent bridge that records its calls in the shared trace.
/// Queue: the test's thread.
class FakeBridge final : public AgentBridgeLink {
public:
    // The parameter hides the member of the same name, so the moved value is the argument and the
    // outer name is the member.
    explicit FakeBridge(std::shared_ptr<std::vector<std::string>> trace) : trace(std::move(trace)) {}

    void attachGate(DictationCore&) override { trace->push_back("bridge.attachGate"); }
    // The test is kept, not run. A test calls announcerBusy itself to learn what the shell would
    // answer, and only once the shell has set it: calling an empty std::function throws.
    void setAnnouncerBusyTest(std::function<bool()> test) override {
        trace->push_back("bridge.announcerBusy");
        announcerBusy = std::move(test);
    }
    void setQuickReplyBusyTest(std::function<bool()> test) override {
        trace->push_back("bridge.quickReplyBusy");
        quickReplyBusy = std::move(test);
    }
    void setOnWaitingChanged(std::function<void(bool)> callback) override {
        trace->push_back("bridge.onWaitingChanged");
        onWaitingChanged = std::move(callback);
    }
    void start() override { trace->push_back("bridge.start"); }
    void stop() override { trace->push_back("bridge.stop"); }
    bool isEnabled() const override { return enabled; }
    bool hasAnswerCardPlacement() const override { return placementSaved; }
    // One call gives two trace names: true records "bridge.holdQuickReply" and false records
    // "bridge.releaseQuickReply".
    void holdQuickReply(bool held) override { trace->push_back(held ? "bridge.holdQuickReply" : "bridge.releaseQuickReply"); }
    // With promptOnCheck set, the prompt callback runs inside this call, so whatever it records
    // comes after "bridge.startupCheck". Otherwise the callback is dropped unused.
    void startupCheck(std::function<void()> showPrompt) override {
        trace->push_back("bridge.startupCheck");
        if (promptOnCheck) showPrompt();
    }
    void showConnectPrompt() override { trace->push_back("bridge.showConnectPrompt"); }

    std::shared_ptr<std::vector<std::string>> trace;
    // These flags are read afresh at each query, so a test may flip them in the middle of a run.
    bool enabled = false;
    bool placementSaved = false;
    bool promptOnCheck = false;
    std::function<bool()> announcerBusy;
    std::function<bool()> quickReplyBusy;
    std::function<void(bool)> onWaitingChanged;
};

/// Answer cards with a fixed history.
class FakeCards final : public AnswerCardsLink {
public:
    std::vector<AnswerEntrySummary> history() const override { return entries; }
    // The id is not looked up in entries, so an unknown or repeated one is recorded as well.
    void reshow(const std::string& id) override { reshown.push_back(id); }
    void resetPlacement() override { ++resets; }

    std::vector<AnswerEntrySummary> entries;
    std::vector<std::string> reshown;
    int resets = 0;
};

/// The shell over a fake core and bridge and the simulated desktop, microphone, keyboard,
/// audio devices, login item, notifications and URL opener. Alerts are answered by `answer`
/// (default: the second button) and their message texts recorded.
class ShellTest : public PlatformTest {
protected:
    // The simulators have to be in place before a delegate exists, which is why no delegate is
    // built here.
    void SetUp() override {
        ensureQtApplication();
        platform::Desktop::install(&desktop);
        platform::MicrophoneAuthorization::install(&mic);
        platform::URLOpener::install(&opener);
        platform::KeyEventMonitors::install(&keys);
        platform::LoginItemService::install(&loginItem);
        platform::AudioHAL::install(&hal);
        platform::NotificationCenter::install(&notifications);
        FrontmostApp::install(&front);
        ui::Alert::setModalResponder([this](ui::Alert& alert) {
            // The text is recorded before the answer is chosen, so an answer that looks at alerts
            // finds its own alert last.
            alerts.push_back(alert.messageText);
            return answer ? answer(alert) : 1;
        });
        // The links are plain pointers to fixture members. They stay valid because the delegate is
        // destroyed before those members.
        options.links.agentBridge = &bridge;
        options.links.answerCards = &cards;
        // A request to quit only leaves a trace entry, and the test process carries on.
        options.terminate = [this] { trace->push_back("terminate"); };
    }

    // The delegate goes while every simulator is still installed, and pump gets its turn before
    // they are taken out. The rest undoes SetUp in exact reverse order. The responder captures
    // this fixture, so it must not stay set once the fixture is gone.
    void TearDown() override {
        delegate.reset();
        pump();
        ui::Alert::setModalResponder(nullptr);
        FrontmostApp::install(nullptr);
        platform::NotificationCenter::install(nullptr);
        platform::AudioHAL::install(nullptr);
        platform::LoginItemService::install(nullptr);
        platform::KeyEventMonitors::install(nullptr);
        platform::URLOpener::install(nullptr);
        platform::MicrophoneAuthorization::install(nullptr);
        platform::Desktop::install(nullptr);
    }

    enum class Images { plain, none, bundle };
    /// Makes the delegate with a plain logo and six animation frames, with no images at all, or
    /// with the bundle's own.
    AppDelegate& make(Images images = Images::plain) {
        // On a second call the new delegate is built before the old one is destroyed, because the
        // assignment comes last. A test that wants them strictly one after the other resets
        // delegate first.
        delegate = std::make_unique<AppDelegate>(core, options);
        // Images::bundle matches neither condition, so nothing is replaced.
        if (images == Images::plain) delegate->setImagesForTesting(solidImage(QColor(0x7C, 0x5C, 0xFF)), animationFrames());
        if (images == Images::none) delegate->setImagesForTesting(QImage(), {});
        return *delegate;
    }
    AppDelegate& launch(Images images = Images::plain) {
        make(images);
        // The images are set by now, so the launch steps already find them.
        delegate->applicationDidFinishLaunching();
        pump();
        return *delegate;
    }

    static QImage solidImage(QColor color) {
        // 50 by 44 pixels at a ratio of 2.0 make a logo of 25 by 22 logical units.
        QImage image(50, 44, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2.0);
        image.fill(color);
        return image;
    }
    static std::vector<QImage> animationFrames() {
        std::vector<QImage> frames;
        // The frames differ only in their red value, 40, 80 and so on up to 240, so a test can
        // tell them apart. A seventh step would give 280, beyond the 255 a colour channel can
        // hold.
        for (int i = 1; i <= 6; ++i) frames.push_back(solidImage(QColor(i * 40, 0, 0)));
        return frames;
    }

    // Adds a device with a single input stream and returns its id. Nothing here makes it the
    // default device.
    platform::AudioDeviceID addMic(const std::string& uid, const std::string& name) {
        platform::SimulatedDeviceSpec spec;
        spec.uid = uid;
        spec.name = name;
        spec.inputStreams = {{platform::makePCMFormat(48000, 1, 32, true), true}};
        return hal.addDevice(spec);
    }

    // The order of these members matters: trace comes before the core and the bridge that are
    // built from it, and desktop before front, which takes its address.
    std::shared_ptr<std::vector<std::string>> trace = std::make_shared<std::vector<std::string>>();
    platform::SimulatedDesktop desktop;
    platform::SimulatedMicrophoneAuthorization mic;
    platform::RecordingURLOpener opener;
    platform::SimulatedKeyEventMonitors keys;
    platform::XdgAutostartLoginItem loginItem{"/opt/velmora/bin/velmora-qor", "/opt/velmora"};
    platform::SimulatedAudioHAL hal;
    platform::SimulatedNotificationCenter notifications;
    FrontmostApp front{&desktop};
    FakeCore core{trace};
    FakeBridge bridge{trace};
    FakeCards cards;
    AppDelegate::Options options;
    std::vector<std::string> alerts;
    // Looked up at each alert, so it can be replaced between two checks of one test. While it is
    // empty the responder returns 1.
    std::function<int(ui::Alert&)> answer;
    std::unique_ptr<AppDelegate> delegate;  // last: goes first
};

}  // namespace qor::testing
