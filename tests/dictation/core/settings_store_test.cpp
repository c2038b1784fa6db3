/*
 * Exercises the settings store through its one way of changing, update(), which edits the settings
 * and publishes the result as a new snapshot. Unless its second argument is false, the result is
 * also written to the file that Settings::load() reads back. The accessors for trigger, streaming
 * and call timeout must follow each publish, and readers on other threads must never see a
 * half-written record.
 */
#include "dictation/core/settings_store.h"

#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <thread>

namespace qor {
namespace {

class SettingsStoreTest : public testing::PlatformTest {};

TEST_F(SettingsStoreTest, AnUpdatePublishesANewSnapshotAndLeavesHeldOnesWhole) {
    SettingsStore store(Settings{}, std::nullopt);
    // Holding the pointer keeps the old record alive, so the update has to put a new record in its
    // place rather than edit this one.
    const std::shared_ptr<const Settings> before = store.now();
    store.update([](Settings& s) { s.language = "en"; });
    EXPECT_EQ(store.now()->language, "en");
    EXPECT_EQ(before->language, Settings{}.language) << "a reader's snapshot never changes under it";
    EXPECT_EQ(Settings::load().language, "en");
    store.update([](Settings& s) { s.language = "ja"; }, false);
    EXPECT_EQ(store.now()->language, "ja");
    EXPECT_EQ(Settings::load().language, "en") << "an unsaved change stays in memory";
}

TEST_F(SettingsStoreTest, TheHotFieldsFollowEveryPublish) {
    struct Case {
        const char* name;
        std::string engine;
        std::string trigger;
        bool realtime;
        InputTrigger expectedTrigger;
        bool expectedStreaming;
    };
    // Streaming comes out true only with realtime typing on, an on-device engine and a trigger
    // other than the call word.
    const Case cases[] = {
        {"realtime typing on the on-device engine", "whisper", "always", true, InputTrigger::always, true},
        {"realtime typing off", "whisper", "always", false, InputTrigger::always, false},
        {"the cloud engine decodes whole takes", "cloud", "button", true, InputTrigger::button, false},
        {"the call word waits for its final", "qwen3", "callword", true, InputTrigger::callword, false},
        {"an unknown trigger is the always-on one", "whisper", "bogus", true, InputTrigger::always, true},
    };
    // One store serves all rows, so a value left over from the row before shows wherever
    // neighbouring rows differ.
    SettingsStore store(Settings{}, std::nullopt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.update([&](Settings& s) {
            s.engineType = c.engine;
            s.inputTrigger = c.trigger;
            s.realtimeTyping = c.realtime;
            s.callSilenceTimeout = 20.0;
        }, false);
        EXPECT_EQ(store.inputTrigger(), c.expectedTrigger);
        EXPECT_EQ(store.wantsStreaming(), c.expectedStreaming);
        EXPECT_EQ(store.callSilenceTimeout(), 20.0);
    }
}

TEST_F(SettingsStoreTest, UnderACommandLineModelTheFileKeepsTheSavedModel) {
    Settings onDisk;
    onDisk.whisperModel = "saved-model";
    onDisk.whisperModelRepo = "saved/repo";
    // The override replaces the model in memory and clears the repo with it, so a model is never
    // paired with another model's repo.
    SettingsStore store(onDisk, std::string("override-model"));
    EXPECT_EQ(store.now()->whisperModel, "override-model");
    EXPECT_EQ(store.now()->whisperModelRepo, std::nullopt);
    // This saves while the override is in force. The store has to write the saved model and repo
    // back, or an unrelated language change would make the override permanent.
    store.update([](Settings& s) { s.language = "en"; });
    Settings saved = Settings::load();
    EXPECT_EQ(saved.language, "en");
    EXPECT_EQ(saved.whisperModel, "saved-model");
    EXPECT_EQ(saved.whisperModelRepo, std::optional<std::string>("saved/repo"));

    // A fallback that moves the run off the override is saved as it is.
    store.update([](Settings& s) { s.whisperModel = "fallback-model"; });
    saved = Settings::load();
    EXPECT_EQ(saved.whisperModel, "fallback-model");
}

TEST_F(SettingsStoreTest, ReadersOnOtherThreadsAlwaysSeeAWholeRecord) {
    SettingsStore store(Settings{}, std::nullopt);
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done.load()) {
            // Both words are read from one snapshot, as two calls to now() could straddle an
            // update and differ without any tearing. The default call word is let through because
            // the first record is not the writer's.
            const auto snapshot = store.now();
            // The writer keeps the two fields equal in every record it publishes.
            if (snapshot->callWord != snapshot->callStopWord && snapshot->callWord != Settings{}.callWord) ++torn;
        }
    });
    for (int i = 0; i < 2000; ++i) {
        const std::string word = "word " + std::to_string(i);
        store.update([&](Settings& s) {
            s.callWord = word;
            s.callStopWord = word;
        }, false);
    }
    // The reader loops until this is set, so a join before it would never return.
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

}  // namespace
}  // namespace qor
