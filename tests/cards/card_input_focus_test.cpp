/*
 * Drives the keyboard focus of the card input fields against a simulated desktop and two fake
 * cards. Beginning on a card hands it the keyboard and installs a watch, whose handlers the tests
 * call directly to play mouse and window events. Ending takes the keyboard back and, if asked,
 * brings the remembered application to the front again. The tests read the outcome from the flags
 * in the fake cards, from the frontmost application and from the captured log.
 */
#include "cards/card_input_focus.h"

#include "platform/desktop/simulated_desktop.h"
#include "support/log_capture.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

/// A card whose panel and field only record what the focus does to them.
class FakeFocusCard final : public CardFocusTarget {
public:
    explicit FakeFocusCard(std::string project) : project(std::move(project)) {}

    std::string focusProject() const override { return project; }
    bool isPanelKey() const override { return panelKey; }
    bool isTextFirstResponder() const override { return textFirst; }
    void makeTextFirstResponder() override {
        textFirst = true;
        ++firstResponderCalls;
    }
    void resignTextFirstResponder() override { textFirst = false; }
    // Withdrawing the permission also drops the key state, so a panel that may not be key never
    // stays key in the fake.
    void setPanelAllowsKey(bool allows) override {
        allowsKey = allows;
        if (!allows) panelKey = false;
    }
    // Takes effect only if the permission was given before. Focus code that calls the two in the
    // wrong order leaves panelKey false, and the state table fails.
    void makePanelKey() override { panelKey = allowsKey; }
    void setFieldFocused(bool focused) override { ring = focused; }
    std::string fieldText() const override { return text; }
    void insertFieldText(const std::string& inserted) override { text += inserted; }
    // Counts live watches: up when one is handed out, down when its owner destroys it. This lets a
    // test see that a released card is no longer being watched. The handlers stay stored after
    // that, so a test can still fire one late.
    std::unique_ptr<CardFocusWatch> watchFocus(CardFocusWatchHandlers h) override {
        handlers = std::move(h);
        ++watching;
        struct Watch final : CardFocusWatch {
            explicit Watch(int& count) : count(count) {}
            ~Watch() override { --count; }
            int& count;
        };
        return std::make_unique<Watch>(watching);
    }

    std::string project;
    bool panelKey = false, textFirst = false, allowsKey = false, ring = false;
    int firstResponderCalls = 0;
    int watching = 0;
    std::string text;
    CardFocusWatchHandlers handlers;
};

class CardInputFocusTest : public testing::PlatformTest {
public:
    void turn() { pump(); }

    // The desktop is installed before anything uses it. The process id of this application is
    // taken from the simulated launch and given to the focus, which can then tell its own
    // application from the editor. The editor is activated last, so each test starts with it in
    // front.
    void SetUp() override {
        platform::Desktop::install(&desktop);
        desktop.installApplication("com.example.editor", "Editor");
        desktop.installApplication("com.velmora.qor", "Velmora");
        editor = desktop.launch("com.example.editor");
        const int self = desktop.launch("com.velmora.qor", false).pid;
        focus.ownProcessID = [self] { return self; };
        desktop.activateBundle("com.example.editor");
        pump();
    }
    // The desktop is a member of this fixture, so the installed pointer is cleared before that
    // member is destroyed.
    void TearDown() override { platform::Desktop::install(nullptr); }

    // Gives nothing both when no application is in front and when the front one has no bundle
    // identifier.
    std::optional<std::string> front() const {
        const auto app = desktop.frontmostApplication();
        return app ? app->bundleID : std::nullopt;
    }

    platform::SimulatedDesktop desktop;
    platform::RunningApplication editor;
    CardInputFocus focus;
    FakeFocusCard first{"alpha"};
    FakeFocusCard second{"beta"};
};

TEST_F(CardInputFocusTest, FocusStateTable) {
    // Each case gets the fixture, so it can act on the focus, the cards and the desktop. The
    // project is empty when no card has the focus, and each keyboard flag stands for four separate
    // flags of a fake card.
    struct Case {
        const char* name;
        std::function<void(CardInputFocusTest&)> act;
        bool active;
        const char* project;
        bool firstHasKeyboard;
        bool secondHasKeyboard;
        const char* frontAfter;
    };
    const Case cases[] = {
        {"begin takes the keyboard", [](auto& t) { t.focus.begin(t.first); }, true, "alpha", true, false, "com.example.editor"},
        {"end with restore gives it back", [](auto& t) {
             t.focus.begin(t.first);
             // Brings this application to the front first. Otherwise the editor would already be
             // there and the restore would prove nothing.
             t.desktop.activateBundle("com.velmora.qor");
             t.focus.end(CardFocusRestore::previousApp);
         }, false, "", false, false, "com.example.editor"},
        {"end without restore leaves the front alone", [](auto& t) {
             t.focus.begin(t.first);
             t.desktop.activateBundle("com.velmora.qor");
             t.focus.end(CardFocusRestore::none);
         }, false, "", false, false, "com.velmora.qor"},
        {"moving to another card releases the first", [](auto& t) {
             t.focus.begin(t.first);
             t.focus.begin(t.second);
         }, true, "beta", false, true, "com.example.editor"},
        {"a mouse-down in another window of this app ends it", [](auto& t) {
             t.focus.begin(t.first);
             t.first.handlers.mouseDownHere(false);
         }, false, "", false, false, "com.example.editor"},
        {"a mouse-down inside the panel keeps it", [](auto& t) {
             t.focus.begin(t.first);
             t.first.handlers.mouseDownHere(true);
         }, true, "alpha", true, false, "com.example.editor"},
        {"a mouse-down elsewhere ends it on the next turn", [](auto& t) {
             t.focus.begin(t.first);
             t.first.handlers.mouseDownElsewhere();
             // The handler only schedules the end: the focus is still active here and goes away
             // once the event loop has been pumped.
             EXPECT_TRUE(t.focus.isActive());
             t.turn();
         }, false, "", false, false, "com.example.editor"},
        {"the panel resigning key ends it", [](auto& t) {
             t.focus.begin(t.first);
             t.first.handlers.resignedKey();
         }, false, "", false, false, "com.example.editor"},
        {"a stale resign of the first card does not end the second", [](auto& t) {
             t.focus.begin(t.first);
             // The handler of the first card is kept and called after the focus has moved, like a
             // notification that arrives late. It must be recognised as belonging to the earlier
             // card.
             auto stale = t.first.handlers.resignedKey;
             t.focus.begin(t.second);
             stale();
         }, true, "beta", false, true, "com.example.editor"},
        {"end with nothing focused does nothing", [](auto& t) { t.focus.end(CardFocusRestore::previousApp); },
         false, "", false, false, "com.example.editor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the focus left by the previous case before the cards are replaced. The assignment
        // sets the watch count to zero, so a watch released after it would take the count to -1.
        focus.end(CardFocusRestore::none);
        first = FakeFocusCard("alpha");
        second = FakeFocusCard("beta");
        desktop.activateBundle("com.example.editor");
        pump();
        c.act(*this);
        EXPECT_EQ(focus.isActive(), c.active);
        EXPECT_EQ(focus.projectName(), c.project);
        EXPECT_EQ(focus.card() != nullptr, c.active);
        // Permission, key state, first responder and ring must agree on each card; a half-finished
        // hand-over shows up as one differing flag.
        for (auto [card, expected] : {std::pair{&first, c.firstHasKeyboard}, std::pair{&second, c.secondHasKeyboard}}) {
            EXPECT_EQ(card->allowsKey, expected);
            EXPECT_EQ(card->panelKey, expected);
            EXPECT_EQ(card->textFirst, expected);
            EXPECT_EQ(card->ring, expected);
        }
        // The sum over both cards shows that moving the focus releases the old watch as well as
        // adding a new one.
        EXPECT_EQ(first.watching + second.watching, c.active ? 1 : 0);
        EXPECT_EQ(front(), c.frontAfter);
    }
}

TEST_F(CardInputFocusTest, BeginTwiceOnTheKeyCardOnlyRestoresTheFirstResponder) {
    focus.begin(first);
    testing::LogCapture log;
    // Only the text field loses the focus while the panel stays key. The second begin must repair
    // that alone: no second watch, and no log line in the capture started after the first begin.
    first.textFirst = false;
    focus.begin(first);
    EXPECT_TRUE(first.textFirst);
    EXPECT_EQ(first.watching, 1);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(CardInputFocusTest, MovingBetweenCardsReturnsToTheFirstApplicationInTheEnd) {
    testing::LogCapture log;
    focus.begin(first);
    EXPECT_TRUE(log.containsLine("카드 입력칸 포커스: alpha (돌아갈 앱 Editor)"));
    desktop.launch("com.example.other");
    focus.begin(second);  // the focus moved: the editor stays the one to return to
    desktop.activateBundle("com.velmora.qor");
    focus.end(CardFocusRestore::previousApp);
    EXPECT_EQ(front(), "com.example.editor");
}

TEST_F(CardInputFocusTest, NothingIsRememberedWhenThisApplicationWasInFront) {
    desktop.activateBundle("com.velmora.qor");
    testing::LogCapture log;
    focus.begin(first);
    EXPECT_TRUE(log.containsLine("카드 입력칸 포커스: alpha (돌아갈 앱 -)"));
    // The editor comes to the front in between, after the focus began. Ending must not pick it up,
    // because the application to return to is settled at the beginning, and here there was none.
    desktop.activateBundle("com.example.editor");
    desktop.activateBundle("com.velmora.qor");
    focus.end(CardFocusRestore::previousApp);
    EXPECT_EQ(front(), "com.velmora.qor");
}

TEST_F(CardInputFocusTest, APreviousApplicationThatQuitIsNotActivated) {
    focus.begin(first);
    // The editor quits after it was remembered. Ending must still clear the focus and leave the
    // front as it is.
    ASSERT_TRUE(desktop.terminate(editor.pid));
    desktop.activateBundle("com.velmora.qor");
    focus.end(CardFocusRestore::previousApp);
    EXPECT_FALSE(focus.isActive());
    EXPECT_EQ(front(), "com.velmora.qor");
}

TEST_F(CardInputFocusTest, DictationGoesIntoTheFocusedFieldWithOneBlank) {
    struct Case {
        const char* name;
        const char* field;
        const char* spoken;
        const char* expected;
    };
    // Spoken text is trimmed at both ends, then joined with one blank unless the field is empty or
    // already ends in white space. So "hello" and "  world " give "hello world", while "hello\n"
    // gets no extra blank.
    const Case cases[] = {
        {"after a letter", "hello", "  world ", "hello world"},
        {"after a blank", "hello ", "world", "hello world"},
        {"after a line feed", "hello\n", "world", "hello\nworld"},
        {"into an empty field", "", " world", "world"},
        {"blank text inserts nothing", "hello", " \n ", "hello"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first.text = c.field;
        focus.begin(first);
        testing::LogCapture log;
        focus.insertDictation(c.spoken);
        EXPECT_EQ(first.text, c.expected);
        // The logged count is that of the trimmed words: "world" counts 5 even where a joining
        // blank goes in with it. The case with blank speech leaves the field unchanged and must
        // log nothing.
        EXPECT_EQ(log.containsLine("받아쓰기 → 카드 입력칸: 5자"), std::string(c.field) != c.expected);
        focus.end(CardFocusRestore::none);
    }
    first.text = "x";
    focus.insertDictation("word");  // no focused card
    EXPECT_EQ(first.text, "x");
}

TEST_F(CardInputFocusTest, AForgottenCardIsNotTouchedAgain) {
    focus.begin(first);
    focus.forget(first);
    EXPECT_FALSE(focus.isActive());
    EXPECT_EQ(first.watching, 0);
    // Set by hand as a marker: if ending still reached the forgotten card, it would withdraw the
    // permission and the flag would turn false.
    first.allowsKey = true;
    focus.end(CardFocusRestore::previousApp);
    EXPECT_TRUE(first.allowsKey);
}

}  // namespace
}  // namespace qor
