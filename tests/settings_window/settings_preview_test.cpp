/*
 * Drives the settings preview harness from command-line style arguments to its exit status, and
 * checks the panes, texts, printed lines and pictures it produces on the way. Each harness test
 * builds a session whose callbacks append to a list of lines and a list of statuses, starts it,
 * and moves time forward with advance before reading those lists. The callbacks refer to storage
 * owned by the test, so a session has to be gone before that storage is. The later tests swap one
 * sample pane for a misbehaving one to probe the layout check and the window's height limit.
 */
#include "settings_window/settings_preview.h"

#include "settings/ui_strings.h"
#include "settings_window_test_support.h"
#include "ui/window.h"

#include <QLabel>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace qor {
namespace {

class SettingsPreviewTest : public testing::SettingsWindowTest {
protected:
    ~SettingsPreviewTest() override {
        // The session's callbacks capture this fixture, and session is declared before lines and
        // statuses, so default member destruction would remove those lists first. Resetting here
        // ends the session while they still exist. The language is put back because tests pass
        // --lang and the setting outlives the fixture.
        session.reset();
        pump();
        (void)UIStrings::setUILanguage("en");
    }

    /// Starts the harness with `arguments` on sample panes for `built` (all when empty).
    void start(std::vector<std::string> arguments, std::set<SettingsSection> built = {}) {
        // Statuses are collected in a list rather than a single value so that a run finishing
        // twice shows up as two entries.
        SettingsPreview::Session::Options options;
        options.window = windowOptions(std::move(built));
        options.print = [this](const std::string& line) { lines.push_back(line); };
        options.onFinish = [this](int status) { statuses.push_back(status); };
        options.makeCoordinator = [this] { return makeCoordinator(); };
        session = std::make_unique<SettingsPreview::Session>(std::move(options));
        // Puts the program name and the preview switch in front, so a test passes just the options
        // it is about and the session still sees a full argument list.
        arguments.insert(arguments.begin(), {"velmora-qor", "--preview-settings"});
        session->start(arguments);
        pump();
    }
    // Counts matching lines, not occurrences: a line holding the fragment twice adds one.
    int count(const std::string& fragment) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& line) { return line.find(fragment) != std::string::npos; }));
    }
    bool printed(const std::string& fragment) const { return count(fragment) > 0; }
    // Joins the printed lines so that a failed status assertion shows what the harness said.
    std::string report() const {
        std::string all;
        for (const std::string& line : lines) all += line + "\n";
        return all;
    }

    std::unique_ptr<SettingsPreview::Session> session;
    std::vector<std::string> lines;
    std::vector<int> statuses;
};

TEST_F(SettingsPreviewTest, EachAutomaticActionEndsWithItsExitStatus) {
    const std::set<SettingsSection> all;
    // Leaves out general alone, so exactly one pane is empty. The layout check visits it once and
    // reports 1 problem, while the snapshot run pictures it in light and dark and reports 2.
    const std::set<SettingsSection> withoutGeneral = {SettingsSection::input, SettingsSection::vocab,
                                                      SettingsSection::permissions, SettingsSection::cloud,
                                                      SettingsSection::polish, SettingsSection::excluded,
                                                      SettingsSection::nav, SettingsSection::agent};
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::set<SettingsSection> built;
        // Expected finish time in seconds, checked from both sides: with 0.6 there must be no
        // status at 0.55 and exactly one at 0.65.
        double wait;
        int status;
        // A null pointer means the case makes no claim about the last line.
        const char* lastLine;
    };
    const std::string pictures = (home() / "pictures").string();
    const Case cases[] = {
        {"layout check of a healthy window", {"--check-layout"}, all, 0.6, 0, "결과: 문제 없음 ✅"},
        {"layout check with an empty pane", {"--check-layout"}, withoutGeneral, 0.6, 1, "결과: 문제 1건 ❌"},
        {"snapshot run of a healthy window", {"--snapshot", pictures}, all, 0.6, 0, "결과: 18장 저장, 전부 렌더 확인 ✅"},
        {"snapshot run with a blank pane", {"--snapshot", pictures}, withoutGeneral, 0.6, 1,
         "결과: 18장 저장, 빈/불완전 렌더 2건 ❌"},
        {"close test", {"--close-test"}, all, 1.0, 0, nullptr},
        {"the layout check runs before the snapshot run", {"--snapshot", pictures, "--check-layout"}, all, 0.6, 0,
         "결과: 문제 없음 ✅"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the fixture's lists, so without clearing, the status of the previous
        // case would fail the empty check below.
        lines.clear();
        statuses.clear();
        start(c.arguments, c.built);
        advance(c.wait - 0.05);
        EXPECT_TRUE(statuses.empty());
        advance(0.1);
        EXPECT_EQ(statuses, (std::vector<int>{c.status})) << report();
        if (c.lastLine) {
            // Calling back() on an empty vector is undefined, so the test stops here if nothing
            // was printed.
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back(), c.lastLine);
        }
        advance(1.0);  // nothing else finishes the run again
        EXPECT_EQ(statuses.size(), 1u);
        // The old session must go before the next start: assigning a new one there constructs it
        // before the old one is destroyed, and the two would overlap.
        session.reset();
        pump();
    }
}

TEST_F(SettingsPreviewTest, LayoutCheckPrintsOneSummaryLinePerPane) {
    start({"--check-layout"});
    advance(0.6);
    ASSERT_EQ(statuses, (std::vector<int>{0})) << report();
    EXPECT_TRUE(lines.front().starts_with("=== 설정 창 골격·레이아웃 점검(창 "));
    // One line for each of the nine sections; the count fails if a pane is skipped or judged
    // twice.
    EXPECT_EQ(count("  [OK ✅] "), 9);
    // The fragment stops after the width, so the form's height may vary without breaking the test.
    EXPECT_TRUE(printed("  [OK ✅] general: 폼 469×"));
    EXPECT_TRUE(printed(" · 스크롤 없음)"));
}

TEST_F(SettingsPreviewTest, SnapshotRunWritesEighteenPicturesAndJudgesEach) {
    // Neither level of this path is created by the test, so the run has to make both folders
    // itself.
    const auto folder = home() / "new" / "pictures";
    start({"--snapshot", folder.string()});
    advance(0.6);
    ASSERT_EQ(statuses, (std::vector<int>{0})) << report();
    // Heading, self-check, 18 picture lines (nine sections in two appearances) and the result: 1 +
    // 1 + 18 + 1 = 21.
    EXPECT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0], "=== 설정 창 스냅샷 자가 판정(" + folder.string() + ") ===");
    EXPECT_EQ(lines[1], "  [자기검사 ✅] 섹션 본문을 숨기면 판정기가 '빈 화면'으로 잡아낸다");
    // The self-check line carries a different tag, so it does not add to this count.
    EXPECT_EQ(count("[OK ✅]"), 18);
    for (const SettingsSection section : kAllSettingsSections) {
        for (const char* label : {"light", "dark"}) {
            // Names combine raw value, case name and appearance, as in
            // settings-3-permissions-dark.png.
            const std::string name = "settings-" + std::to_string(SettingsSections::rawValue(section)) + "-" +
                                     std::string(SettingsSections::caseName(section)) + "-" + label + ".png";
            EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
        }
    }
    // The window stays on the pane and appearance the run ended with; it does not go back to where
    // it started.
    EXPECT_EQ(session->controller()->currentSection(), SettingsSection::agent);
    EXPECT_EQ(SettingsTheme::effectiveAppearance(session->controller()->window()), SettingsAppearance::dark);
}

TEST_F(SettingsPreviewTest, UnwritableFolderFailsTheRunWithAMessage) {
    // A regular file takes the place of the parent folder, so creating a folder beneath it has to
    // fail.
    testing::writeText(home() / "file", "not a folder");
    const auto folder = home() / "file" / "pictures";
    start({"--snapshot", folder.string()});
    advance(0.6);
    EXPECT_EQ(statuses, (std::vector<int>{1}));
    EXPECT_TRUE(printed("  [저장 실패 ❌] 폴더를 만들 수 없음: " + folder.string()));
    // A failed folder does not cut the run short: pictures are still attempted and reported one by
    // one, and a result line still closes the output.
    EXPECT_EQ(count("  [저장 실패 ❌] general-light: "), 1);
    EXPECT_TRUE(lines.back().starts_with("결과: 0장 저장, 빈/불완전 렌더 "));
}

TEST_F(SettingsPreviewTest, FailedPictureWriteFailsTheRunWithAMessage) {
    const auto folder = home() / "pictures";
    // A folder where one picture should go makes exactly that write fail.
    std::filesystem::create_directories(folder / "settings-3-permissions-dark.png");
    start({"--snapshot", folder.string()});
    advance(0.6);
    EXPECT_EQ(statuses, (std::vector<int>{1}));
    EXPECT_EQ(count("  [저장 실패 ❌] permissions-dark: " + (folder / "settings-3-permissions-dark.png").string()), 1);
    // The other pictures are still written after the failure: 18 - 1 = 17 saved, 1 counted as bad.
    EXPECT_EQ(lines.back(), "결과: 17장 저장, 빈/불완전 렌더 1건 ❌");
}

TEST_F(SettingsPreviewTest, SectionAndLanguageOptionsChooseThePaneAndTexts) {
    start({"--lang", "ko", "--section", "cloud"});
    SettingsWindowController* controller = session->controller();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(UIStrings::uiLanguage(), "ko");
    EXPECT_EQ(controller->currentSection(), SettingsSection::cloud);
    EXPECT_EQ(controller->sectionTitleLabel()->text().toStdString(), UIStrings::t(LKey::tabCloud));
    EXPECT_EQ(controller->window()->windowTitle().toStdString(), UIStrings::t(LKey::settingsTitle));
    // Well beyond the 0.6 and 1.0 seconds at which the automatic actions finish.
    advance(5);
    EXPECT_TRUE(statuses.empty());  // without an action the window stays open
    controller->window()->close();   // until the user closes it
    pump();
    EXPECT_EQ(statuses, (std::vector<int>{0}));
}

TEST_F(SettingsPreviewTest, LanguageWithoutTextsShowsEnglish) {
    // Starting from Korean proves that the unknown code switches to English, rather than leaving
    // an English default untouched.
    ASSERT_TRUE(UIStrings::setUILanguage("ko"));
    start({"--lang", "xx"});
    EXPECT_EQ(UIStrings::uiLanguage(), "en");
    EXPECT_EQ(session->controller()->sectionTitleLabel()->text().toStdString(), "General");
}

TEST_F(SettingsPreviewTest, UnknownSectionIsReportedAndTheCurrentPaneStays) {
    // The trailing --lang has no value. Comparing the whole list below also shows that it is
    // ignored without a message.
    start({"--section", "bogus", "--lang"});
    EXPECT_EQ(lines, (std::vector<std::string>{"모르는 섹션: bogus"}));
    EXPECT_EQ(session->controller()->currentSection(), SettingsSection::general);
}

TEST(SettingsPreviewArgumentsTest, OptionsAreFoundAnywhereAndTrailingOnesWithoutValueIgnored) {
    const auto parsed = SettingsPreview::parseArguments(
        {"app", "--section", "nav", "--preview-settings", "--close-test", "--section", "agent", "--snapshot"});
    // The first of two --section values wins, so the later agent is not taken.
    EXPECT_EQ(parsed.section, "nav");
    EXPECT_TRUE(parsed.closeTest);
    EXPECT_FALSE(parsed.checkLayout);
    EXPECT_FALSE(parsed.snapshotDir);
    EXPECT_FALSE(parsed.lang);
}

}  // namespace
}  // namespace qor

namespace qor {
namespace {

/// A pane with one label placed by hand `overhang` points past the form's right edge.
class OverhangPane final : public SettingsPane {
public:
    explicit OverhangPane(int overhang) : overhang(overhang) {}
    QWidget* build() override {
        QWidget* body = SettingsForm::settingsSection(
            {{std::string("Group"), SettingsForm::settingsCard({SettingsForm::settingsNoteRow(std::string("A note"))})}});
        body->setMinimumHeight(200);
        // The label is a child of the body but in no layout, so its position comes from reload,
        // and Qt deletes it together with the body.
        label = new QLabel(QStringLiteral("Sticks out"), body);
        return body;
    }
    void reload(const Settings&, bool) override {
        // The form is 469 wide in a 720-point window.
        label->setGeometry(469 - 100 + overhang, 120, 100, 20);
    }
    const int overhang;
    QLabel* label = nullptr;
};

class SettingsLayoutCheckTest : public testing::SettingsWindowTest {};

TEST_F(SettingsLayoutCheckTest, ControlPastTheFormEdgeFailsTheCheckWithItsRange) {
    struct Case {
        const char* name;
        int overhang;
        int status;
    };
    const Case cases[] = {
        {"ending on the edge", 0, 0},
        {"ending one point past it", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        std::vector<int> statuses;
        SettingsPreview::Session::Options options;
        options.window = windowOptions();
        // Keeps the original factory before it is replaced, since the wrapper below hands every
        // section but permissions on to it.
        const auto samples = options.window.makePane;
        options.window.makePane = [samples, overhang = c.overhang](SettingsSection section, SettingsWindowController& owner)
            -> std::unique_ptr<SettingsPane> {
            if (section == SettingsSection::permissions) return std::make_unique<OverhangPane>(overhang);
            return samples(section, owner);
        };
        options.print = [&](const std::string& line) { lines.push_back(line); };
        options.onFinish = [&](int status) { statuses.push_back(status); };
        options.makeCoordinator = [this] { return makeCoordinator(); };
        auto session = std::make_unique<SettingsPreview::Session>(std::move(options));
        session->start({"velmora-qor", "--preview-settings", "--check-layout"});
        pump();
        advance(0.6);
        EXPECT_EQ(statuses, (std::vector<int>{c.status}));
        // Expects the printed range to follow the label, such as 370…470 for an overhang of 1, and
        // expects no such line when the label ends on the edge.
        const bool reported = std::find(lines.begin(), lines.end(),
                                        "      ⚠️ Sticks out [x " + std::to_string(369 + c.overhang) + "…" +
                                            std::to_string(469 + c.overhang) + "]") != lines.end();
        EXPECT_EQ(reported, c.status == 1);
        session.reset();
        pump();
    }
}

/// A pane far taller than any screen.
class TallPane final : public SettingsPane {
public:
    QWidget* build() override {
        std::vector<QWidget*> rows;
        for (int i = 0; i < 60; ++i) rows.push_back(SettingsForm::settingsNoteRow("Row " + std::to_string(i)));
        return SettingsForm::settingsSection({{std::nullopt, SettingsForm::settingsCard(rows)}});
    }
};

TEST_F(SettingsLayoutCheckTest, PaneTallerThanTheScreenScrollsInsideTheLargestWindowTheScreenAllows) {
    SettingsWindowController::Options options = windowOptions();
    const auto samples = options.makePane;
    options.makePane = [samples](SettingsSection section, SettingsWindowController& owner) -> std::unique_ptr<SettingsPane> {
        if (section == SettingsSection::input) return std::make_unique<TallPane>();
        return samples(section, owner);
    };
    coordinator = makeCoordinator();
    controller = std::make_unique<SettingsWindowController>(coordinator, std::move(options));
    controller->show();
    pump();
    controller->showSection(SettingsSection::input);
    // The window height is the screen's limit but never under 540: a limit of 700.5 gives 700 and
    // a limit of 500 gives 540.
    const int expected = static_cast<int>(std::max(controller->maxWindowContentHeight(), 540.0));
    EXPECT_EQ(controller->window()->geometry().height(), expected);
    // The content has to be taller than the window, otherwise the pane would not need to scroll
    // and the test would prove nothing.
    EXPECT_GT(controller->measuredSectionHeight(SettingsSection::input), expected);
    const QRect frame = controller->window()->frameGeometry();
    const QRect visible = controller->window()->screen()->availableGeometry();
    // QRect::bottom() is top + height - 1; the extra 1 tolerates a single pixel of overshoot.
    EXPECT_LE(frame.bottom(), visible.bottom() + 1);
    EXPECT_GE(frame.top(), visible.top());
    // Back and forth between two panes of the same height leaves the frame as it is.
    controller->showSection(SettingsSection::general);
    const QRect general = controller->window()->geometry();
    controller->showSection(SettingsSection::agent);
    // Compares position as well as size, so a switch that shifts the window fails too.
    EXPECT_EQ(controller->window()->geometry(), general);
}

}  // namespace
}  // namespace qor
