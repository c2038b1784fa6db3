#include "cards/answer_card_center.h"

#include "agent/card_reply_hub.h"
#include "cards/card_composer.h"
#include "cards/card_input_focus.h"
#include "cards/card_scrap_store.h"
#include "cards/fake_card_screens.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/sound/simulated_sound_system.h"
#include "settings/ui_strings.h"
#include "support/log_capture.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qor {
namespace {

/// A loaded card with a reply field: the field is a string and a list of paths.
class FakeChatCard final : public StackCard, public CardConversation, public CardFocusTarget {
public:
    FakeChatCard(AnswerEntry e, CardInputFocus& focus) : entry(std::move(e)), focus(focus) {}
    ~FakeChatCard() override { focus.forget(*this); }

    // StackCard
    const AnswerEntry& stackEntry() const override { return entry; }
    void setHandlers(StackCardHandlers h) override { handlers = std::move(h); }
    void setResizeHandler(std::function<void(StackCard&)> r) override { handlers.onResize = std::move(r); }
    std::function<void(StackCard&)> resizeHandler() const override { return handlers.onResize; }
    void setMaxBody(double) override {}
    void setAutoClose(double) override {}
    void updateEntry(AnswerEntry e) override { entry = std::move(e); }
    void closeCard() override {
        if (handlers.onClose) handlers.onClose(*this);
    }
    void placeAt(platform::Point) override {}
    void fold(bool c) override { collapsed = c; }
    void bringToFront() override {}
    void arrive() override {}
    void restartCountdown() override {}
    void showReplyState(std::optional<CardReplyState>, bool, const std::vector<CardSentItem>&, bool) override {}
    bool isCollapsed() const override { return collapsed; }
    bool isUserCollapsed() const override { return false; }
    void setUserCollapsed(bool) override {}
    bool isLoaded() const override { return true; }
    bool isDisplayed() const override { return true; }
    void setDisplayed(bool) override {}
    bool isExcludedFromStack() const override { return false; }
    void setAssigned(std::optional<double>) override {}
    std::optional<double> laidHeight() const override { return 200; }
    void setLaidHeight(std::optional<double>) override {}
    double cardNaturalHeight() const override { return 200; }
    double cardTargetHeight() const override { return 200; }
    double cardHeight() const override { return 200; }
    double cardWidth() const override { return 400; }
    std::optional<platform::Point> topLeft() const override { return std::nullopt; }
    void unpin(double) override {}
    void applyCardStyle(const AnswerCardStyle&, bool) override {}
    bool isReplySelected() const override { return false; }
    void runQuickCountdown(std::optional<double>, double) override {}
    void voiceLevel(float) override {}
    void voiceText(const std::string&) override {}
    platform::Rect cardScreenRect() const override { return {}; }
    platform::Rect cardVisibleFrame() const override { return {}; }
    CardConversation* conversation() override { return this; }

    // CardConversation
    void setConversationHandlers(CardConversationHandlers h) override { chat = std::move(h); }
    void setInputVisible(bool visible) override { inputVisible = visible; }
    void setSendable(bool value) override { sendable = value; }
    bool canTakeInput() const override { return inputVisible && !collapsed && sendable; }
    std::string inputText() const override { return text; }
    std::vector<std::string> attachmentPaths() const override { return paths; }
    void addAttachmentPaths(const std::vector<std::string>& added) override {
        for (const auto& p : added) {
            if (std::find(paths.begin(), paths.end(), p) == paths.end()) paths.push_back(p);
        }
        if (chat.onAttachmentsChange) chat.onAttachmentsChange(paths);
    }
    void removeAttachmentPath(const std::string& path) override {
        std::erase(paths, path);
        if (chat.onAttachmentsChange) chat.onAttachmentsChange(paths);
    }
    void clearInput() override {
        text.clear();
        paths.clear();
    }
    void insertInput(const std::string& inserted) override { text += inserted; }
    void focusInput() override { focus.begin(*this); }
    void refreshHighlights() override { ++highlightRefreshes; }
    void scrollToScrap(const std::string& id) override { scrolledTo.push_back(id); }

    // CardFocusTarget
    std::string focusProject() const override { return entry.project; }
    bool isPanelKey() const override { return key; }
    bool isTextFirstResponder() const override { return key; }
    void makeTextFirstResponder() override {}
    void resignTextFirstResponder() override {}
    void setPanelAllowsKey(bool allows) override { key = allows; }
    void makePanelKey() override {}
    void setFieldFocused(bool) override {}
    std::string fieldText() const override { return text; }
    void insertFieldText(const std::string& inserted) override { text += inserted; }
    std::unique_ptr<CardFocusWatch> watchFocus(CardFocusWatchHandlers) override { return nullptr; }

    AnswerEntry entry;
    CardInputFocus& focus;
    StackCardHandlers handlers;
    CardConversationHandlers chat;
    bool collapsed = false, inputVisible = false, sendable = false, key = false;
    std::string text;
    std::vector<std::string> paths;
    int highlightRefreshes = 0;
    std::vector<std::string> scrolledTo;
};

using FakeScreens = testing::FakeCardScreens;

CardScrap scrap(std::string id, std::string session, std::string text, std::int64_t start = 0) {
    CardScrap s;
    s.id = std::move(id);
    s.session = std::move(session);
    s.project = "velmora";
    s.time = platform::Clock::current().now();
    s.msg = "m1";
    s.start = start;
    s.end = start + 4;
    s.text = std::move(text);
    return s;
}

class AnswerCardCenterConversationTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        platform::Desktop::install(&desktop);
        platform::SoundSystem::install(&sound);
        desktop.installApplication("com.example.editor", "Editor");
        desktop.launch("com.example.editor");
        focus.ownProcessID = [] { return -1; };
        hub = CardReplyHub::create();
        AnswerCardCenterSettings settings;
        settings.home = [this] { return home().string(); };
        settings.scrapsURL = home() / "scraps.json";
        settings.inputFocus = &focus;
        settings.cancelQuickReply = [this](const std::string& key, const std::string& reason) {
            quickCancelled.push_back(key + " " + reason);
        };
        center = AnswerCardCenter::create(
            [this](AnswerEntry entry, double, AnswerCardStyle) {
                auto card = std::make_unique<FakeChatCard>(std::move(entry), focus);
                made.push_back(card.get());
                return card;
            },
            screens, hub, settings);
    }
    void TearDown() override {
        center.reset();
        pump();
        platform::SoundSystem::install(nullptr);
        platform::Desktop::install(nullptr);
    }

    FakeChatCard& show(const std::string& session) {
        AnswerEntry entry;
        entry.id = "id-" + session;
        entry.key = session;
        entry.project = "velmora";
        entry.markdown = "answer";
        center->present(entry);
        pump();
        return *made.back();
    }
    /// The session waits for a reply; the reply lands in `replies`.
    void listen(const std::string& session) {
        ASSERT_TRUE(hub->wait(session, 600, [this](std::optional<std::string> r) { replies.push_back(r); }));
        pump();
    }

    platform::SimulatedDesktop desktop;
    platform::SimulatedSoundSystem sound;
    CardInputFocus focus;
    FakeScreens screens;
    std::shared_ptr<CardReplyHub> hub;
    std::shared_ptr<AnswerCardCenter> center;
    std::vector<FakeChatCard*> made;
    std::vector<std::optional<std::string>> replies;
    std::vector<std::string> quickCancelled;
};

TEST_F(AnswerCardCenterConversationTest, TheFieldFollowsTheSessionAndCanSendOnlyWhileItListensOrWorks) {
    FakeChatCard& card = show("s1");
    EXPECT_TRUE(card.inputVisible);
    EXPECT_FALSE(card.sendable);  // no state yet: resting
    listen("s1");
    EXPECT_TRUE(card.sendable);
    ASSERT_TRUE(hub->expire(1));
    pump();
    EXPECT_FALSE(card.sendable);

    FakeChatCard& keyless = show("");
    EXPECT_FALSE(keyless.inputVisible);  // a card of no session has no reply field
}

TEST_F(AnswerCardCenterConversationTest, SubmittingTheField) {
    struct Case {
        const char* name;
        bool listening;
        std::string text;
        std::vector<std::string> paths;
        std::optional<std::string> delivered;  // none: nothing reaches the agent
        int beeps;
        bool fieldKept;
    };
    const Case cases[] = {
        {"blank text sends nothing and does not beep", true, "  \n ", {}, std::nullopt, 0, true},
        {"a resting card beeps and keeps the text", false, "hello", {"/tmp/a.png"}, std::nullopt, 1, true},
        {"two attachments of one file give one line", true, " see this ", {"/tmp/a.png", "/tmp/a.png"},
         "see this\n첨부: /tmp/a.png", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replies.clear();
        const std::string session = std::string("s-") + std::to_string(&c - cases);
        FakeChatCard& card = show(session);
        if (c.listening) listen(session);
        card.text = c.text;
        card.paths = c.paths;
        desktop.activateBundle("com.example.editor");
        card.focusInput();
        desktop.launch("com.example.other");  // the keyboard went elsewhere meanwhile
        const int beepsBefore = sound.beeps();
        testing::LogCapture log;
        card.chat.onSubmit();
        pump();
        EXPECT_EQ(sound.beeps() - beepsBefore, c.beeps);
        EXPECT_EQ(log.containsLine("카드 입력칸: 보낼 수 없는 상태(쉬는 중) — 보내지 않음"), c.beeps > 0);
        if (c.delivered) {
            ASSERT_EQ(replies.size(), 1u);
            EXPECT_EQ(replies[0], c.delivered);
            EXPECT_FALSE(focus.isActive());
            EXPECT_EQ(desktop.frontmostApplication()->bundleID, "com.example.editor");
            EXPECT_EQ(center->scrapStore().file().attachments.size(), 1u);
        } else {
            EXPECT_TRUE(replies.empty());
            EXPECT_TRUE(focus.isActive());  // the focus stays with the field
        }
        EXPECT_EQ(card.text.empty() && card.paths.empty(), !c.fieldKept);
        focus.end(CardFocusRestore::none);
    }
}

TEST_F(AnswerCardCenterConversationTest, EscapeClosesTheSessionsQuickReplyWindow) {
    FakeChatCard& card = show("s1");
    card.chat.onLeave();
    EXPECT_EQ(quickCancelled, std::vector<std::string>{"s1 Esc"});
}

TEST_F(AnswerCardCenterConversationTest, ASpokenReplyTakesTheChipsAlongAndTheyLeaveTheField) {
    hub->setComposer([](std::string_view text, const std::vector<std::string>& paths) {
        return CardComposer::message(text, paths);
    });
    FakeChatCard& card = show("s1");
    listen("s1");
    card.addAttachmentPaths({"/tmp/a.png", "/tmp/b.txt"});
    hub->select("s1");
    ASSERT_TRUE(hub->armForUtterance());
    ASSERT_TRUE(hub->offer("look at these"));
    pump();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], "look at these\n첨부: /tmp/a.png\n첨부: /tmp/b.txt");
    EXPECT_TRUE(card.paths.empty());
    ASSERT_EQ(center->scrapStore().file().attachments.size(), 2u);
}

TEST_F(AnswerCardCenterConversationTest, SendingTheNewestScrap) {
    EXPECT_FALSE(center->hasLastScrap());
    EXPECT_FALSE(center->sendLastScrap("please"));

    FakeChatCard& card = show("s1");
    center->scrapStore().add(scrap("x1", "s1", "line one\nline two"));
    EXPECT_TRUE(center->hasLastScrap());

    // Refused: the session rests.
    testing::LogCapture log;
    EXPECT_FALSE(center->sendLastScrap("why"));
    EXPECT_TRUE(log.containsLine("음성 스크랩 보내기: 그 세션이 받을 수 없는 상태"));

    // Delivered to the scrap's session.
    listen("s1");
    EXPECT_TRUE(center->sendLastScrap("why"));
    EXPECT_TRUE(log.containsLine("음성 스크랩 보내기: 보냄"));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], "> line one\n> line two\n\nwhy");

    // With a focused field it goes into that field and never to the hub.
    listen("s1");
    card.focusInput();
    EXPECT_TRUE(center->sendLastScrap("why"));
    EXPECT_EQ(card.text, "> line one\n> line two\nwhy");
    EXPECT_EQ(replies.size(), 1u);
    EXPECT_TRUE(center->fieldFocused());
    EXPECT_EQ(center->focusedProject(), "velmora");
    center->insertDictation(" more ");
    EXPECT_EQ(card.text, "> line one\n> line two\nwhy more");
}

TEST_F(AnswerCardCenterConversationTest, AnEmptyScrapMenuHasOneDisabledItem) {
    FakeChatCard& card = show("s1");
    const auto menu = card.chat.scrapMenu();
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_FALSE(menu[0].enabled);
    EXPECT_EQ(menu[0].title, UIStrings::t(LKey::cardNoScraps));
}

TEST_F(AnswerCardCenterConversationTest, TheScrapMenuInsertsScrapsAndAddsRecentAttachments) {
    FakeChatCard& card = show("s1");
    FakeChatCard& other = show("s2");
    for (int i = 0; i < 17; ++i) center->scrapStore().add(scrap("id" + std::to_string(i), "s2", "text " + std::to_string(i), i * 10));
    center->scrapStore().rememberAttachments({"/tmp/a.png", "/tmp/b.txt"});
    listen("s1");
    const auto menu = card.chat.scrapMenu();
    ASSERT_EQ(menu.size(), 15u + 2 + 2);
    EXPECT_EQ(menu[0].title, "velmora · " + shortTime(center->scrapStore().file().scraps[0].time) + " · text 16");
    EXPECT_EQ(menu[15].kind, ScrapMenuEntry::Kind::separator);
    EXPECT_EQ(menu[16].kind, ScrapMenuEntry::Kind::heading);
    EXPECT_FALSE(menu[16].enabled);
    EXPECT_EQ(menu[17].title, "a.png");
    EXPECT_EQ(menu[17].toolTip, "/tmp/a.png");

    menu[0].action();
    EXPECT_EQ(card.text, "> text 16\n");
    EXPECT_EQ(focus.card(), static_cast<CardFocusTarget*>(&card));
    EXPECT_EQ(other.scrolledTo, std::vector<std::string>{"id16"});  // the card of the scrap's session
    menu[18].action();
    EXPECT_EQ(card.paths, std::vector<std::string>{"/tmp/b.txt"});
}

TEST_F(AnswerCardCenterConversationTest, AStoreChangeRefreshesTheHighlightsOfEveryCard) {
    FakeChatCard& a = show("s1");
    FakeChatCard& b = show("s2");
    a.chat.onScrap(scrap("x", "s1", "word"));
    EXPECT_EQ(a.chat.highlightSource().size(), 1u);
    EXPECT_TRUE(b.chat.highlightSource().empty());
    b.chat.onScrapRemove("x");
    EXPECT_EQ(a.highlightRefreshes, 2);
    EXPECT_EQ(b.highlightRefreshes, 2);
    EXPECT_TRUE(a.chat.highlightSource().empty());
}

}  // namespace
}  // namespace qor
