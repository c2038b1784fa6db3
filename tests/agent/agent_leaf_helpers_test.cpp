/*
 * Checks four small helpers in isolation: a gate that stays blocked while notices are spoken and
 * shortly after, a saved list of muted projects, the phrase built from a template, and the
 * recognition of a spoken call to Codex. The gate tests create a TestPlatform first and move time
 * with its advance(), so they need no sleeping. The mute tests place their files under that
 * platform's home folder. The phrase and prefix tests are plain tables from input to expected
 * text.
 */
#include "agent/agent_phrase.h"
#include "agent/agent_project_mute.h"
#include "agent/agent_voice_gate.h"
#include "agent/codex_prefix.h"

#include "support/log_capture.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

namespace qor {
namespace {

// The gate counts speakers: two begins and one end leave a count of 1, so it is still blocked
// after 5 seconds. After the last end it stays shut at 0.49 s and opens at exactly 0.50 s.
TEST(AgentVoiceGateTest, ClosedWhileSpeakingAndHalfASecondAfter) {
    testing::TestPlatform platform;
    AgentVoiceGate gate;
    EXPECT_FALSE(gate.isBlocked());
    gate.beginSpeaking();
    gate.beginSpeaking();
    gate.endSpeaking();
    platform.advance(5);
    EXPECT_TRUE(gate.isBlocked());  // the second notice still plays
    gate.endSpeaking();
    platform.advance(0.49);
    EXPECT_TRUE(gate.isBlocked());
    platform.advance(0.01);
    EXPECT_FALSE(gate.isBlocked());
    gate.endSpeaking();  // an extra end only moves the end time
    // The count stops at 0 rather than going to -1, which would let the next beginSpeaking() leave
    // the gate uncounted.
    EXPECT_EQ(gate.state().speakingCount, 0);
    EXPECT_TRUE(gate.isBlocked());
}

// With a length of 3.0 s the last part begins at 2.0 s: 1.99 is too early, 2.00 is in. The line
// ends at 4.0 s here, later than announced, and the last part then runs until the gate opens at
// 4.5 s.
TEST(AgentVoiceGateTest, ALineIsInItsLastPartFromItsLastSecondUntilTheGateOpens) {
    testing::TestPlatform platform;
    AgentVoiceGate gate;
    const std::string line = "web asks for permission: Bash: npm test. Allow it?";
    gate.beginSpeaking();
    EXPECT_FALSE(gate.inLastPartOf(line)) << "not playing yet: its end is not known";
    gate.notePlaying(line, 3.0);
    platform.advance(1.99);
    EXPECT_FALSE(gate.inLastPartOf(line));
    platform.advance(0.01);
    EXPECT_TRUE(gate.inLastPartOf(line));
    EXPECT_FALSE(gate.inLastPartOf("Allowed.")) << "another line";
    platform.advance(2.0);
    EXPECT_TRUE(gate.inLastPartOf(line)) << "still sounding past its expected end";
    gate.endSpeaking();
    platform.advance(0.49);
    EXPECT_TRUE(gate.inLastPartOf(line));
    EXPECT_TRUE(gate.isBlocked());
    platform.advance(0.01);
    EXPECT_FALSE(gate.inLastPartOf(line)) << "the gate is open: nothing needs telling apart";
    gate.beginSpeaking();
    EXPECT_FALSE(gate.inLastPartOf(line)) << "a new line forgets the old one";
}

// toggle() returns the new state, true for muted. An empty name is refused: it returns false, is
// not saved and does not reach the observer.
TEST(AgentProjectMuteTest, TogglesAreSavedSortedAndPrivate) {
    testing::TestPlatform platform;
    const auto file = platform.home() / "cfg" / AgentProjectMute::kFileName;
    std::vector<std::string> told;
    {
        AgentProjectMute mute(file);
        mute.addObserver([&](const std::string& p) { told.push_back(p); });
        EXPECT_FALSE(mute.isMuted("web"));
        testing::LogCapture log;
        EXPECT_TRUE(mute.toggle("web"));
        EXPECT_TRUE(mute.toggle("api"));
        EXPECT_FALSE(mute.toggle(""));
        EXPECT_TRUE(log.containsLine("폴더 알림 끔: web"));
        EXPECT_EQ(testing::readText(file), R"({"names":["api","web"]})");
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        // The mask leaves the permission bits alone: read and write for the owner, nothing for
        // group or others.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_FALSE(mute.isMuted("Web"));  // exact names
    }
    // A second object on the same path starts from what the first one saved. It has no observer,
    // so its two toggles add nothing to the recorded names.
    AgentProjectMute reread(file);
    EXPECT_TRUE(reread.isMuted("api"));
    EXPECT_FALSE(reread.toggle("api"));
    EXPECT_FALSE(reread.toggle("web"));
    EXPECT_EQ(testing::readText(file), R"({"names":[]})");
    EXPECT_EQ(told, (std::vector<std::string>{"web", "api"}));
}

TEST(AgentProjectMuteTest, AnUnreadableFileMutesNothing) {
    testing::TestPlatform platform;
    const auto file = platform.home() / AgentProjectMute::kFileName;
    // Four ways to be unusable: no JSON, an object without the list, a list without a single
    // string, and an array at the top.
    for (const char* bytes : {"not json", R"({"other":1})", R"({"names":[1]})", R"([])"}) {
        SCOPED_TRACE(bytes);
        testing::writeText(file, bytes);
        AgentProjectMute mute(file);
        EXPECT_TRUE(mute.set().names.empty());
    }
}

// Numbers, null, objects and the empty string are skipped one by one, the second "api" is merged
// with the first, and the rest is sorted. Saving after a toggle writes the cleaned list, so the
// skipped entries leave the file as well.
TEST(AgentProjectMuteTest, EntriesThatAreNoNamesAreSkippedAndTheRestStaySorted) {
    testing::TestPlatform platform;
    const auto file = platform.home() / AgentProjectMute::kFileName;
    testing::writeText(file, R"({"names":["web",1,"api",null,"",{"x":1},"zeta","api"]})");
    AgentProjectMute mute(file);
    EXPECT_EQ(mute.set().names, (std::vector<std::string>{"api", "web", "zeta"}));
    for (const char* name : {"api", "web", "zeta"}) EXPECT_TRUE(mute.isMuted(name)) << name;
    EXPECT_TRUE(mute.toggle("mid"));
    EXPECT_EQ(nlohmann::json::parse(testing::readText(file))["names"], nlohmann::json({"api", "mid", "web", "zeta"}));
}

TEST(AgentPhraseTest, TemplatesAndTheDefault) {
    struct Case { const char* name; const char* templateText; const char* expected; };
    // The fallback is decided after filling in: "{result}" is not blank itself, but becomes so
    // with the empty values passed below, and the default phrase is used.
    const Case cases[] = {
        {"blank template", "  \n", "api needs your attention."},
        {"only an empty placeholder", "{result}", "api needs your attention."},
        {"project filled in", "{project} 확인 필요", "api 확인 필요"},
        {"line breaks become blanks", "{project}\n\nwaits   for you", "api waits for you"},
        {"other letter case stays", "{Project} done", "{Project} done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AgentPhrase::needsInput(c.templateText, "api", "", ""), c.expected);
    }
    EXPECT_EQ(AgentPhrase::defaultNeedsTemplate(), "{project} needs your attention.");
}

// nullopt means the text is no call, while an empty string means a call without a task. Bare
// "codex" is a call, but the bare Korean name is not: it needs a particle, as in the first three
// cases. The İ cases guard the byte positions, since changing that letter's case can change its
// length in UTF-8.
TEST(CodexPrefixTest, StripFindsTheTaskAfterTheCall) {
    struct Case { const char* text; std::optional<std::string> expected; };
    const Case cases[] = {
        {"코덱스 한테 테스트 고쳐줘", "테스트 고쳐줘"},
        {"코덱스에게, 빌드 확인", "빌드 확인"},
        {"코덱스야 문서 써", "문서 써"},
        {"Codex, add a README.", "add a README"},
        {"codex: run tests", "run tests"},
        {"codex", ""},
        {"Codex.", ""},
        {"CODEX", ""},
        {"코덱스", std::nullopt},
        {"코덱스 문서 써", std::nullopt},
        {"codexes are old books", std::nullopt},
        {"codex, İstanbul dosyasını aç", "İstanbul dosyasını aç"},
        {"İ codex, x", std::nullopt},
        {"hello codex", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CodexPrefix::strip(c.text, "en"), c.expected);
    }
}

// One letter or syllable is too little to hold text back; two are enough, and blanks between
// letters do not count. Text that already contains the whole call still gives true.
TEST(CodexPrefixTest, MightStartHoldsBackOnlyWhatCanBecomeTheCall) {
    struct Case { const char* partial; bool expected; };
    const Case cases[] = {
        {"c", false}, {"코", false}, {"co", true}, {"Cod", true}, {"코덱", true}, {"c o d", true},
        {"codex fix it", true}, {"코덱스한테", true}, {"cat", false}, {"  ", false}, {"", false}, {"...", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.partial);
        EXPECT_EQ(CodexPrefix::mightStart(c.partial), c.expected);
    }
}

}  // namespace
}  // namespace qor
