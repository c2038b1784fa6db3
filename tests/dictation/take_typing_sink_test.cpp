#include "dictation/take_typing_sink.h"

#include "recording_sink.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace qor {
namespace {

using testing::RecordingSink;

class TakeTypingSinkTest : public ::testing::Test {
protected:
    std::shared_ptr<TakeTypingSink> makeSink() {
        return std::make_shared<TakeTypingSink>(field, [this] { return front; });
    }
    std::shared_ptr<RecordingSink> field = std::make_shared<RecordingSink>();
    std::optional<std::string> front = std::string("com.apple.Terminal");
};

TEST_F(TakeTypingSinkTest, ATakeTypesOnlyIntoTheApplicationOfItsFirstEvent) {
    auto sink = makeSink();
    sink->typeText("hello ");
    sink->typeText("wrold");
    sink->backspace(3);
    EXPECT_EQ(field->transcript, "hello wr");
    EXPECT_EQ(sink->boundApplication(), "com.apple.Terminal");
    EXPECT_FALSE(sink->lostApplication());

    front = "com.apple.Safari";
    sink->typeText("orld");
    sink->backspace(8);  // a retraction after the switch
    front = "com.apple.Terminal";
    sink->typeText(" again");
    EXPECT_EQ(field->transcript, "hello wr") << "nothing after the switch, even back in the first application";
    EXPECT_TRUE(sink->lostApplication());
    EXPECT_EQ(sink->deliveredText(), "hello wr");
}

TEST_F(TakeTypingSinkTest, ANewerTakeTypesAfterTheOlderTakeSettles) {
    struct Case {
        const char* name;
        bool olderSettledFirst;
        std::string fieldBeforeSettle;
    };
    const Case cases[] = {
        {"the older take is still out", false, "older "},
        {"the older take had already settled", true, "older newer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field = std::make_shared<RecordingSink>();
        auto older = makeSink();
        older->typeText("older ");
        if (c.olderSettledFirst) older->settle();
        auto newer = makeSink();
        newer->holdBehind(older);
        EXPECT_EQ(older->holdsNewerTake(), !c.olderSettledFirst);
        EXPECT_EQ(newer->isHeld(), !c.olderSettledFirst);
        newer->typeText("newer");
        EXPECT_EQ(field->transcript, c.fieldBeforeSettle);
        older->typeText("tail ");
        older->settle();
        EXPECT_FALSE(newer->isHeld());
        EXPECT_EQ(field->transcript, c.olderSettledFirst ? "older newertail " : "older tail newer");
    }
}

TEST_F(TakeTypingSinkTest, HeldEventsKeepTheirOrderAndTheirBinding) {
    auto older = makeSink();
    auto newer = makeSink();
    newer->holdBehind(older);
    newer->typeText("abc");
    newer->backspace(1);
    newer->typeText("d");
    front = "com.apple.Safari";  // the user moved on before the older take settled
    older->settle();
    EXPECT_EQ(field->transcript, "abd") << "the newer take binds where its first event lands";
    EXPECT_EQ(newer->boundApplication(), "com.apple.Safari");
}

}  // namespace
}  // namespace qor
