/*
 * Opens the Input pane in a settings window under a chosen session kind and interface language,
 * then checks whether the note about global shortcuts appears and no text is clipped. Both choices
 * are process-wide, so they are set before the window is built and put back when the fixture ends.
 */
#include "settings_window/input_pane.h"

#include "platform/desktop/key_event_monitors.h"
#include "settings/ui_strings.h"
#include "settings_window/settings_preview.h"
#include "settings_window_test_support.h"
#include "ui/png_render.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace qor {
namespace {

using platform::KeyEventMonitors;
using platform::SystemWideKeys;

/// The Input pane in the real window, in sessions whose desktop does or does not hand
/// push-to-talk the keys of other applications.
class InputPaneShortcutsTest : public testing::SettingsWindowTest {
protected:
    ~InputPaneShortcutsTest() override {
        // The window goes first, so no live pane sees the session kind or language being put back.
        controller.reset();
        pump();
        KeyEventMonitors::setSystemWideKeys(SystemWideKeys::unknown);
        (void)UIStrings::setUILanguage("en");
    }

    void open() {
        // Later calls reuse the coordinator; only the window and its panes are built anew.
        if (!coordinator) coordinator = makeCoordinator();
        SettingsWindowController::Options options = windowOptions();
        options.makePane = [](SettingsSection section, SettingsWindowController& owner) { return makeSettingsPane(section, owner); };
        controller = std::make_unique<SettingsWindowController>(coordinator, std::move(options));
        controller->show();
        controller->showSection(SettingsSection::input);
        pump();
    }

    /// Whether a label of the Input pane shows `text`.
    bool showsText(const std::string& text) {
        for (const QLabel* label : testing::childrenOfType<QLabel>(controller->sectionViews().at(SettingsSection::input)))
            if (label->text().toStdString() == text) return true;
        return false;
    }
};

TEST_F(InputPaneShortcutsTest, SaysPushToTalkNeedsGlobalShortcutsOnlyWhereTheDesktopHasNone) {
    struct Case {
        const char* name;
        SystemWideKeys keys;
        const char* lang;
        bool note;
    };
    // The note is expected for needsGlobalShortcuts alone: unknown counts like available, and
    // three languages vary the text's length.
    const Case cases[] = {
        {"x11", SystemWideKeys::available, "en", false},
        {"simulated", SystemWideKeys::unknown, "en", false},
        {"wayland-en", SystemWideKeys::needsGlobalShortcuts, "en", true},
        {"wayland-de", SystemWideKeys::needsGlobalShortcuts, "de", true},
        {"wayland-ko", SystemWideKeys::needsGlobalShortcuts, "ko", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(UIStrings::setUILanguage(c.lang));
        KeyEventMonitors::setSystemWideKeys(c.keys);
        open();
        // The expected text is looked up after the language switch, so for "wayland-de" the label
        // must hold the German string.
        EXPECT_EQ(showsText(UIStrings::t(LKey::pttNeedsGlobalShortcuts)), c.note);
        SettingsPreview::redisplay(*controller);
        // Joining the clipped texts makes one failure list them all.
        std::string clipped;
        for (const std::string& text : SettingsPreview::clippedTexts(*controller)) clipped += text + "\n";
        EXPECT_TRUE(clipped.empty()) << clipped;
        const auto picture = SettingsPreview::render(*controller);
        ASSERT_TRUE(picture);
        EXPECT_TRUE(ui::PNGRender::write(*picture, testing::picturePath(std::string("settings-input-ptt-") + c.name + ".png")));
        controller.reset();
        pump();
    }
}

}  // namespace
}  // namespace qor
