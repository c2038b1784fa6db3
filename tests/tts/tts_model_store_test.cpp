/*
 * Drives the model store through loading, cancelling, adopting, measuring and deleting speech
 * models, and checks the state it shows at each step. A request such as ensureLoaded or rescan
 * changes the visible state at once, while the work and its reply wait in queues until the test
 * pumps them. Many tests therefore look at the state twice, before and after the pump. Models come
 * from the store's own folders, from a scripted download or from a hub copy that is linked in. The
 * log is checked next to the state, because cancelled loads must leave no success or failure line
 * behind.
 */
#include "tts/tts_model_store.h"

#include "tts/tts_router.h"

#include "platform/dispatch/dispatch_queue.h"
#include "support/log_capture.h"
#include "tts_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace qor {
namespace {

using testing::TTSFixtures::hubSnapshot;
using testing::TTSFixtures::writeQwen3Repo;
using testing::TTSFixtures::writeSupertonic;
using Phase = TTSModelState::Phase;

class TTSModelStoreTest : public testing::TTSTest {
protected:
    TTSModelStoreTest() {
        // Counts every change report, so a test can show that a call had no visible effect. Tests
        // that need more than a count put their own callback here.
        store.onChange = [this] { ++changes; };
    }

    // A Supertonic snapshot in the model hub, as another tool leaves it.
    TTSFoundModel hubSupertonic() {
        // The files are written only below the hub, so the store's own Supertonic folder stays
        // empty until the model is adopted.
        const auto snapshot = hubSnapshot(hub, "models--someone--supertonic-copy");
        writeSupertonic(snapshot);
        return {TTSEngineKind::supertonic, "someone/supertonic-copy", snapshot, std::nullopt};
    }

    // Replaces the real scan by a fixed answer and pumps until it has arrived, so the store knows
    // the result when this returns. The answer is copied into the scanner and can be given again.
    void discover(TTSDiscoveryResult result) {
        store.scanner = [result] { return result; };
        store.rescan();
        pump();
    }

    // Declared before the store, so it is already capturing when the store is built and is
    // destroyed after it.
    testing::LogCapture log;
    TTSModelStore store;
    int changes = 0;
};

TEST_F(TTSModelStoreTest, SystemIsAlwaysLoaded) {
    EXPECT_EQ(store.state(TTSEngineKind::system), TTSModelState::loaded());
    // The system voice has no engine object in the store even though its state is loaded, so
    // callers must handle the null pointer.
    EXPECT_EQ(store.engine(TTSEngineKind::system), nullptr);
    EXPECT_EQ(store.deleteModel(TTSEngineKind::system), 0);
}

TEST_F(TTSModelStoreTest, ProgressWinsOverErrorAndLoadedEngine) {
    writeSupertonic(supertonicDir());
    EXPECT_EQ(store.state(TTSEngineKind::supertonic), TTSModelState::onDisk());
    store.ensureLoaded(TTSEngineKind::supertonic);
    // The files are complete, so nothing needs downloading and progress stands at 1.0 from the
    // start. The load itself has not run yet; only the pump brings the loaded state.
    EXPECT_EQ(store.state(TTSEngineKind::supertonic), TTSModelState::downloading(1.0));
    pump();
    EXPECT_EQ(store.state(TTSEngineKind::supertonic), TTSModelState::loaded());
    EXPECT_TRUE(log.containsLine("알림 음성 모델 supertonic 올림 0.0초"));

    // A failing Qwen3-TTS load: the error is its state until the next load.
    EXPECT_EQ(store.state(TTSEngineKind::qwen3tts), TTSModelState::notOnDisk());
    store.ensureLoaded(TTSEngineKind::qwen3tts);
    // With nothing on disk the progress starts at 0.0 instead.
    EXPECT_EQ(store.state(TTSEngineKind::qwen3tts), TTSModelState::downloading(0.0));
    pump();
    EXPECT_EQ(store.state(TTSEngineKind::qwen3tts), TTSModelState::failed("model download is not available on this host"));
    EXPECT_TRUE(log.containsLine("알림 음성 모델 qwen3tts 실패: model download is not available on this host"));

    // The next load clears the error and shows progress again.
    qwen3Runtime->setDownload([](const std::string&, const std::filesystem::path& folder) {
        // The scripted download fills the folder and returns an empty optional, which means that
        // no error occurred.
        writeQwen3Repo(folder);
        return std::optional<platform::SpeechRuntimeError>();
    });
    store.ensureLoaded(TTSEngineKind::qwen3tts);
    // Only the phase matters here: it shows that the old error no longer hides the new load.
    EXPECT_EQ(store.state(TTSEngineKind::qwen3tts).phase, Phase::downloading);
    pump();
    EXPECT_EQ(store.state(TTSEngineKind::qwen3tts), TTSModelState::loaded());
    // This wording says that the model was fetched and then loaded; the Supertonic line above, for
    // files already on disk, speaks of loading alone.
    EXPECT_TRUE(log.containsLine("알림 음성 모델 qwen3tts 받고 올림 0.0초"));
    EXPECT_TRUE(TTSModelStore::qwen3Complete());
}

TEST_F(TTSModelStoreTest, EnsureLoadedStartsOneLoadAndNothingOnceLoaded) {
    writeSupertonic(supertonicDir());
    store.ensureLoaded(TTSEngineKind::supertonic);
    // The first load is still waiting in its queue, so the second call has to notice it and not
    // add another.
    store.ensureLoaded(TTSEngineKind::supertonic);
    pump();
    EXPECT_EQ(supertonicRuntime->loadCalls().size(), 1u);
    // Both counts are taken after the load has settled, so anything added later comes from the
    // third call.
    const int before = changes;
    const auto linesBefore = log.lines().size();
    store.ensureLoaded(TTSEngineKind::supertonic);
    pump();
    EXPECT_EQ(supertonicRuntime->loadCalls().size(), 1u);
    EXPECT_EQ(changes, before);
    EXPECT_EQ(log.lines().size(), linesBefore);
}

TEST_F(TTSModelStoreTest, ProgressIsClampedAndReported) {
    std::vector<TTSModelState> seen;
    // Records the state at the moment of each report, which replaces the counter of the fixture
    // for this test.
    store.onChange = [&] { seen.push_back(store.state(TTSEngineKind::supertonic)); };
    supertonicRuntime->setDownload([](const std::string&, const std::filesystem::path& folder) {
        writeSupertonic(folder);
        return std::optional<platform::SpeechRuntimeError>();
    });
    store.ensureLoaded(TTSEngineKind::supertonic);
    pump();
    // At least four reports are needed for the start, the steps between and the end. The exact
    // number is left open.
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen.front(), TTSModelState::downloading(0.0));
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), TTSModelState::downloading(0.5)) != seen.end());
    EXPECT_EQ(seen.back(), TTSModelState::loaded());
}

TEST_F(TTSModelStoreTest, BrokenConfigEndsInFailedNeverStuckLoading) {
    // All the files are present, so the store sees a model on disk and starts a normal load; the
    // damage shows only when the config is read.
    writeSupertonic(supertonicDir(), "{ this is not json");
    store.ensureLoaded(TTSEngineKind::supertonic);
    pump();
    const TTSModelState state = store.state(TTSEngineKind::supertonic);
    EXPECT_EQ(state.phase, Phase::failed);
    // The message is searched for a fragment, because the rest of the text may carry details of
    // the failure.
    EXPECT_NE(state.message.find("Supertonic config unreadable"), std::string::npos);
    EXPECT_EQ(log.linesStartingWith("알림 음성 모델 supertonic 실패: ").size(), 1u);
}

TEST_F(TTSModelStoreTest, CancelThenEnsureLoadedKeepsTheNewLoad) {
    writeSupertonic(supertonicDir());
    // Stays empty unless the hook really reaches the second load, which is asserted before the
    // value is used.
    std::optional<TTSModelState> whileSecondLoadRuns;
    int loads = 0;
    supertonicRuntime->setLoadHook([&](const platform::SupertonicLoadRequest&) {
        // The cancelled load still reaches the runtime and is counted as number one; only the
        // second is of interest.
        if (++loads != 2) return;
        // The main queue runs while the new load is still in the component: the cancelled
        // load's finish arrives now and must not end the new one.
        platform::DispatchRuntime::pumpUntilIdle();
        whileSecondLoadRuns = store.state(TTSEngineKind::supertonic);
    });
    store.ensureLoaded(TTSEngineKind::supertonic);
    store.cancel(TTSEngineKind::supertonic);
    EXPECT_TRUE(log.containsLine("알림 음성 모델 supertonic 받기 취소"));
    // Cancelling takes effect at once, before the queued load has run: the files are still there,
    // so the state falls back to on disk.
    EXPECT_EQ(store.state(TTSEngineKind::supertonic), TTSModelState::onDisk());
    store.ensureLoaded(TTSEngineKind::supertonic);
    pump();
    ASSERT_TRUE(whileSecondLoadRuns.has_value());
    // The late end of the first load arrived during the second one. Had the store matched it by
    // model kind alone, the progress would have been cleared here.
    EXPECT_EQ(*whileSecondLoadRuns, TTSModelState::downloading(1.0));
    EXPECT_EQ(store.state(TTSEngineKind::supertonic), TTSModelState::loaded());
    EXPECT_EQ(loads, 2);
}

TEST_F(TTSModelStoreTest, CancelledLoadThatFinishesLateLeavesNothingLoaded) {
    writeSupertonic(supertonicDir());
    supertonicRuntime->setLoadHook([this](const platform::SupertonicLoadRequest&) {
        // Called from inside the runtime's load, so the runtime goes on to finish a load that the
        // store has already given up.
        store.cancel(TTSEngineKind::supertonic);  // the user cancels while the model loads
    });
    store.ensureLoaded(TTSEngineKind::supertonic);
    pump();
    EXPECT_EQ(store.state(TTSEngineKind::supertonic), TTSModelState::onDisk());
    // The state alone would not show a model kept in memory by mistake, so the engine is asked
    // directly.
    EXPECT_FALSE(store.engine(TTSEngineKind::supertonic)->isLoaded());
    EXPECT_TRUE(log.linesStartingWith("알림 음성 모델 supertonic 실패").empty());
    EXPECT_TRUE(log.linesStartingWith("알림 음성 모델 supertonic 올림").empty());
}

TEST_F(TTSModelStoreTest, CancelWithoutALoadDoesNothing) {
    const int before = changes;
    store.cancel(TTSEngineKind::qwen3tts);
    // Pumped so that a report posted to the queue would be counted before the comparison.
    pump();
    EXPECT_EQ(changes, before);
    EXPECT_FALSE(log.contains("받기 취소"));
}

TEST_F(TTSModelStoreTest, DiscoveredModelCountsAsOnDiskAndIsAdoptedOnLoad) {
    const TTSFoundModel found = hubSupertonic();
    discover({{found}, {}});
    EXPECT_TRUE(store.isAdopted(TTSEngineKind::supertonic));
    // The store's own folder is still empty. The state below says on disk only because a scan
    // found the model in the hub.
    EXPECT_FALSE(TTSModelStore::onDisk(TTSEngineKind::supertonic));
    EXPECT_EQ(store.state(TTSEngineKind::supertonic), TTSModelState::onDisk());

    store.ensureLoaded(TTSEngineKind::supertonic);
    // Linking happens inside ensureLoaded itself, so this line is there before any queued work has
    // run.
    EXPECT_TRUE(log.containsLine("알림 음성 모델 supertonic: 허브 캐시에서 들임"));
    EXPECT_EQ(store.state(TTSEngineKind::supertonic), TTSModelState::downloading(1.0));
    pump();
    EXPECT_EQ(store.state(TTSEngineKind::supertonic), TTSModelState::loaded());
    EXPECT_TRUE(log.containsLine("알림 음성 모델 supertonic 올림 0.0초"));

    // Every entry is a link that resolves to the hub's own file.
    const auto link = supertonicDir() / "tts.json";
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // The link holds the fully resolved path, hence the canonical form on the right: a temporary
    // folder may itself lie behind a link.
    EXPECT_EQ(std::filesystem::read_symlink(link), std::filesystem::canonical(found.snapshot / "tts.json"));
}

TEST_F(TTSModelStoreTest, DiscoveredQwen3IsLinkedWithItsTokenizerAndLoadsOffline) {
    const auto model = hubSnapshot(hub, "models--org--qwen3");
    const auto tokenizer = hubSnapshot(hub, "models--Qwen--Qwen3-TTS-Tokenizer-12Hz");
    writeQwen3Repo(model);
    writeQwen3Repo(tokenizer, "{}");
    discover({{{TTSEngineKind::qwen3tts, "org/qwen3", model, tokenizer}}, {}});
    EXPECT_EQ(store.state(TTSEngineKind::qwen3tts), TTSModelState::onDisk());
    store.ensureLoaded(TTSEngineKind::qwen3tts);
    // Both folders are complete before the pump, which is what lets the load below go offline.
    EXPECT_TRUE(TTSModelStore::qwen3Complete());
    EXPECT_TRUE(std::filesystem::is_symlink(tokenizerDir() / "model.safetensors"));
    pump();
    EXPECT_EQ(store.state(TTSEngineKind::qwen3tts), TTSModelState::loaded());
    ASSERT_EQ(qwen3Runtime->loadCalls().size(), 1u);
    EXPECT_TRUE(qwen3Runtime->loadCalls().front().offline);
}

TEST_F(TTSModelStoreTest, AdoptionKeepsExistingEntriesAndResolvesHubLinks) {
    // The hub stores blobs and links snapshot entries to them.
    const auto snapshot = hubSnapshot(hub, "models--someone--supertonic-copy");
    // The files sit outside the snapshot, and the loop below fills the snapshot with links to
    // them. Adoption must then follow two steps: from the snapshot entry to the stored file.
    writeSupertonic(hub / "models--someone--supertonic-copy" / "blobs-src");
    for (const auto& entry : std::filesystem::directory_iterator(hub / "models--someone--supertonic-copy" / "blobs-src")) {
        std::filesystem::create_symlink(entry.path(), snapshot / entry.path().filename());
    }
    // The user's folder already holds its own tts.json with different content, so an overwrite or
    // a replacement by a link would be seen.
    testing::writeText(supertonicDir() / "tts.json", R"({"mine": true})");
    TTSModelStore::adopt({TTSEngineKind::supertonic, "someone/supertonic-copy", snapshot, std::nullopt});
    EXPECT_FALSE(std::filesystem::is_symlink(supertonicDir() / "tts.json"));
    EXPECT_EQ(testing::readText(supertonicDir() / "tts.json"), R"({"mine": true})");
    const auto link = supertonicDir() / "Vocoder.mlpackage";
    ASSERT_TRUE(std::filesystem::is_symlink(link));
    // The link must point past the snapshot entry to the stored file, not to another link.
    EXPECT_EQ(std::filesystem::read_symlink(link),
              std::filesystem::canonical(hub / "models--someone--supertonic-copy" / "blobs-src" / "Vocoder.mlpackage"));
    // One own file and the linked rest together make a complete model.
    EXPECT_TRUE(TTSModelStore::onDisk(TTSEngineKind::supertonic));
}

TEST_F(TTSModelStoreTest, DiskBytesCountAllocatedBlocksAndSkipLinks) {
    writeSupertonic(supertonicDir());
    const std::int64_t small = TTSModelStore::diskBytes(TTSEngineKind::supertonic);
    EXPECT_GT(small, 0);
    // Allocated space is counted in blocks of 512 bytes, so the sum is a multiple of that.
    EXPECT_EQ(small % 512, 0);

    // A sparse 64 MB file allocates (almost) nothing.
    {
        const int fd = ::open((supertonicDir() / "sparse.bin").c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        // This sets the length to 64 MiB without writing data. A count based on file length would
        // grow by all of it and fail the next check, which allows for 1 MiB of file system
        // overhead.
        ASSERT_EQ(::ftruncate(fd, 64 * 1024 * 1024), 0);
        ::close(fd);
    }
    EXPECT_LT(TTSModelStore::diskBytes(TTSEngineKind::supertonic), small + 1024 * 1024);

    // A large file behind a link counts nothing, and a linked folder is not descended into.
    testing::writeText(home() / "outside" / "big.bin", std::string(2 * 1024 * 1024, 'x'));
    // Taken again, because the sparse file may have added a few blocks.
    const std::int64_t before = TTSModelStore::diskBytes(TTSEngineKind::supertonic);
    std::filesystem::create_symlink(home() / "outside" / "big.bin", supertonicDir() / "big.bin");
    // Following this folder link would find the 2 MiB file a second time by another route.
    std::filesystem::create_directory_symlink(home() / "outside", supertonicDir() / "outside");
    EXPECT_EQ(TTSModelStore::diskBytes(TTSEngineKind::supertonic), before);
    EXPECT_EQ(TTSModelStore::diskBytes(TTSEngineKind::system), 0);
}

TEST_F(TTSModelStoreTest, DeletingAnAdoptedModelRemovesOnlyTheLinks) {
    const TTSFoundModel found = hubSupertonic();
    TTSModelStore::adopt(found);
    // A real file among the links gives the deletion something to free; links count as nothing.
    testing::writeText(supertonicDir() / "own.bin", std::string(100000, 'y'));
    const std::int64_t own = TTSModelStore::diskBytes(TTSEngineKind::supertonic);
    EXPECT_GT(own, 0);
    const std::int64_t freed = store.deleteModel(TTSEngineKind::supertonic);
    // The freed amount is what was measured before, so the linked hub files are not claimed as
    // freed space.
    EXPECT_EQ(freed, own);
    EXPECT_FALSE(std::filesystem::exists(supertonicDir()));
    EXPECT_TRUE(std::filesystem::exists(found.snapshot / "tts.json"));  // the hub copy is untouched
    EXPECT_EQ(log.linesStartingWith("알림 음성 모델 supertonic 지움(").size(), 1u);
    EXPECT_EQ(store.state(TTSEngineKind::supertonic), TTSModelState::notOnDisk());
}

TEST_F(TTSModelStoreTest, DeleteUnloadsCancelsAndClearsTheError) {
    writeSupertonic(supertonicDir());
    store.ensureLoaded(TTSEngineKind::supertonic);
    pump();
    ASSERT_EQ(store.state(TTSEngineKind::supertonic), TTSModelState::loaded());
    store.deleteModel(TTSEngineKind::supertonic);
    // Deleting the files is not enough: the loaded engine must let go of its model too, or it
    // would go on speaking with one that is no longer on disk.
    EXPECT_FALSE(store.engine(TTSEngineKind::supertonic)->isLoaded());
    EXPECT_EQ(store.state(TTSEngineKind::supertonic), TTSModelState::notOnDisk());

    store.ensureLoaded(TTSEngineKind::qwen3tts);
    pump();
    ASSERT_EQ(store.state(TTSEngineKind::qwen3tts).phase, Phase::failed);
    // There are no files to remove this time. What has to go is the stored error, which would
    // otherwise keep the state at failed.
    store.deleteModel(TTSEngineKind::qwen3tts);
    EXPECT_EQ(store.state(TTSEngineKind::qwen3tts), TTSModelState::notOnDisk());
}

TEST_F(TTSModelStoreTest, LoadedEngineSpeaksThroughTheStore) {
    writeSupertonic(supertonicDir());
    // Taken before the load and used again after it: the store loads into this same object, so a
    // caller may hold on to it.
    const auto engine = store.engine(TTSEngineKind::supertonic);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(std::get<TTSEngineError>(engine->synthesize("hi", "F1", "en")), TTSEngineError::notLoaded());
    store.ensureLoaded(TTSEngineKind::supertonic);
    pump();
    const auto spoken = engine->synthesize("hello", "F1", "en");
    ASSERT_TRUE(std::holds_alternative<TTSAudio>(spoken));
    const std::string wav = std::get<TTSAudio>(spoken).wavData();
    // Two bytes for each sample after the 44-byte header.
    EXPECT_EQ(wav.size(), 44 + 2 * std::get<TTSAudio>(spoken).pcm.size());
    EXPECT_GT(std::get<TTSAudio>(spoken).pcm.size(), 0u);
    // A route to the loaded model says so.
    const auto route = TTSRouter::route(TTSChoice::automatic(), "ko",
                                        [this](TTSEngineKind kind) { return store.state(kind); },
                                        TTSLanguageDefaults::table());
    // The automatic choice for Korean settles on Supertonic with voice F1, and the final true
    // reflects the loaded state that the store reported.
    EXPECT_EQ(route, TTSRoute::model(TTSEngineKind::supertonic, "F1", true));
}

TEST_F(TTSModelStoreTest, RescanWhileScanningChangesNothing) {
    int scans = 0;
    store.scanner = [&scans] {
        ++scans;
        return TTSDiscoveryResult{};
    };
    store.rescan();
    // The scan counts as running from the call on, although the scanner has not been pumped yet.
    // That is what makes the second rescan a no-op.
    EXPECT_TRUE(store.scanning());
    store.rescan();
    pump();
    EXPECT_EQ(scans, 1);
    EXPECT_FALSE(store.scanning());
    // The flag was cleared by the finished scan, so a new request is accepted again.
    store.rescan();
    pump();
    EXPECT_EQ(scans, 2);
}

TEST_F(TTSModelStoreTest, ChangesAreReportedOnTheMainQueue) {
    bool onMain = false;
    // Stores where the report ran. The value stays false if the callback has not run or ran on
    // another queue.
    store.onChange = [&onMain] { onMain = platform::DispatchQueue::main().isCurrent(); };
    store.rescan();  // called outside the main queue here: the report is posted
    EXPECT_FALSE(onMain);
    pump();
    EXPECT_TRUE(onMain);
}

TEST_F(TTSModelStoreTest, StoreGoneBeforeItsLoadEndsIsHarmless) {
    writeSupertonic(supertonicDir());
    {
        // Destroyed at the end of the block while its load is still queued, so the queued work
        // must not assume that the store is alive.
        TTSModelStore shortLived;
        shortLived.ensureLoaded(TTSEngineKind::supertonic);
    }
    pump();  // the load runs and its replies find the store gone
    // There is no state left to compare; getting here without a crash is the result.
    SUCCEED();
}

}  // namespace
}  // namespace qor
