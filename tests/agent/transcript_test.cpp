/*
 * Checks the reading of a JSON Lines transcript from its end, layer by layer. The reverse reader
 * hands out the lines last first, the parser decides which paths may be read and which entries
 * become messages, and the thread gathers those messages into pages of user turns, oldest first.
 * The tests write their own files into temporary folders, so they share no state. Two helpers
 * build valid lines for the thread tests, and a plain forward split serves as the reference for
 * the reader.
 */
#include "agent/reverse_line_reader.h"
#include "agent/transcript_parse.h"
#include "agent/transcript_thread.h"

#include "support/test_platform.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <random>

namespace qor {
namespace {

using testing::writeText;
using Role = TranscriptMessage::Role;

// Gathers lines until previousLine returns false. A file that cannot be opened gives the same
// empty list as an empty file, so a test of a refused open has to call open itself. The default
// cap of SIZE_MAX lets lines of any length through.
std::vector<std::string> readBackwards(const std::string& path, std::size_t chunk, std::size_t maxLine = SIZE_MAX) {
    auto reader = ReverseLineReader::open(path, chunk, maxLine);
    std::vector<std::string> lines;
    std::string line;
    while (reader && reader->previousLine(line)) lines.push_back(line);
    return lines;
}

// The simple reference for the reader: splits at line feeds, drops empty lines and reverses the
// order, so "a\n\nb" gives "b", "a". A carriage return is kept as part of its line.
std::vector<std::string> forwardSplit(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // After a trailing line feed start equals text.size(). substr still allows that position and
    // returns an empty line, which is dropped before the loop breaks.
    while (start <= text.size()) {
        const auto lf = text.find('\n', start);
        const std::string line = text.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
        if (!line.empty()) lines.push_back(line);
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    return {lines.rbegin(), lines.rend()};
}

TEST(ReverseLineReaderTest, MatchesAForwardSplitOnRandomFilesAroundItsChunkSize) {
    testing::TempDir dir;
    // A fixed seed repeats the same files on each run, so a failing round can be run again.
    std::mt19937 random(7);
    const std::size_t chunk = 64;
    for (int round = 0; round < 300; ++round) {
        // From 0 to 256 bytes: empty files, files within one chunk of 64 and files that span
        // several are all possible.
        const std::size_t size = std::uniform_int_distribution<std::size_t>(0, chunk * 4)(random);
        std::string text;
        for (std::size_t i = 0; i < size; ++i) {
            const int pick = std::uniform_int_distribution<int>(0, 9)(random);
            // One character in ten on average is a line feed and one a carriage return; 2 to 9
            // become 'c' to 'j'. Blank lines and line ends close to a chunk border therefore turn
            // up often.
            text += pick == 0 ? '\n' : pick == 1 ? '\r' : static_cast<char>('a' + pick);
        }
        const auto path = (dir / "f.jsonl").string();
        writeText(path, text);
        SCOPED_TRACE("round " + std::to_string(round) + " size " + std::to_string(size));
        ASSERT_EQ(readBackwards(path, chunk), forwardSplit(text));
        // With a cap, exactly the lines over it are gone, wherever they cross a chunk.
        for (const std::size_t cap : {std::size_t{3}, std::size_t{40}, chunk * 2}) {
            SCOPED_TRACE("cap " + std::to_string(cap));
            std::vector<std::string> kept;
            for (const std::string& line : forwardSplit(text)) {
                // The length counts without the line feed, and a line exactly at the cap stays:
                // with cap 3, "cde" is kept and "cdef" is gone. The largest cap, 128, is twice the
                // chunk, so a permitted line can still cross a chunk border.
                if (line.size() <= cap) kept.push_back(line);
            }
            ASSERT_EQ(readBackwards(path, chunk, cap), kept);
        }
    }
}

TEST(ReverseLineReaderTest, EdgeFiles) {
    testing::TempDir dir;
    struct Case { const char* name; std::string text; std::vector<std::string> expected; };
    // Longer than the chunk of 262,144 bytes used below, so this line has to be put together from
    // more than one read.
    const std::string big(300'000, 'x');
    const Case cases[] = {
        {"no trailing line feed", "a\nb", {"b", "a"}},
        {"blank lines between", "a\n\n\nb\n\n", {"b", "a"}},
        {"one line larger than a chunk", "first\n" + big + "\nlast", {"last", big, "first"}},
        {"carriage return stays", "a\r\nb\r\n", {"b\r", "a\r"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(dir / "t.jsonl", c.text);
        EXPECT_EQ(readBackwards((dir / "t.jsonl").string(), 262'144), c.expected);
    }
    // A missing file and a folder are both refused at open with null, not with a reader that
    // yields no lines.
    EXPECT_EQ(ReverseLineReader::open((dir / "missing").string(), 16), nullptr);
    EXPECT_EQ(ReverseLineReader::open(dir.path().string(), 16), nullptr);
}

TEST(TranscriptParseTest, OnlyTranscriptsInsideTheProjectsFolderAreRead) {
    testing::TempDir home;
    const std::string h = home.path().string();
    writeText(home / ".claude/projects/p/s.jsonl", "{}\n");
    writeText(home / ".claude/projects/p/s.json", "{}\n");
    // Has the right suffix but is a folder, so a check of the name alone would let it through.
    std::filesystem::create_directories(home / ".claude/projects/p/dir.jsonl");
    writeText(home / "elsewhere/x.jsonl", "{}\n");
    writeText(home / "real/y.jsonl", "{}\n");
    // Both links lie under the projects folder while their targets lie outside it. The targets
    // exist, so a refusal cannot come from a missing file.
    std::filesystem::create_symlink(home / "real", home / ".claude/projects/linked");
    std::filesystem::create_symlink(home / "elsewhere/x.jsonl", home / ".claude/projects/p/escape.jsonl");
    testing::TempDir other;
    // The opposite case: a path whose text starts outside the home but resolves into its projects
    // folder. It is accepted, which shows that the resolved place decides and not the spelling.
    std::filesystem::create_symlink(home.path(), other / "homelink");
    // The accepted result is the resolved path, so the expectation is resolved too; the temporary
    // folder may itself be reached through a link.
    const std::string resolvedInside = std::filesystem::canonical(home / ".claude/projects/p/s.jsonl").string();
    struct Case { const char* name; std::optional<std::string> path; std::optional<std::string> expected; };
    const Case cases[] = {
        {"tilde path", std::string("~/.claude/projects/p/s.jsonl"), resolvedInside},
        {"reached through a link from elsewhere", (other / "homelink/.claude/projects/p/s.jsonl").string(), resolvedInside},
        {"dot-dot leaves the folder", h + "/.claude/projects/p/../../../elsewhere/x.jsonl", std::nullopt},
        {"json, not jsonl", h + "/.claude/projects/p/s.json", std::nullopt},
        {"a folder named like a transcript", h + "/.claude/projects/p/dir.jsonl", std::nullopt},
        {"relative", std::string(".claude/projects/p/s.jsonl"), std::nullopt},
        {"empty", std::string(), std::nullopt},
        {"missing", std::nullopt, std::nullopt},
        {"a link out of the folder", h + "/.claude/projects/p/escape.jsonl", std::nullopt},
        {"a folder link into the projects folder resolves elsewhere", h + "/.claude/projects/linked/y.jsonl", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TranscriptParse::allowedPath(c.path, h), c.expected);
    }
}

TEST(TranscriptParseTest, EntriesBecomeMessages) {
    struct Case { const char* name; const char* entry; std::optional<TranscriptMessage> expected; };
    // Text items of an assistant are joined with a blank line, those of a user with a single line
    // feed. An isMeta entry gives no message unless it is stop hook feedback, which loses its
    // heading. From the attachment's three strings the two spoken ones survive without their
    // wrapping, giving "use tabs\nand tests".
    const Case cases[] = {
        {"assistant text items", R"({"type":"assistant","message":{"content":[{"type":"text","text":"one"},{"type":"tool_use"},{"type":"text","text":"two"}]}})",
         TranscriptMessage{Role::assistant, "one\n\ntwo"}},
        {"synthetic assistant", R"({"type":"assistant","message":{"model":"<synthetic>","content":[{"type":"text","text":"x"}]}})", std::nullopt},
        {"assistant string content", R"({"type":"assistant","message":{"content":"x"}})", std::nullopt},
        {"user string", R"({"type":"user","message":{"content":"hello <b>"}})", TranscriptMessage{Role::user, "hello <b>"}},
        {"sidechain", R"({"type":"user","isSidechain":true,"message":{"content":"x"}})", std::nullopt},
        {"tool result only", R"({"type":"user","message":{"content":[{"type":"tool_result","content":"x"}]}})", std::nullopt},
        {"command wrapper", R"({"type":"user","message":{"content":"<command-name>/clear</command-name>"}})", std::nullopt},
        {"interrupted", R"({"type":"user","message":{"content":"[Request interrupted by user]"}})", std::nullopt},
        {"only a reminder", R"({"type":"user","message":{"content":"<system-reminder>a\nb</system-reminder>"}})", std::nullopt},
        {"reminder removed", R"({"type":"user","message":{"content":"fix it<system-reminder>z</system-reminder>"}})", TranscriptMessage{Role::user, "fix it"}},
        {"stop hook feedback", R"({"type":"user","isMeta":true,"message":{"content":"Stop hook feedback:\nkeep going"}})", TranscriptMessage{Role::user, "keep going"}},
        {"other meta", R"({"type":"user","isMeta":true,"message":{"content":"Caveat: x"}})", std::nullopt},
        {"meta array", R"({"type":"user","isMeta":true,"message":{"content":[{"type":"text","text":"x"}]}})", std::nullopt},
        {"compact summary", R"({"type":"user","isCompactSummary":true,"message":{"content":"x"}})", std::nullopt},
        {"transcript only", R"({"type":"user","isVisibleInTranscriptOnly":true,"message":{"content":"x"}})", std::nullopt},
        {"non-human origin", R"({"type":"user","origin":{"kind":"agent"},"message":{"content":"x"}})", std::nullopt},
        {"human origin", R"({"type":"user","origin":{"kind":"human"},"message":{"content":"x"}})", TranscriptMessage{Role::user, "x"}},
        {"user text items", R"({"type":"user","message":{"content":[{"type":"text","text":"a"},{"type":"text","text":"b"}]}})", TranscriptMessage{Role::user, "a\nb"}},
        {"spoken addition in an attachment",
         R"({"type":"attachment","attachment":{"type":"hook_additional_context","content":["사용자가 음성으로 덧붙임(User added by voice, in order):\nuse tabs\n— 사용자의 추가 지시다. 지금 작업에 반영하라(Apply this to the current work).","unrelated","[사용자가 작업 중 음성으로 덧붙인 말 / User added by voice while you work, in order]\nand tests"]}})",
         TranscriptMessage{Role::user, "use tabs\nand tests"}},
        {"attachment of another kind", R"({"type":"attachment","attachment":{"type":"other","content":["x"]}})", std::nullopt},
        {"other entry type", R"({"type":"summary","message":{"content":"x"}})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto entry = nlohmann::json::parse(c.entry);
        EXPECT_EQ(TranscriptParse::message(entry), c.expected);
    }
}

// One transcript line with plain string content. dump escapes line feeds inside the text, so the
// entry stays on one line and the added one ends it.
std::string userLine(const std::string& text) {
    return nlohmann::json{{"type", "user"}, {"message", {{"content", text}}}}.dump() + "\n";
}
// The content is an array holding one text item, because an assistant entry with plain string
// content gives no message.
std::string assistantLine(const std::string& text) {
    return nlohmann::json{{"type", "assistant"}, {"message", {{"content", {{{"type", "text"}, {"text", text}}}}}}}.dump() + "\n";
}

TEST(TranscriptThreadTest, LoadsPagesOfUserTurnsFromTheEnd) {
    testing::TempDir dir;
    std::string text;
    for (int i = 1; i <= 5; ++i) text += userLine("q" + std::to_string(i)) + assistantLine("a" + std::to_string(i));
    // A second assistant entry in the same turn: it is merged into the answer before it, as
    // "a5\n\na5 more", and does not become a message of its own.
    text += assistantLine("a5 more");
    text += "{\"type\":\"progress\",\"data\":\"x\"}\n";
    text += "{\"type\":\"user\", torn";  // a line the CLI was still writing
    writeText(dir / "s.jsonl", text);
    auto thread = TranscriptThread::open((dir / "s.jsonl").string());
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(thread->beginLoad());
    // The argument counts user turns, not messages: 2 gives q4 and q5 with their answers, four
    // messages. The progress entry and the torn line at the end add nothing and use up no turn.
    const auto page = thread->loadOlder(2);
    thread->endLoad();
    EXPECT_EQ(page, (std::vector<TranscriptMessage>{{Role::user, "q4"}, {Role::assistant, "a4"}, {Role::user, "q5"},
                                                    {Role::assistant, "a5\n\na5 more"}}));
    EXPECT_TRUE(thread->hasMore());
    ASSERT_TRUE(thread->beginLoad());
    const auto rest = thread->loadOlder(20);
    thread->endLoad();
    // Loading goes on where the first page stopped. Three turns are left, q1 to q3 with one answer
    // each, so asking for 20 gives 6 messages.
    EXPECT_EQ(rest.size(), 6u);
    EXPECT_EQ(rest.front(), (TranscriptMessage{Role::user, "q1"}));
    EXPECT_FALSE(thread->hasMore());
    // With nothing older left beginLoad refuses, so there is no load here for endLoad to close.
    EXPECT_FALSE(thread->beginLoad());
}

TEST(TranscriptThreadTest, HugeToolResultsAndInvalidLinesAreSkipped) {
    testing::TempDir dir;
    const std::string hugeTool = nlohmann::json{{"type", "user"},
                                                {"message", {{"content", {{{"type", "tool_result"}, {"content", std::string(250'000, 'z')}}}}}}}.dump();
    // The bytes ff fe are not valid UTF-8, so that line cannot be parsed as JSON. It must be
    // passed over without ending the load, or the question before it would be lost.
    writeText(dir / "s.jsonl", userLine("question") + hugeTool + "\n" + "\xff\xfe{\"type\":\"user\"}\n" + assistantLine("done"));
    auto thread = TranscriptThread::open((dir / "s.jsonl").string());
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->loadOlder(20), (std::vector<TranscriptMessage>{{Role::user, "question"}, {Role::assistant, "done"}}));
    EXPECT_EQ(TranscriptThread::open((dir / "none.jsonl").string()), nullptr);
}

TEST(TranscriptThreadTest, ALineOverTheCapIsSkippedWhateverItHolds) {
    testing::TempDir dir;
    // A pasted image: a user line of several megabytes that is no tool result.
    const std::string pasted = nlohmann::json{{"type", "user"},
                                              {"message", {{"content", {{{"type", "image"}, {"source", std::string(TranscriptThread::kMaxLineBytes, 'i')}}}}}}}.dump();
    // The image data alone is kMaxLineBytes long, so with the JSON around it the line exceeds the
    // cap. The messages on both sides must still be found.
    writeText(dir / "s.jsonl", userLine("before") + pasted + "\n" + assistantLine("after"));
    auto thread = TranscriptThread::open((dir / "s.jsonl").string());
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->loadOlder(20), (std::vector<TranscriptMessage>{{Role::user, "before"}, {Role::assistant, "after"}}));
}

TEST(TranscriptThreadTest, AFifoInPlaceOfTheTranscriptIsRefusedAtOnce) {
    testing::TempDir dir;
    const std::string path = (dir / "s.jsonl").string();
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // A plain read-only open of a FIFO blocks until a writer comes, so the call runs on its own
    // thread and the wait has a limit. The future is destroyed before path and waits for its task,
    // which keeps the captured reference valid.
    auto opening = std::async(std::launch::async, [&] { return TranscriptThread::open(path) == nullptr; });
    if (opening.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Release the blocked open so the test can end, then fail.
        const int writer = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
        // The read-write descriptor above acts as the missing writer and stays open until get
        // returns. Without it the future's destructor would wait for the blocked thread and the
        // test would hang.
        ADD_FAILURE() << "opening a FIFO waited for a writer";
        (void)opening.get();
        ::close(writer);
        return;
    }
    EXPECT_TRUE(opening.get());
}

}  // namespace
}  // namespace qor
