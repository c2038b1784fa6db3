#include "platform/asr_runtime/model_hub_download.h"

#include "platform/hash/sha256.h"
#include "support/model_hub_stand_in.h"
#include "support/test_platform.h"
#include "support/whisper_model_writer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

namespace qor {
namespace {

namespace fs = std::filesystem;
using platform::HubFetchError;
using platform::HubFetchFailure;
using platform::HubFetchOptions;
namespace ModelHubDownload = platform::ModelHubDownload;
using testing::ModelHubStandIn;

constexpr const char* kRepo = "ggerganov/whisper.cpp";
constexpr const char* kFile = "ggml-tiny-test.bin";

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison. Binary mode keeps the bytes exactly as stored.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

/// Waits for `done` with a generous bound (a loaded machine), never a fixed time.
template <typename Predicate>
bool eventually(Predicate done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

class ModelHubDownloadTest : public testing::PlatformTest {
protected:
    ModelHubStandIn hub;
    const std::string bytes = testing::whisperModelBytes(testing::WhisperModelSpec{});
    fs::path root() { return home() / "hub-cache"; }
    platform::HubPlace place(bool offline = false) { return {root(), hub.endpoint(), offline}; }
    fs::path repoFolder() { return root() / "models--ggerganov--whisper.cpp"; }

    platform::HubFetchResult fetch(HubFetchOptions options = {}) {
        // A value of exactly 30.0 is taken to mean that the caller set no stall limit, and is
        // shortened to 5 seconds so that a silent server fails the test sooner. A test that really
        // wants 30 seconds has to call ModelHubDownload::fetch directly.
        if (options.stallTimeoutSec == 30.0) options.stallTimeoutSec = 5.0;
        return ModelHubDownload::fetch(place(), {kRepo, kFile}, options);
    }
    /// No blob, no part, no snapshot: what a failed fetch must leave.
    void expectNothingKept(const std::string& digest) {
        EXPECT_FALSE(fs::exists(repoFolder() / "blobs" / digest));
        EXPECT_FALSE(fs::exists(repoFolder() / "blobs" / (digest + ".incomplete")));
        EXPECT_FALSE(ModelHubDownload::cachedFile(root(), {kRepo, kFile}).has_value());
    }
};

TEST_F(ModelHubDownloadTest, FetchesIntoTheHubLayoutWithProgressThenServesTheCopyOffline) {
    const std::string digest = hub.put(kRepo, kFile, {bytes});
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    HubFetchOptions options;
    options.progress = [&](std::uint64_t received, std::uint64_t total) { progress.emplace_back(received, total); };
    const auto fetched = fetch(options);
    ASSERT_TRUE(std::holds_alternative<fs::path>(fetched)) << std::get<HubFetchFailure>(fetched).description;
    const fs::path path = std::get<fs::path>(fetched);

    EXPECT_EQ(path, repoFolder() / "snapshots" / ModelHubStandIn::kCommit / kFile);
    // The link is relative to the folder that holds it: from the commit's folder inside snapshots,
    // two steps up reach the repository folder, where blobs lies. The cache can thus be moved as a
    // whole without breaking the link.
    EXPECT_EQ(fs::read_symlink(path), fs::path("../../blobs") / digest);
    EXPECT_EQ(readAll(path), bytes);
    EXPECT_EQ(readAll(repoFolder() / "refs" / "main"), ModelHubStandIn::kCommit);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().first, bytes.size());
    EXPECT_EQ(progress.back().second, bytes.size());
    // Strictly greater: a report that repeats the previous count fails as well as one that goes
    // back.
    for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i].first, progress[i - 1].first);

    // Offline, the copy is found by the revision's commit; the hub is not asked.
    const std::size_t asked = hub.requests().size();
    const auto offline = ModelHubDownload::fetch(place(/*offline=*/true), {kRepo, kFile});
    ASSERT_TRUE(std::holds_alternative<fs::path>(offline));
    EXPECT_EQ(std::get<fs::path>(offline), path);
    EXPECT_EQ(hub.requests().size(), asked);

    // Online again, the checked copy in the cache is used without fetching the bytes again.
    ASSERT_TRUE(std::holds_alternative<fs::path>(fetch()));
    EXPECT_EQ(hub.count("GET"), 1u) << "only the first fetch downloaded";
}

// A connection that drops after it brought bytes is asked for the rest at once; one that
// brings nothing more ends the fetch, and the next fetch resumes what is there.
TEST_F(ModelHubDownloadTest, ResumesACutDownloadWithARangeRequest) {
    {
        const std::string other = bytes + "another file";  // a blob of its own
        const std::size_t third = other.size() / 3;
        // The values after the content are the fault to play: a cut after a third of the bytes,
        // and a last flag that limits the cut to one connection, so the rest can arrive within the
        // same fetch.
        hub.put(kRepo, "ggml-cut-once.bin", {other, third, std::string::npos, false, 0, {}, true});
        const auto once = ModelHubDownload::fetch(place(), {kRepo, "ggml-cut-once.bin"});
        ASSERT_TRUE(std::holds_alternative<fs::path>(once)) << std::get<HubFetchFailure>(once).description;
        EXPECT_EQ(readAll(std::get<fs::path>(once)), other);
        const auto requests = hub.requests();
        ASSERT_FALSE(requests.empty());
        // Byte offsets in a range count from 0, so the start equals the number of bytes already
        // held: after 100 bytes, numbers 0 to 99, the request reads `bytes=100-`.
        EXPECT_EQ(requests.back().range, "bytes=" + std::to_string(third) + "-");
    }

    const std::size_t half = bytes.size() / 2;
    // Without the one-time flag every connection is cut at the same point. A repeated request adds
    // nothing to the part, and the fetch gives up with the first half on disk.
    const std::string digest = hub.put(kRepo, kFile, {bytes, half});
    const auto cut = fetch();
    ASSERT_TRUE(std::holds_alternative<HubFetchFailure>(cut));
    EXPECT_EQ(std::get<HubFetchFailure>(cut).kind, HubFetchError::cut) << std::get<HubFetchFailure>(cut).description;
    const fs::path part = repoFolder() / "blobs" / (digest + ".incomplete");
    ASSERT_TRUE(fs::exists(part));
    EXPECT_EQ(fs::file_size(part), half);
    EXPECT_FALSE(ModelHubDownload::cachedFile(root(), {kRepo, kFile}).has_value()) << "a part is never used";

    // The published file keeps its digest and only loses the fault, so the second fetch looks for
    // the same part name and finds the half left behind.
    hub.change(digest, [](ModelHubStandIn::File& file) { file.cutAfter = std::string::npos; });
    const auto resumed = fetch();
    ASSERT_TRUE(std::holds_alternative<fs::path>(resumed)) << std::get<HubFetchFailure>(resumed).description;
    EXPECT_EQ(readAll(std::get<fs::path>(resumed)), bytes);
    EXPECT_FALSE(fs::exists(part));
    const auto requests = hub.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().range, "bytes=" + std::to_string(half) + "-");
}

TEST_F(ModelHubDownloadTest, BadAnswersFailWithOneLineAndLeaveNothingBrokenForTheNextFetch) {
    struct Case {
        const char* name;
        ModelHubStandIn::File file;
        bool published;
        HubFetchError kind;
        const char* says;
    };
    const Case cases[] = {
        {"the hub has no such file", {bytes}, false, HubFetchError::notFound, "HTTP 404"},
        {"the bytes are not the ones announced", {bytes, std::string::npos, std::string::npos, true}, true,
         HubFetchError::checksumMismatch, "does not match its SHA-256"},
        {"the server sends more than it announced", {bytes, std::string::npos, std::string::npos, false, 4096}, true,
         HubFetchError::tooLarge, "more than"},
        {"a redirect to plain http elsewhere", {bytes, std::string::npos, std::string::npos, false, 0, "http://192.0.2.7/blob"},
         true, HubFetchError::refused, "refused"},
        {"a server that stalls", {bytes, std::string::npos, bytes.size() / 3}, true, HubFetchError::cut, "stopped at"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round ended with a good copy in this cache. Left there, it could serve the
        // next fetch and hide the fault under test.
        fs::remove_all(root());
        ModelHubStandIn local;
        std::string digest = ModelHubStandIn::digestOf(bytes);
        if (c.published) digest = local.put(kRepo, kFile, c.file);
        HubFetchOptions options;
        // How long a silent server is given: short for the stall, which never ends by itself, and
        // generous for the others, whose server may be slow to answer on a busy machine.
        options.stallTimeoutSec = c.kind == HubFetchError::cut ? 1.0 : 60.0;
        const auto result = ModelHubDownload::fetch({root(), local.endpoint(), false}, {kRepo, kFile}, options);
        ASSERT_TRUE(std::holds_alternative<HubFetchFailure>(result));
        const HubFetchFailure& failure = std::get<HubFetchFailure>(result);
        EXPECT_EQ(failure.kind, c.kind) << failure.description;
        EXPECT_NE(failure.description.find(c.says), std::string::npos) << failure.description;
        EXPECT_EQ(failure.description.find('\n'), std::string::npos);
        // A cut download keeps its part for a later resume, so the stall is checked only for
        // having no usable file; expectNothingKept would object to the part.
        if (c.kind != HubFetchError::cut) {
            expectNothingKept(digest);
        } else {
            EXPECT_FALSE(ModelHubDownload::cachedFile(root(), {kRepo, kFile}).has_value());
        }
        local.release();
        // The same cache then takes a good copy.
        ModelHubStandIn good;
        good.put(kRepo, kFile, {bytes});
        const auto next = ModelHubDownload::fetch({root(), good.endpoint(), false}, {kRepo, kFile});
        ASSERT_TRUE(std::holds_alternative<fs::path>(next)) << std::get<HubFetchFailure>(next).description;
        EXPECT_EQ(readAll(std::get<fs::path>(next)), bytes);
    }
}

TEST_F(ModelHubDownloadTest, RefusesBeforeFetchingWhenTheDiskLacksTheRoom) {
    hub.put(kRepo, kFile, {bytes});
    HubFetchOptions options;
    options.freeBytes = [](const fs::path&) -> std::optional<std::uint64_t> { return 1'000'000; };
    const auto result = fetch(options);
    ASSERT_TRUE(std::holds_alternative<HubFetchFailure>(result));
    const HubFetchFailure& failure = std::get<HubFetchFailure>(result);
    EXPECT_EQ(failure.kind, HubFetchError::noRoom);
    // The file itself plus the 64 MB kept free, and what is free.
    EXPECT_NE(failure.description.find("needs 7"), std::string::npos) << failure.description;
    EXPECT_NE(failure.description.find("only 1 MB is free"), std::string::npos) << failure.description;
    // Only GET is ruled out: the hub may still have been asked with HEAD, but no content was
    // transferred.
    EXPECT_EQ(hub.count("GET"), 0u);
}

TEST_F(ModelHubDownloadTest, WithoutAHubOrACopyItSaysSo) {
    struct Case {
        const char* name;
        platform::HubPlace place;
        HubFetchError kind;
    };
    // The cache stays empty through all three cases, since the file is published only after the
    // loop. The offline case is given a hub that does answer, so its failure comes from the flag
    // and not from the network.
    const Case cases[] = {
        {"offline", {root(), hub.endpoint(), true}, HubFetchError::offlineNoCopy},
        {"nothing answers", {root(), "http://127.0.0.1:1", false}, HubFetchError::unreachable},
        {"a repository that would leave the cache", {root(), hub.endpoint(), false}, HubFetchError::badName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::HubFile file = c.kind == HubFetchError::badName ? platform::HubFile{"../escape", kFile}
                                                                         : platform::HubFile{kRepo, kFile};
        const auto result = ModelHubDownload::fetch(c.place, file);
        ASSERT_TRUE(std::holds_alternative<HubFetchFailure>(result));
        EXPECT_EQ(std::get<HubFetchFailure>(result).kind, c.kind) << std::get<HubFetchFailure>(result).description;
    }
    // A copy in the cache stands in for the hub that does not answer.
    hub.put(kRepo, kFile, {bytes});
    ASSERT_TRUE(std::holds_alternative<fs::path>(fetch()));
    const auto unreachable = ModelHubDownload::fetch({root(), "http://127.0.0.1:1", false}, {kRepo, kFile});
    EXPECT_TRUE(std::holds_alternative<fs::path>(unreachable));
}

// Another instance holds the blob's lock while it fetches: this one waits and then takes the
// file that instance fetched, without downloading it a second time.
TEST_F(ModelHubDownloadTest, TwoInstancesNeverFetchTheSameFileAtOnce) {
    const std::string digest = hub.put(kRepo, kFile, {bytes});
    const fs::path locks = root() / ".locks" / "models--ggerganov--whisper.cpp";
    fs::create_directories(locks);
    fs::create_directories(repoFolder() / "blobs");
    const int other = ::open((locks / (digest + ".lock")).c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(other, 0);
    // flock ties the lock to this open of the file, so a separate open conflicts with it even
    // inside one process. That lets a descriptor in the test stand for another instance.
    ASSERT_EQ(::flock(other, LOCK_EX), 0);

    // Starts as a failure so that a thread that never stores its result cannot pass. It is read
    // only after the join, which makes the thread's write visible here.
    platform::HubFetchResult result = HubFetchFailure{};
    std::thread fetching([&] { result = ModelHubDownload::fetch(place(), {kRepo, kFile}); });
    // A request at the hub proves that the fetch is under way before the blob appears. Otherwise
    // it could find the finished copy at once and never meet the lock.
    ASSERT_TRUE(eventually([&] { return hub.count("HEAD") + hub.count("GET") >= 1; }));
    // The other instance finishes its fetch, then lets go.
    {
        // The inner scope closes the stream, and with it writes out what is buffered, before the
        // lock is released; the waiting fetch must not find a blob cut short.
        std::ofstream blob(repoFolder() / "blobs" / digest, std::ios::binary);
        blob << bytes;
    }
    ::close(other);
    fetching.join();
    ASSERT_TRUE(std::holds_alternative<fs::path>(result)) << std::get<HubFetchFailure>(result).description;
    EXPECT_EQ(readAll(std::get<fs::path>(result)), bytes);
    // rfind with position 0 can match only at the start, so it gives 0 exactly for paths beginning
    // with /cdn/, where the content is served.
    for (const auto& request : hub.requests()) EXPECT_NE(request.path.rfind("/cdn/", 0), 0u) << "downloaded again";
}

}  // namespace
}  // namespace qor
