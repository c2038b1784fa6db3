/*
 * Drives the Navigation pane and its edit sheet through their widgets and checks the outcome in
 * the settings file, the shared registry, the count of change callbacks and the rows shown. A case
 * first writes a settings file, then builds coordinator and window on it, because the pane shows
 * what was loaded. Widgets are found by object names that contain the target's name, so a rename
 * also changes the name a row is found under. Reads of the stored list pump events first, and they
 * go to the disk and not to the pane's memory.
 */
#include "settings_window/nav_pane.h"

#include "output/nav_registry.h"
#include "platform/sound/simulated_sound_system.h"
#include "settings/nav_target.h"
#include "settings/ui_strings.h"
#include "settings_window/nav_target_edit_sheet.h"
#include "settings_window/settings_preview.h"
#include "settings_window/settings_theme.h"
#include "settings_window_test_support.h"
#include "ui/alert.h"
#include "ui/png_render.h"
#include "ui/window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace qor {
namespace {

constexpr const char* kSafari = "com.apple.Safari";
constexpr const char* kNotes = "com.apple.Notes";
// Unlike the other two, this application is neither installed nor launched on the simulated
// desktop, so targets that use it must work without it.
constexpr const char* kITerm = "com.googlecode.iterm2";

// Leaving out `tmux` gives a target with no tmux window, which is what clearing the field in a row
// must store; an empty string there would compare as a different target.
NavTarget target(std::string name, std::string kind, std::string bundleID, std::string param = {},
                 std::optional<std::string> tmux = std::nullopt) {
    return NavTarget{std::move(name), std::move(kind), std::move(bundleID), std::move(param), std::move(tmux)};
}

}  // namespace

// GoogleTest finds this printer by argument-dependent lookup, which does not search an unnamed
// namespace. That is why the unnamed namespace is closed before it and opened again after it.
void PrintTo(const NavTarget& t, std::ostream* out) {
    *out << "{" << t.name << ", " << t.kind << ", " << t.bundleID << ", \"" << t.param << "\", "
         << (t.tmuxWindow ? *t.tmuxWindow : std::string("none")) << "}";
}

namespace {

// Keeps the order of the list, so comparing two results also compares positions.
std::vector<std::string> names(const std::vector<NavTarget>& targets) {
    std::vector<std::string> out;
    for (const NavTarget& t : targets) out.push_back(t.name);
    return out;
}

/// The real Navigation pane on the real coordinator, with a settings file that holds three
/// targets and a key this version does not know.
class NavPaneTest : public testing::SettingsWindowTest {
public:  // the cases' steps reach the helpers through a reference
    NavPaneTest() {
        // The sound system and the alert responder are process-wide and point into this fixture;
        // the destructor has to take both back. The responder records each message and answers at
        // once, so an alert never waits for a user.
        platform::SoundSystem::install(&sound);
        ui::Alert::setModalResponder([this](ui::Alert& alert) {
            alerts.push_back(alert.messageText);
            return 0;
        });
        desktop.installApplication(kSafari, "Safari");
        desktop.installApplication(kNotes, "Notes");
        desktop.installApplication("com.velmora.qor", "Velmora Qor");
        desktop.launch(kNotes);
        desktop.launch(kSafari);
    }
    ~NavPaneTest() override {
        // The order matters: the responder captures `this`, and the window belongs to the base
        // class, so it would outlive `sound` and `alerts` if it were not closed here. The
        // simulated sound system stays installed until the window is gone.
        ui::Alert::setModalResponder(nullptr);
        controller.reset();
        pump();
        platform::SoundSystem::install(nullptr);
    }

    // Replaces the whole file. The key "futureOption" is there so that a case can tell whether a
    // save carries along what the program does not understand.
    void writeSettingsFile(const std::vector<NavTarget>& targets) {
        nlohmann::json document = nlohmann::json::object();
        document["navTargets"] = nlohmann::json::array();
        for (const NavTarget& t : targets) document["navTargets"].push_back(t.toJSON());
        document["futureOption"] = {{"kept", true}};
        std::filesystem::create_directories(Settings::settingsURL().parent_path());
        testing::writeText(Settings::settingsURL(), document.dump(2));
    }

    // The default list has one target of each kind, and only the terminal tab has a tmux window.
    // Calling it again replaces the file, the coordinator and the window, so a case can start
    // afresh in a loop.
    void open(const std::vector<NavTarget>& targets = {target("work", "windowTitle", kSafari, "Docs"),
                                                       target("build", "itermTab", kITerm, "build server", "2"),
                                                       target("notes", "app", kNotes)}) {
        // The file has to be there before the coordinator is made, or the window would open on an
        // older list.
        writeSettingsFile(targets);
        coordinator = makeCoordinator();
        SettingsWindowController::Options options = windowOptions();
        options.makePane = &makeSettingsPane;
        controller = std::make_unique<SettingsWindowController>(coordinator, std::move(options));
        controller->onChanged = [this] { ++changes; };
        controller->show();
        controller->showSection(SettingsSection::nav);
        pump();
        // Callbacks that came while the window was opening are dropped, so `changes` counts only
        // what the case itself does.
        changes = 0;
    }

    NavPane& pane() {
        auto* nav = dynamic_cast<NavPane*>(controller->pane(SettingsSection::nav));
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns one.
        EXPECT_NE(nav, nullptr);
        return *nav;
    }
    QWidget* paneBody() { return controller->sectionViews().at(SettingsSection::nav); }
    template <typename T>
    T* control(const std::string& identifier) {
        // More than one widget can carry the same name for a moment while rows are being replaced.
        // Visibility is asked relative to the pane, so the answer does not depend on whether the
        // window itself is on screen. The result is nullptr when no visible widget matches, and
        // several cases use that to show that a row is gone.
        for (T* found : paneBody()->findChildren<T*>(QString::fromStdString(identifier))) {
            if (found->isVisibleTo(paneBody())) return found;  // rows on their way out are hidden
        }
        return nullptr;
    }
    // Follows the order of the layout, from top to bottom, and includes the placeholder shown for
    // an empty list.
    std::vector<QWidget*> rows() {
        std::vector<QWidget*> found;
        for (int i = 0; i < pane().navListStack->count(); ++i) found.push_back(pane().navListStack->itemAt(i)->widget());
        return found;
    }
    static void type(QLineEdit* field, const std::string& text) {
        ASSERT_NE(field, nullptr);
        // setText() alone does not emit editingFinished, so the signal is sent by hand to stand
        // for Return or for leaving the field. The text replaces what was there; nothing is typed
        // key by key.
        field->setText(QString::fromStdString(text));
        Q_EMIT field->editingFinished();
    }

    /// The targets in the settings file as it is on disk now.
    std::vector<NavTarget> storedTargets() {
        // Events are pumped first so that queued work is done before the file is read.
        pump();
        return Settings::load().navTargets;
    }
    nlohmann::json storedDocument() {
        pump();
        // With exceptions turned off, a file that does not parse comes back as a discarded value,
        // which is not an object. The caller's is_object() check then reports it as a plain test
        // failure.
        return nlohmann::json::parse(bytesOf(Settings::settingsURL()), nullptr, false);
    }
    // Gives 0 when the path cannot be examined.
    static ino_t inodeOf(const std::filesystem::path& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    }
    /// A second name for the settings file as it is now, outside its folder. An atomic write
    /// replaces the file and leaves this one with the old bytes; a write in place would change
    /// both (and the held inode cannot be reused by the replacement).
    std::filesystem::path holdSettingsFile() {
        pump();
        const auto held = home() / "held-settings.json";
        // A link left by the previous step must go first, since create_hard_link() fails when the
        // name exists. Removing a name that is not there is no error.
        std::filesystem::remove(held);
        std::filesystem::create_hard_link(Settings::settingsURL(), held);
        return held;
    }
    // A file that cannot be opened gives an empty string.
    static std::string bytesOf(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Counts each entry of the folder, the settings file included, without descending into
    // subfolders. Only a comparison with an earlier count has a meaning.
    std::size_t filesBesideSettings() {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(Settings::settingsURL().parent_path())) {
            (void)entry;
            ++count;
        }
        return count;
    }

    // The pane owns the sheet and lets go of it on save or cancel, so the reference must not be
    // used after either.
    NavTargetEditSheet& sheet() {
        EXPECT_NE(pane().navEditSheet, nullptr);
        return *pane().navEditSheet;
    }

    platform::SimulatedSoundSystem sound;
    std::vector<std::string> alerts;
};

// ---- Pane controls → store -----------------------------------------------------------------

TEST_F(NavPaneTest, EveryControlWritesTheListAtomicallyAndKeepsUnknownKeys) {
    open();
    struct Case {
        const char* name;
        std::function<void(NavPaneTest&)> act;
        std::vector<NavTarget> expected;
        // The expected kakaoNavBeta setting; it stays false throughout, as no control of the pane
        // may switch it on.
        bool kakao;
    };
    // The steps form a chain on one open window: each starts from the list the previous one left.
    // The remove step therefore looks for "navremove:job", the name given by the first step, and
    // moving or dropping a step changes what the later ones must expect.
    const Case cases[] = {
        {"renaming in the row",
         [](NavPaneTest& t) { type(t.control<QLineEdit>("navname:work"), "  job  "); },
         {target("job", "windowTitle", kSafari, "Docs"), target("build", "itermTab", kITerm, "build server", "2"),
          target("notes", "app", kNotes)},
         false},
        {"tmux window trimmed",
         [](NavPaneTest& t) { type(t.control<QLineEdit>("navtmux:build"), " 3 "); },
         {target("job", "windowTitle", kSafari, "Docs"), target("build", "itermTab", kITerm, "build server", "3"),
          target("notes", "app", kNotes)},
         false},
        {"tmux window cleared",
         [](NavPaneTest& t) { type(t.control<QLineEdit>("navtmux:build"), "  "); },
         {target("job", "windowTitle", kSafari, "Docs"), target("build", "itermTab", kITerm, "build server"),
          target("notes", "app", kNotes)},
         false},
        {"remove button",
         [](NavPaneTest& t) { t.control<QPushButton>("navremove:job")->click(); },
         {target("build", "itermTab", kITerm, "build server"), target("notes", "app", kNotes)},
         false},
        {"adding through the sheet appends",
         [](NavPaneTest& t) {
             t.pane().navAddClicked();
             NavTargetEditSheet& s = t.sheet();
             s.nameField()->setText(" bank ");
             // Index 1 is the window-title kind. The popup is set from code, so the handler is
             // called explicitly, as it is in the other cases. The application is left as the
             // sheet preselected it, which is why Notes is expected in the stored target.
             s.kindPopup()->setCurrentIndex(1);
             s.kindChanged();
             s.paramField()->setText("Statements");
             s.saveButton()->click();
         },
         {target("build", "itermTab", kITerm, "build server"), target("notes", "app", kNotes),
          target("bank", "windowTitle", kNotes, "Statements")},
         false},
        {"editing through the sheet renames and moves to the end",
         [](NavPaneTest& t) {
             t.control<QPushButton>("navedit:build")->click();
             NavTargetEditSheet& s = t.sheet();
             // Only name and tmux window are changed. The kind, the application and "build server"
             // have to come from what the sheet filled in when it opened.
             s.nameField()->setText("deploy");
             s.tmuxField()->setText("7");
             s.saveClicked();
         },
         {target("notes", "app", kNotes), target("bank", "windowTitle", kNotes, "Statements"),
          target("deploy", "itermTab", kITerm, "build server", "7")},
         false},
    };
    // Taken once after opening, and compared after each step. The held link lies outside this
    // folder and does not add to the count.
    const std::size_t filesBefore = filesBesideSettings();
    int expectedChanges = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The link and its bytes must be taken before the action; afterwards the old contents
        // could no longer be told from the new ones.
        const auto held = holdSettingsFile();
        const std::string bytesBefore = bytesOf(held);
        c.act(*this);
        EXPECT_EQ(storedTargets(), c.expected);
        // The registry in memory and the file must agree after each step, as other parts read the
        // registry.
        EXPECT_EQ(NavRegistry::shared().all(), c.expected);
        EXPECT_EQ(Settings::load().kakaoNavBeta, c.kakao);
        const nlohmann::json document = storedDocument();
        ASSERT_TRUE(document.is_object());
        EXPECT_EQ(document.value("futureOption", nlohmann::json()), (nlohmann::json{{"kept", true}}));
        EXPECT_NE(inodeOf(Settings::settingsURL()), inodeOf(held)) << "the file is replaced, never rewritten in place";
        EXPECT_EQ(bytesOf(held), bytesBefore);
        EXPECT_EQ(filesBesideSettings(), filesBefore) << "no temporary file is left behind";
        // Each step must report exactly one change, so after the sixth the count is 6. A control
        // that saved twice would be caught here even though the list was right.
        EXPECT_EQ(changes, ++expectedChanges);
        EXPECT_EQ(pane().navEditSheet, nullptr);
        // The rows follow the list.
        std::vector<std::string> shown;
        for (const NavTarget& t : c.expected) {
            // A target whose row is missing is left out, which makes `shown` shorter than the
            // expected names.
            if (control<QLineEdit>("navname:" + t.name)) shown.push_back(t.name);
        }
        EXPECT_EQ(shown, names(c.expected));
    }
    EXPECT_TRUE(alerts.empty());
}

// The pane speaks of what this desktop has: windows of its applications, no terminal of another
// system and no switch for a messenger without a Linux client, in every interface language.
TEST_F(NavPaneTest, ThePaneNamesNoProgramOfAnotherSystemInAnyLanguage) {
    for (const std::string_view lang : UIStrings::supported) {
        SCOPED_TRACE(std::string(lang));
        ASSERT_TRUE(UIStrings::setUILanguage(lang));
        // The old window is closed before the next one opens, and the language is already set, so
        // the new pane takes its texts in that language from the start.
        controller.reset();
        pump();
        // A terminal-tab target a settings file holds is read and shown in its row.
        open({target("work", "windowTitle", kSafari, "Docs"), target("notes", "app", kNotes),
              target("shell", "itermTab", kITerm, "zsh", "2")});
        std::vector<std::string> texts;
        for (QLabel* label : paneBody()->findChildren<QLabel*>()) texts.push_back(label->text().toStdString());
        for (QAbstractButton* button : paneBody()->findChildren<QAbstractButton*>())
            texts.push_back(button->text().toStdString());
        EXPECT_NE(std::find(texts.begin(), texts.end(), UIStrings::t(LKey::navHint)), texts.end());
        // A row joins the caption of the kind and the parameter with " · ", so the target with
        // "zsh" reads as the tab caption followed by " · zsh".
        EXPECT_NE(std::find(texts.begin(), texts.end(), UIStrings::t(LKey::navKindTab) + " · zsh"), texts.end());
        // The sheet's kind menu and the caption of the tab kind.
        control<QPushButton>("navedit:shell")->click();
        NavTargetEditSheet& editing = sheet();
        ASSERT_EQ(editing.kindPopup()->count(), 3);
        for (int i = 0; i < editing.kindPopup()->count(); ++i)
            texts.push_back(editing.kindPopup()->itemText(i).toStdString());
        // Index 2 is the terminal-tab kind, chosen because the sheet was opened on such a target;
        // the caption read next is therefore the one for tabs.
        EXPECT_EQ(editing.kindPopup()->currentIndex(), 2);
        texts.push_back(editing.paramLabel()->text().toStdString());
        // The texts were copied into strings, so they can still be checked once the sheet is gone.
        editing.cancelButton()->click();
        for (const std::string& text : texts) {
            EXPECT_EQ(text.find("iTerm"), std::string::npos) << text;
            EXPECT_NE(text, UIStrings::t(LKey::navKakaoToggle));
            EXPECT_NE(text, UIStrings::t(LKey::navKakaoInfo));
        }
    }
    (void)UIStrings::setUILanguage("en");
}

TEST_F(NavPaneTest, RowsShowTheKindAndATmuxFieldOnlyForTerminalTabs) {
    // "odd" has a kind the program does not know. It is expected to appear as an application and
    // still show its parameter, "App · x", while "plain" has an empty parameter and shows "App"
    // without the separator.
    open({target("plain", "app", kNotes), target("docs", "windowTitle", kSafari, "Docs"),
          target("shell", "itermTab", kITerm, "zsh"), target("odd", "somethingElse", kNotes, "x")});
    struct Case {
        const char* name;
        const char* kindText;
        bool tmux;
    };
    const Case cases[] = {
        {"plain", "App", false},
        {"docs", "Window · Docs", false},
        {"shell", "Terminal tab · zsh", true},
        {"odd", "App · x", false},
    };
    const std::vector<QWidget*> shown = rows();
    // Must stop the test on a mismatch, because the loop uses the row's index to pick its case.
    ASSERT_EQ(shown.size(), std::size(cases));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        std::vector<std::string> labels;
        for (QLabel* label : shown[i]->findChildren<QLabel*>()) labels.push_back(label->text().toStdString());
        // Compares the whole list, so a second label in a row would fail as well.
        EXPECT_EQ(labels, (std::vector<std::string>{c.kindText}));
        EXPECT_EQ(control<QLineEdit>(std::string("navtmux:") + c.name) != nullptr, c.tmux);
        // The name field has the same fixed width in each row, whatever the kind, which keeps the
        // columns aligned.
        EXPECT_EQ(control<QLineEdit>(std::string("navname:") + c.name)->width(), 110);
        EXPECT_NE(control<QPushButton>(std::string("navedit:") + c.name), nullptr);
    }
    EXPECT_EQ(control<QLineEdit>("navtmux:shell")->placeholderText().toStdString(), "tmux window (optional)");

    // Each button is looked up just before its click, since removing a target can replace the rows
    // and with them the buttons found earlier.
    for (const char* name : {"plain", "docs", "shell", "odd"}) control<QPushButton>(std::string("navremove:") + name)->click();
    EXPECT_TRUE(storedTargets().empty());
    const std::vector<QWidget*> emptyRows = rows();
    // An empty list still leaves one item in the layout: a bare label with the hint, not a row.
    ASSERT_EQ(emptyRows.size(), 1u);
    auto* empty = dynamic_cast<QLabel*>(emptyRows.front());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text().toStdString(), "No targets registered yet");
}

TEST_F(NavPaneTest, RenameInTheRowRefusesBlankSameAndTakenNames) {
    open();
    struct Case {
        const char* name;
        const char* field;
        const char* typed;
        const char* shownAfter;  // the name in the field of the row afterwards
        std::vector<std::string> stored;
        const char* alert;  // the reason the user is shown, nullptr for none
    };
    const std::vector<std::string> unchanged = {"work", "build", "notes"};
    // The cases run in order on one window. A name counts as taken when it matches another
    // target's after normalising: "w-ork" collides with "work", and "BUILD" with "build". The
    // target's own name does not count, so "work" may become "Work" and "notes" may become
    // "No-tes". The last case expects "Work" in the list because the one before it stored that.
    const Case cases[] = {
        {"blank", "navname:work", "   ", "work", unchanged, nullptr},
        {"the same name with blanks around it", "navname:work", "  work \n", "work", unchanged, nullptr},
        {"another target's name", "navname:work", "BUILD", "work", unchanged, "Another target is already named “BUILD”."},
        {"another target's name once normalised", "navname:notes", " w-ork ", "notes", unchanged,
         "Another target is already named “w-ork”."},
        {"the same name in other letter case", "navname:work", "Work", "Work", {"Work", "build", "notes"}, nullptr},
        {"its own name written another way", "navname:notes", "No-tes", "No-tes", {"Work", "build", "No-tes"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        const int changesBefore = changes;
        const std::vector<std::string> before = names(storedTargets());
        QLineEdit* field = control<QLineEdit>(c.field);
        ASSERT_NE(field, nullptr);
        type(field, c.typed);
        pump();
        EXPECT_EQ(names(storedTargets()), c.stored);
        // Looked up again and not reused: after a successful rename the field is found under the
        // new name, and after a refusal the old name must be back in it.
        QLineEdit* after = control<QLineEdit>(std::string("navname:") + c.shownAfter);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->text().toStdString(), c.shownAfter);
        // A refused or unchanged name must not report a change. For "  work \n" the list stays the
        // same and the count with it; for "Work" it grows by one.
        EXPECT_EQ(changes, changesBefore + (c.stored != before ? 1 : 0));
        EXPECT_EQ(alerts, c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{});
    }
}

TEST_F(NavPaneTest, ANonForcedReloadKeepsWhatIsBeingTyped) {
    open();
    QLineEdit* field = control<QLineEdit>("navname:work");
    controller->window()->activateWindow();
    field->setFocus();
    pump();
    // The reload spares the field only while it has keyboard focus, so without focus there is
    // nothing to check.
    if (!controller->isEditingText()) GTEST_SKIP() << "the platform gives no keyboard focus offscreen";
    field->setText("half typed");
    controller->windowDidBecomeKey();
    // The same pointer shows that the row was left alone and not rebuilt with the text copied
    // over.
    EXPECT_EQ(control<QLineEdit>("navname:work"), field);
    EXPECT_EQ(field->text().toStdString(), "half typed");
    controller->reloadFromSettings(true);
    // A forced reload drops the unfinished text and shows the stored name. The field is looked up
    // again because the old row may have been replaced.
    EXPECT_EQ(control<QLineEdit>("navname:work")->text().toStdString(), "work");
}

TEST_F(NavPaneTest, EditOfATargetThatIsGoneAndRemoveOfANameThatIsGone) {
    open();
    // Both buttons are fetched while the target exists, to be clicked after it has gone.
    QPushButton* edit = control<QPushButton>("navedit:work");
    QPushButton* remove = control<QPushButton>("navremove:work");
    NavRegistry::shared().remove("work");  // a spoken command, while the rows still show it
    pump();
    const int changesBefore = changes;
    edit->click();
    // With no target left to edit, the click opens no sheet.
    EXPECT_EQ(pane().navEditSheet, nullptr);
    remove->click();
    EXPECT_EQ(names(storedTargets()), (std::vector<std::string>{"build", "notes"}));
    // Removing a name that is no longer there leaves the list as it is but still counts as one
    // change, and the outdated row disappears.
    EXPECT_EQ(changes, changesBefore + 1);
    EXPECT_EQ(control<QPushButton>("navremove:work"), nullptr);
    QObject stranger;
    // "build" is an existing target, so only the check of the prefix can keep the sheet closed
    // here.
    stranger.setObjectName("navremove:build");
    pane().navEditClicked(&stranger);  // the wrong prefix for the action
    EXPECT_EQ(pane().navEditSheet, nullptr);
}

// ---- The edit sheet ------------------------------------------------------------------------

TEST_F(NavPaneTest, SheetValidationKeepsItOpenWithTheEntryAndTheStoreUntouched) {
    struct Case {
        const char* name;
        // Without a value the sheet is opened through the Add button.
        std::optional<std::string> editing;  // the row whose Edit button opens the sheet
        std::function<void(NavTargetEditSheet&)> fill;
        bool saves;
        const char* status;  // the reason shown in the sheet, "" for none
    };
    // Each case opens a fresh window on the default three targets, so the cases do not build on
    // each other. An empty name or bundle id is refused without a written reason, while a taken
    // name is explained with the name as typed, trimmed but not normalised: " Build " is reported
    // as “Build”.
    const Case cases[] = {
        {"empty name", std::nullopt, [](NavTargetEditSheet& s) { s.nameField()->setText(""); }, false, ""},
        {"blank name", std::nullopt, [](NavTargetEditSheet& s) { s.nameField()->setText("  \t "); }, false, ""},
        {"manual entry without a bundle id", std::nullopt,
         [](NavTargetEditSheet& s) {
             s.nameField()->setText("mail");
             s.appPopup()->setCurrentIndex(s.appPopup()->count() - 1);
             s.appPopupChanged();
             s.bundleField()->setText("   ");
         },
         false, ""},
        {"a new target under a name another target has", std::nullopt,
         [](NavTargetEditSheet& s) { s.nameField()->setText(" Build "); }, false, "Another target is already named “Build”."},
        {"renaming to another target's normalised name", std::string("work"),
         [](NavTargetEditSheet& s) { s.nameField()->setText("no tes"); }, false, "Another target is already named “no tes”."},
        {"keeping the own name in other letter case", std::string("work"),
         [](NavTargetEditSheet& s) { s.nameField()->setText("WORK"); }, true, ""},
        {"a terminal tab without an app takes the terminal's", std::nullopt,
         [](NavTargetEditSheet& s) {
             s.nameField()->setText("tab");
             s.kindPopup()->setCurrentIndex(2);
             s.kindChanged();
             // The last entry of the popup is manual entry, and the bundle id is left unfilled.
             // For a terminal tab this is accepted, whereas the same gap for the mail target above
             // is refused.
             s.appPopup()->setCurrentIndex(s.appPopup()->count() - 1);
             s.appPopupChanged();
             s.paramField()->setText("zsh");
         },
         true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        const std::vector<NavTarget> before = storedTargets();
        if (c.editing) control<QPushButton>("navedit:" + *c.editing)->click();
        else pane().navAddClicked();
        NavTargetEditSheet& s = sheet();
        c.fill(s);
        // Read before Return is sent, because a successful save releases the sheet and `s` with
        // it.
        const std::string typedName = s.nameField()->text().toStdString();
        const int beepsBefore = sound.beeps();
        s.window()->activateWindow();
        // The focus is put on another control first, so that finding it on the name field later
        // proves the refusal moved it there.
        s.kindPopup()->setFocus();
        // Return presses the default button, as the user would.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(s.window(), &press);
        pump();
        if (c.saves) {
            // From here on only the pane is asked; `s` may no longer be touched after a save.
            EXPECT_EQ(pane().navEditSheet, nullptr);
            EXPECT_NE(storedTargets(), before);
            EXPECT_EQ(sound.beeps(), beepsBefore);
        } else {
            ASSERT_NE(pane().navEditSheet, nullptr) << "the sheet stays open";
            EXPECT_TRUE(s.window()->isVisible());
            EXPECT_EQ(s.nameField()->text().toStdString(), typedName) << "the entry is kept";
            EXPECT_EQ(s.statusLabel()->text().toStdString(), c.status);
            EXPECT_EQ(s.window()->focusWidget(), s.nameField());
            // One refusal gives one beep, not one for each field that is wrong.
            EXPECT_EQ(sound.beeps(), beepsBefore + 1);
            EXPECT_EQ(storedTargets(), before);
            EXPECT_EQ(changes, 0);
            // Escape cancels: the store stays as it was and the sheet is released.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(s.window(), &escape);
            pump();
            EXPECT_EQ(pane().navEditSheet, nullptr);
            EXPECT_EQ(storedTargets(), before);
            EXPECT_EQ(changes, 0);
        }
        controller.reset();
        pump();
    }
    // The registry is shared and outlives the window closed at the end of the loop. It holds the
    // result of the last case, so the terminal-tab case has to stay last.
    const std::vector<NavTarget> afterTab = NavRegistry::shared().all();
    ASSERT_FALSE(afterTab.empty());
    EXPECT_EQ(afterTab.back(), target("tab", "itermTab", kITerm, "zsh"));
}

TEST_F(NavPaneTest, SheetControlsFollowTheKindAndTheApp) {
    // The target's application is unknown to the desktop. The sheet must still offer it, at the
    // top and selected, or saving would silently move the target to another application.
    open({target("gone", "windowTitle", "com.example.quit", "Inbox")});
    control<QPushButton>("navedit:gone")->click();
    NavTargetEditSheet& editing = sheet();
    EXPECT_EQ(editing.window()->windowTitle().toStdString(), "Edit target");
    EXPECT_EQ(editing.appPopup()->currentIndex(), 0);
    EXPECT_EQ(editing.appPopup()->itemText(0).toStdString(), "com.example.quit");  // neither running nor installed
    EXPECT_EQ(editing.appPopup()->itemText(1).toStdString(), "Notes");
    EXPECT_FALSE(editing.isManualEntryVisible());
    EXPECT_EQ(editing.kindPopup()->currentIndex(), 1);
    // A window title needs the parameter but no tmux window; the application kind uses neither
    // field and the terminal tab uses both.
    EXPECT_TRUE(editing.paramField()->isEnabled());
    EXPECT_FALSE(editing.tmuxField()->isEnabled());
    editing.cancelButton()->click();
    EXPECT_EQ(pane().navEditSheet, nullptr);

    pane().navAddClicked();
    // A new sheet: the reference from the first one ended with its cancel.
    NavTargetEditSheet& s = sheet();
    EXPECT_EQ(s.window()->windowTitle().toStdString(), "Add target");
    EXPECT_EQ(s.kindPopup()->currentIndex(), 0);
    EXPECT_EQ(s.appPopup()->currentText().toStdString(), "Notes");  // the first running app by name
    EXPECT_FALSE(s.isManualEntryVisible());
    EXPECT_FALSE(s.paramField()->isEnabled());
    EXPECT_FALSE(s.tmuxField()->isEnabled());
    // The caption stays "Window title" for the application kind too, although its field is
    // disabled.
    EXPECT_EQ(s.paramLabel()->text().toStdString(), "Window title");

    // Values typed for one kind survive a switch to another and back, so trying out the kinds
    // loses nothing.
    s.paramField()->setText("kept");
    s.tmuxField()->setText("9");
    s.kindPopup()->setCurrentIndex(2);
    s.kindChanged();
    EXPECT_EQ(s.paramLabel()->text().toStdString(), "Tab title");
    EXPECT_TRUE(s.paramField()->isEnabled());
    EXPECT_TRUE(s.tmuxField()->isEnabled());
    s.kindPopup()->setCurrentIndex(0);
    s.kindChanged();
    EXPECT_FALSE(s.paramField()->isEnabled());
    EXPECT_EQ(s.paramField()->text().toStdString(), "kept");
    EXPECT_EQ(s.tmuxField()->text().toStdString(), "9");

    const int manual = s.appPopup()->count() - 1;
    EXPECT_EQ(s.appPopup()->itemText(manual).toStdString(), "Enter manually…");
    s.appPopup()->setCurrentIndex(manual);
    s.appPopupChanged();
    EXPECT_TRUE(s.isManualEntryVisible());
    s.bundleField()->setText("  com.example.typed \n");
    s.nameField()->setText("typed");
    s.saveClicked();
    // The fields still hold "kept" and "9", but the kind is an application again, so the stored
    // target must have neither a parameter nor a tmux window. The bundle id is stored without the
    // blanks around it.
    EXPECT_EQ(storedTargets().back(), target("typed", "app", "com.example.typed"));
}

TEST_F(NavPaneTest, CaptureCountsDownThenFillsTheFieldsFromTheWindowInFront) {
    open();
    pane().navAddClicked();
    NavTargetEditSheet& s = sheet();
    s.nameField()->setText("mine");
    desktop.setWindows(kSafari, {"Statements"});
    // The program's own application is now in front, which the first countdown must not accept as
    // a target.
    desktop.launch("com.velmora.qor");  // the settings window in front

    struct Step {
        const char* name;
        std::function<void()> before;
        const char* status;
        bool buttonEnabled;
    };
    // The steps share one sheet and a clock the test moves by hand. The count goes 3, 2, 1 and the
    // capture happens on the third second. What matters is the application in front at that
    // moment: first it is the program itself and the capture fails, then Safari is activated
    // before the three seconds pass and it succeeds. The button is disabled while counting and
    // comes back after either outcome.
    const Step steps[] = {
        {"click", [&] { s.captureButton()->click(); }, "Click the window to go to… 3", false},
        {"one second", [&] { advance(1.0); }, "Click the window to go to… 2", false},
        {"two seconds", [&] { advance(1.0); }, "Click the window to go to… 1", false},
        {"three seconds with this application in front", [&] { advance(1.0); }, "Capture failed", true},
        {"again", [&] { s.captureButton()->click(); }, "Click the window to go to… 3", false},
        {"the user clicks another window",
         [&] {
             desktop.activateBundle(kSafari);
             advance(3.0);
         },
         "Capture complete", true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.before();
        pump();
        EXPECT_EQ(s.statusLabel()->text().toStdString(), step.status);
        EXPECT_EQ(s.captureButton()->isEnabled(), step.buttonEnabled);
    }
    // A capture fills in kind, application and title, but leaves a name the user has already
    // typed.
    EXPECT_EQ(s.kindPopup()->currentIndex(), 1);
    EXPECT_EQ(s.appPopup()->currentText().toStdString(), "Safari");
    EXPECT_EQ(s.paramField()->text().toStdString(), "Statements");
    EXPECT_EQ(s.nameField()->text().toStdString(), "mine");
    s.saveClicked();
    EXPECT_EQ(storedTargets().back(), target("mine", "windowTitle", kSafari, "Statements"));

    // A sheet cancelled, or released, while counting: the countdown stops with it.
    for (const bool released : {false, true}) {
        SCOPED_TRACE(released ? "released" : "cancelled");
        pane().navAddClicked();
        // One second in, the countdown is stopped from outside. The clock then moves three more
        // seconds, past the point where it would have ended, so a timer still running would act on
        // a sheet that no longer exists.
        sheet().captureClicked();
        advance(1.0);
        if (released) pane().navEditSheet.reset();
        else sheet().cancelClicked();
        advance(3.0);
        pump();
        EXPECT_EQ(pane().navEditSheet, nullptr);
    }
    EXPECT_EQ(storedTargets().back(), target("mine", "windowTitle", kSafari, "Statements"));
}

// ---- Pictures ------------------------------------------------------------------------------

TEST_F(NavPaneTest, PaneAndSheetRenderInBothAppearancesAndLanguages) {
    // The file is written directly and open() is not used, because the preview session makes its
    // own coordinator and window. The long title and the Korean name put strain on the layout of
    // the rows.
    writeSettingsFile({target("work", "windowTitle", kSafari, "Bank — Statements and a long title"),
                       target("build", "itermTab", kITerm, "build server", "2"), target("메모", "app", kNotes)});
    for (const char* lang : {"en", "ko"}) {
        for (const SettingsAppearance appearance : {SettingsAppearance::light, SettingsAppearance::dark}) {
            const std::string label = std::string(lang) + (appearance == SettingsAppearance::dark ? "-dark" : "-light");
            SCOPED_TRACE(label);
            std::vector<int> statuses;
            std::vector<std::string> lines;
            SettingsPreview::Session::Options options;
            options.window = windowOptions();
            options.window.makePane = &makeSettingsPane;
            options.print = [&](const std::string& line) { lines.push_back(line); };
            options.onFinish = [&](int status) { statuses.push_back(status); };
            options.makeCoordinator = [this] { return makeCoordinator(); };
            auto session = std::make_unique<SettingsPreview::Session>(std::move(options));
            // Language and section come from the arguments, as on a real command line.
            session->start({"velmora-qor", "--preview-settings", "--lang", lang, "--section", "nav"});
            pump();
            // Belongs to the session and is valid until the session is reset at the end of the
            // pass.
            SettingsWindowController& window = *session->controller();
            ASSERT_EQ(window.currentSection(), SettingsSection::nav);
            SettingsTheme::setAppearance(window.window(), appearance);
            // The appearance was changed after the window was built, so it is laid out and drawn
            // again before it is inspected or rendered.
            SettingsPreview::redisplay(window);
            EXPECT_EQ(window.chromeIssues().problems, std::vector<std::string>{});
            const auto picture = SettingsPreview::render(window);
            ASSERT_TRUE(picture);
            const SettingsPreview::Verdict verdict = SettingsPreview::judge(*picture, window);
            EXPECT_TRUE(verdict.ok) << (verdict.reasons.empty() ? "" : verdict.reasons.front());
            ASSERT_TRUE(ui::PNGRender::write(*picture, testing::picturePath("nav-pane-" + label + ".png")));

            auto* nav = dynamic_cast<NavPane*>(window.pane(SettingsSection::nav));
            ASSERT_NE(nav, nullptr);
            nav->navAddClicked();
            ASSERT_NE(nav->navEditSheet, nullptr);
            NavTargetEditSheet& s = *nav->navEditSheet;
            // "work" is already taken by the first target, so the save below is sure to be refused
            // and to fill the status line. Manual entry and the terminal-tab kind bring the
            // bundle, parameter and tmux fields into use, which gives the sheet its fullest form.
            s.nameField()->setText("work");
            s.appPopup()->setCurrentIndex(s.appPopup()->count() - 1);
            s.appPopupChanged();
            s.bundleField()->setText("com.example.typed");
            s.kindPopup()->setCurrentIndex(2);
            s.kindChanged();
            s.saveClicked();  // refused: the reason shows in the status line
            QDialog* dialog = s.window();
            ASSERT_TRUE(dialog->isVisible());
            EXPECT_EQ(SettingsTheme::effectiveAppearance(dialog), appearance);
            // Child positions are only meaningful after a layout pass, and the status line has
            // just gained its text.
            SettingsWindowController::layoutSubtree(dialog);
            // Nothing of the sheet sticks out of it or overlaps the buttons.
            for (QWidget* child : dialog->findChildren<QWidget*>()) {
                if (child->isHidden()) continue;
                // Children may sit inside other containers, so their positions are converted to
                // the dialog's coordinates before comparing.
                const QRect inDialog(child->mapTo(dialog, QPoint(0, 0)), child->size());
                EXPECT_TRUE(dialog->rect().contains(inDialog)) << child->metaObject()->className();
            }
            const QRect status(s.statusLabel()->mapTo(dialog, QPoint(0, 0)), s.statusLabel()->size());
            const QRect save(s.saveButton()->mapTo(dialog, QPoint(0, 0)), s.saveButton()->size());
            // QRect::bottom() is the last row inside the rectangle. A status line at top 100 with
            // height 20 has bottom 119, so the button may start at 137 at the earliest, leaving 17
            // free rows.
            EXPECT_LE(status.bottom() + 18, save.top());
            // The label must be as tall as its wrapped text needs at its present width, or the end
            // of the reason would be cut off.
            EXPECT_GE(s.statusLabel()->height(), s.statusLabel()->heightForWidth(s.statusLabel()->width()));
            ASSERT_TRUE(ui::PNGRender::write(*dialog, testing::picturePath("nav-sheet-" + label + ".png")));
            s.cancelClicked();
            // The session is closed and its events handled before the next combination starts its
            // own.
            session.reset();
            pump();
        }
    }
    (void)UIStrings::setUILanguage("en");
}

}  // namespace
}  // namespace qor
