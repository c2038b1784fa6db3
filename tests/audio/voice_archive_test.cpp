#include "audio/voice_archive.h"

#include "audio_test_support.h"
#include "platform/clock/clock.h"
#include "platform/text/date_format.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace qor {
namespace {

using testing::AudioTest;

unsigned modeOf(const std::filesystem::path& p) {
    struct stat info {};
    ::stat(p.c_str(), &info);
    return info.st_mode & 0777;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class VoiceArchiveTest : public AudioTest {
protected:
    VoiceArchiveTest() { platform::DateFormat::setLocalTimeZoneForTesting("Asia/Seoul"); }
    ~VoiceArchiveTest() override {
        VoiceArchive::setManifestWriteForTesting(nullptr);
        platform::DateFormat::setLocalTimeZoneForTesting("");
    }
    std::filesystem::path base = home() / "archive";
    std::filesystem::path day = base / "2025-03-07";  // 14:05:09 UTC is 23:05:09 in Seoul
};

TEST_F(VoiceArchiveTest, FirstUtteranceCreatesTheDayFolderTheWavAndOneManifestLine) {
    const auto wav = VoiceArchive::writeNow(std::vector<float>(16800, 0.25f), "a/b \"q\"\n두 줄", "dictation", "qwen3",
                                            "Velmora/Fast-0.6B", base);
    ASSERT_TRUE(wav.has_value());
    EXPECT_EQ(wav->parent_path(), day);
    EXPECT_TRUE(std::regex_match(wav->filename().string(), std::regex(R"(utt-230509_000-\d+\.wav)"))) << *wav;
    EXPECT_EQ(std::filesystem::file_size(*wav), 44u + 2 * 16800);

    const std::string manifest = testing::readText(day / "manifest.jsonl");
    const std::vector<std::string> all = lines(manifest);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(manifest.back(), '\n');
    EXPECT_EQ(all[0], R"({"durSec":1.1,"engine":"qwen3","file":")" + wav->filename().string() +
                          R"(","kind":"dictation","model":"Velmora/Fast-0.6B","text":"a/b \"q\"\n두 줄","ts":"2025-03-07T14:05:09Z"})");

    // The archive holds the user's voice and words.
    EXPECT_EQ(modeOf(base), 0700u);
    EXPECT_EQ(modeOf(day), 0700u);
    EXPECT_EQ(modeOf(*wav), 0600u);
    EXPECT_EQ(modeOf(day / "manifest.jsonl"), 0600u);
}

TEST_F(VoiceArchiveTest, TwoUtterancesInOneMillisecondGetDifferentNames) {
    const auto first = VoiceArchive::writeNow({0.1f}, "one", "dictation", "qwen3", "m", base);
    const auto second = VoiceArchive::writeNow({0.1f}, "two", "dictation", "qwen3", "m", base);
    ASSERT_TRUE(first && second);
    const auto counter = [](const std::filesystem::path& p) {
        const std::string stem = p.stem().string();
        return std::stol(stem.substr(stem.rfind('-') + 1));
    };
    EXPECT_EQ(counter(*second), counter(*first) + 1);
    EXPECT_EQ(lines(testing::readText(day / "manifest.jsonl")).size(), 2u);
}

TEST_F(VoiceArchiveTest, JustAfterLocalMidnightGoesToTheNewDay) {
    // 2025-03-07T15:00:00.123Z is 00:00:00.123 on the 8th in Seoul.
    platform.clock().setWallTime(platform::WallTime(std::chrono::milliseconds(1'741'359'600'123)));
    const auto wav = VoiceArchive::writeNow({0.1f}, "자정", "dictation", "qwen3", "m", base);
    ASSERT_TRUE(wav.has_value());
    EXPECT_EQ(wav->parent_path(), base / "2025-03-08");
    EXPECT_TRUE(wav->filename().string().starts_with("utt-000000_123-"));
    const auto entry = nlohmann::json::parse(testing::readText(base / "2025-03-08" / "manifest.jsonl"));
    EXPECT_EQ(entry["ts"], "2025-03-07T15:00:00Z");
}

TEST_F(VoiceArchiveTest, DurationRoundsToTenthsWithHalvesAwayFromZero) {
    struct Case { std::size_t samples; double seconds; };
    const Case cases[] = {{16800, 1.1}, {800, 0.1}, {799, 0.0}, {24000, 1.5}, {1599, 0.1}, {1, 0.0}, {2400, 0.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        EXPECT_DOUBLE_EQ(VoiceArchive::durationSec(c.samples), c.seconds);
    }
}

TEST_F(VoiceArchiveTest, AManifestThatCannotBeWrittenRollsTheWavBack) {
    std::filesystem::create_directories(day / "manifest.jsonl");  // cannot be opened for writing, even by root
    EXPECT_EQ(VoiceArchive::writeNow({0.1f}, "x", "dictation", "qwen3", "m", base), std::nullopt);
    EXPECT_TRUE(log.contains("음성 아카이브 매니페스트 기록 실패 — WAV 롤백: ")) << log.text();
    for (const auto& entry : std::filesystem::directory_iterator(day))
        EXPECT_NE(entry.path().extension(), ".wav") << "no WAV without a manifest line";
}

TEST_F(VoiceArchiveTest, AManifestThatIsALinkIsLeftAsItIsAndTheWavRolledBack) {
    // Another user's file with an unfinished last line, planted as this day's manifest.
    const testing::TempDir elsewhere;
    const auto theirs = elsewhere / "theirs.txt";
    const std::string theirText = "their line\ntheir unfinished line";
    testing::writeText(theirs, theirText);
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(theirs.c_str(), 0644), 0);
    std::filesystem::create_directories(day);
    std::filesystem::create_symlink(theirs, day / "manifest.jsonl");
    EXPECT_EQ(VoiceArchive::writeNow({0.1f}, "x", "dictation", "qwen3", "m", base), std::nullopt);
    EXPECT_EQ(log.linesStartingWith("음성 아카이브 매니페스트 기록 실패 — WAV 롤백: refused").size(), 1u) << log.text();
    EXPECT_EQ(testing::readText(theirs), theirText) << "their last line is not cut";
    EXPECT_EQ(modeOf(theirs), 0644u) << "nor their file's mode changed";
    for (const auto& entry : std::filesystem::directory_iterator(day))
        EXPECT_NE(entry.path().extension(), ".wav") << "no WAV without a manifest line";
}

long failHalfway(int fd, const void* data, unsigned long size) {
    static bool wroteHalf = false;
    if (!wroteHalf) {
        wroteHalf = true;
        return static_cast<long>(::write(fd, data, size / 2));
    }
    wroteHalf = false;
    errno = ENOSPC;
    return -1;
}

TEST_F(VoiceArchiveTest, AnAppendThatFailsPartWayLeavesNoFragmentForTheNextEntry) {
    ASSERT_TRUE(VoiceArchive::writeNow({0.1f}, "first", "dictation", "qwen3", "m", base));
    const std::string before = testing::readText(day / "manifest.jsonl");

    VoiceArchive::setManifestWriteForTesting(&failHalfway);
    EXPECT_EQ(VoiceArchive::writeNow({0.1f}, "lost", "dictation", "qwen3", "m", base), std::nullopt);
    EXPECT_EQ(testing::readText(day / "manifest.jsonl"), before) << "the half-written line is truncated away";
    VoiceArchive::setManifestWriteForTesting(nullptr);

    ASSERT_TRUE(VoiceArchive::writeNow({0.1f}, "third", "dictation", "qwen3", "m", base));
    const std::vector<std::string> all = lines(testing::readText(day / "manifest.jsonl"));
    ASSERT_EQ(all.size(), 2u);
    for (const std::string& line : all) EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << line;
    std::size_t wavs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(day)) wavs += entry.path().extension() == ".wav";
    EXPECT_EQ(wavs, 2u) << "every WAV has exactly one manifest line";
}

TEST_F(VoiceArchiveTest, AFragmentLeftByACrashIsNotGluedToTheNextEntry) {
    testing::writeText(day / "manifest.jsonl", R"({"durSec":0.1,"file":"utt-)");
    ASSERT_TRUE(VoiceArchive::writeNow({0.1f}, "next", "dictation", "qwen3", "m", base));
    // The cut record is taken back, so every line of the manifest is a whole record.
    const std::vector<std::string> all = lines(testing::readText(day / "manifest.jsonl"));
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(all[0], nullptr, false)["text"], "next");
}

TEST_F(VoiceArchiveTest, ADayFolderThatCannotBeMadeIsLoggedAndNothingIsWritten) {
    testing::writeText(base, "a file where the folder should be");
    EXPECT_EQ(VoiceArchive::writeNow({0.1f}, "x", "dictation", "qwen3", "m", base), std::nullopt);
    EXPECT_TRUE(log.contains("음성 아카이브 저장 실패: ")) << log.text();
}

TEST_F(VoiceArchiveTest, SaveQueuesWritesInCallOrderAndSkipsEmptyAudio) {
    VoiceArchive::save({}, "empty", "dictation", "qwen3", "m", base);
    VoiceArchive::save({0.1f}, "one", "dictation", "qwen3", "m", base);
    VoiceArchive::save({0.2f}, "two", "command", "cloud", "whisper-1", base);
    EXPECT_FALSE(std::filesystem::exists(day)) << "nothing is written on the caller's thread";
    pump();
    const std::vector<std::string> all = lines(testing::readText(day / "manifest.jsonl"));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(all[0])["text"], "one");
    EXPECT_EQ(nlohmann::json::parse(all[1])["kind"], "command");
}

TEST_F(VoiceArchiveTest, DefaultsToTheDocumentsFolder) {
    EXPECT_EQ(VoiceArchive::defaultBaseDir(), home() / "Documents" / "벨모라녹음");
}

}  // namespace
}  // namespace qor
