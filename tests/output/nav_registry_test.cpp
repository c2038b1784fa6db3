/*
 * Exercises the list of navigation targets: how it is edited and how spoken text finds an entry.
 * Names are compared in a normalised form that ignores case, spaces and hyphens, and this form
 * decides replacing, removing, renaming and clashes. Edits report the complete list through the
 * change callback, while loading a saved list stays silent. Matching tries direct hits first and
 * near misses afterwards; its prepared forms are checked against a plain reference search over
 * thousands of generated texts.
 */
#include "output/nav_registry.h"

#include "output/installed_apps.h"
#include "support/log_capture.h"
#include "platform/text/text.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qor {
namespace {

NavTarget target(std::string name, std::string bundleID = "com.example.app") {
    NavTarget t;
    t.name = std::move(name);
    t.bundleID = std::move(bundleID);
    return t;
}

std::vector<std::string> names(const std::vector<NavTarget>& targets) {
    std::vector<std::string> out;
    for (const auto& t : targets) out.push_back(t.name);
    return out;
}

class NavRegistryTest : public testing::PlatformTest {
protected:
    NavRegistry registry;
    std::vector<std::vector<NavTarget>> changes;

    void watch() {
        registry.setOnChange([this](const std::vector<NavTarget>& list) { changes.push_back(list); });
    }
};

// Every target of a long list against every spoken form: seconds of sanitized computing, a suite
// the sanitizer runs once.
class NavRegistryEveryTargetTest : public NavRegistryTest {};

TEST_F(NavRegistryTest, LoadingTheSavedListReportsNoChange) {
    watch();
    registry.setTargets({target("a"), target("b")});
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(names(registry.all()), (std::vector<std::string>{"a", "b"}));
}

TEST_F(NavRegistryTest, UpsertReplacesBySameNormalisedNameAndMovesToTheEnd) {
    registry.setTargets({target("myapp", "old"), target("Other")});
    watch();
    // "My App" and "myapp" share one normalised form, so the old entry goes and the new one lands
    // behind "Other" with its own spelling and bundle id.
    registry.upsert(target("My App", "new"));
    const auto list = registry.all();
    EXPECT_EQ(names(list), (std::vector<std::string>{"Other", "My App"}));
    EXPECT_EQ(list.back().bundleID, "new");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], list);
}

TEST_F(NavRegistryTest, RemoveTakesEveryTargetOfTheNormalisedName) {
    registry.setTargets({target("terminal"), target("Notes"), target("Ter-minal")});
    watch();
    // "terminal" and "Ter-minal" reduce to the same form and leave together, yet the callback
    // fires once for the whole call.
    registry.remove("Terminal");
    EXPECT_EQ(names(registry.all()), (std::vector<std::string>{"Notes"}));
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(NavRegistryTest, RenameKeepsEverythingButTheName) {
    NavTarget t = target("work", "com.googlecode.iterm2");
    t.kind = "itermTab";
    t.param = "build";
    t.tmuxWindow = "2";
    registry.setTargets({t, target("notes")});
    watch();
    EXPECT_TRUE(registry.rename("WORK", "  my work  "));
    const auto list = registry.all();
    EXPECT_EQ(list[0].name, "my work");
    EXPECT_EQ(list[0].param, "build");
    EXPECT_EQ(list[0].tmuxWindow, "2");
    EXPECT_EQ(changes.size(), 1u);

    // Blank: nothing at all. Unknown old name: the unchanged list is reported.
    EXPECT_FALSE(registry.rename("notes", " \n "));
    EXPECT_EQ(changes.size(), 1u);
    // Renaming a missing target returns true and still reports, so a true result does not prove
    // that a name changed.
    EXPECT_TRUE(registry.rename("nothing", "something"));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1], list);
    // A case-only rename of the same target is not a clash.
    EXPECT_TRUE(registry.rename("my work", "My Work"));
    EXPECT_EQ(registry.all()[0].name, "My Work");
}

TEST_F(NavRegistryTest, RenameToAnotherTargetsNameIsRefused) {
    registry.setTargets({target("alpha"), target("beta")});
    watch();
    testing::LogCapture log;
    // "B-eta" normalises to "beta", so accepting it would leave two entries that one name
    // addresses. The refusal shows only in the return value and the log.
    EXPECT_FALSE(registry.rename("alpha", "B-eta"));
    EXPECT_EQ(names(registry.all()), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(log.contains("내비 이름 변경 거부"));
    // So removing one later cannot take both.
    registry.remove("beta");
    EXPECT_EQ(names(registry.all()), (std::vector<std::string>{"alpha"}));
}

TEST_F(NavRegistryTest, NameIsTakenOnlyByAnotherTarget) {
    registry.setTargets({target("alpha"), target("Beta Work")});
    struct Case {
        const char* name;
        const char* candidate;
        // Names the target being edited, which must not clash with itself: with "alpha" here the
        // candidate "ALPHA" is free, while "beta work" is still taken by the other entry.
        std::optional<std::string_view> except;
        bool taken;
    };
    const Case cases[] = {
        {"a new target under an existing name", "alpha", std::nullopt, true},
        {"the normalised form of an existing name", "  beta-work ", std::nullopt, true},
        {"a free name", "gamma", std::nullopt, false},
        {"the edited target keeps its own name in other letter case", "ALPHA", "alpha", false},
        {"the edited target takes another target's name", "beta work", "alpha", true},
        {"a target no longer listed takes a free name", "gamma", "gone", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(registry.isNameTaken(c.candidate, c.except), c.taken);
    }
}

TEST_F(NavRegistryTest, UpdateTmuxTrimsAndClears) {
    registry.setTargets({target("dev")});
    watch();
    registry.updateTmux("DEV", std::string("  editor "));
    EXPECT_EQ(registry.all()[0].tmuxWindow, "editor");
    registry.updateTmux("dev", std::string("   "));
    EXPECT_EQ(registry.all()[0].tmuxWindow, std::nullopt);
    registry.updateTmux("dev", std::string("3"));
    registry.updateTmux("dev", std::nullopt);
    EXPECT_EQ(registry.all()[0].tmuxWindow, std::nullopt);
    registry.updateTmux("missing", std::string("1"));
    // Five calls make five reports: clearing a window, and even naming an unknown target, reports
    // the list like any other update.
    EXPECT_EQ(changes.size(), 5u);
}

TEST_F(NavRegistryTest, MatchesSpokenNames) {
    struct Case {
        const char* name;
        std::vector<std::string> targets;
        const char* text;
        std::optional<std::string> expected;
    };
    // ASCII names need a word boundary in front, so "code" is not found in "vscode", though "vs
    // code" is, because its space may be missing. Non-ASCII names also accept a particle behind
    // them. The near-miss pass takes "회의로" for "회의록", one syllable apart, but not "메이" for "메일",
    // which is too short.
    const Case cases[] = {
        {"longer name first", {"code", "vs code"}, "open vs code", "vs code"},
        {"words may be joined", {"code", "vs code"}, "open vscode", "vs code"},
        {"a letter before the name", {"code"}, "open vscode", std::nullopt},
        {"ASCII name inside Korean", {"budget"}, "budget으로 가줘", "budget"},
        {"Korean name and particle", {"회의록"}, "회의록으로 가줘", "회의록"},
        {"Korean name and 에서 particle", {"회의록"}, "회의록에서 열어", "회의록"},
        {"Korean name at the end", {"회의록"}, "이동 회의록", "회의록"},
        {"Japanese particle", {"議事録"}, "議事録に移動", "議事録"},
        {"spaced Korean name written together", {"내 터미널"}, "내터미널로 가", "내 터미널"},
        {"Korean name glued to a non-particle, one edit away", {"회의록"}, "회의로가줘", "회의록"},
        {"fuzzy: substituted syllable", {"프로젝트"}, "프로잭트로 가", "프로젝트"},
        {"two-character names are never fuzzy", {"메일"}, "메이로 가", std::nullopt},
        {"ASCII names are never fuzzy", {"budget"}, "open budgit", std::nullopt},
        {"nothing registered", {}, "open anything", std::nullopt},
        {"empty names are skipped", {"", "!!"}, "open", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<NavTarget> list;
        for (const auto& n : c.targets) list.push_back(target(n));
        registry.setTargets(list);
        const auto found = registry.match(c.text);
        EXPECT_EQ(found ? std::optional<std::string>(found->name) : std::nullopt, c.expected);
    }
}

TEST_F(NavRegistryTest, MatchingFollowsEveryChangeToTheList) {
    // Matching works from forms prepared once per state of the list: every kind of change must
    // show in the very next match.
    const auto matched = [&](const char* text) {
        const auto found = registry.match(text);
        return found ? std::optional<std::string>(found->name) : std::nullopt;
    };
    registry.setTargets({target("budget sheet")});
    EXPECT_EQ(matched("go to budget sheet"), "budget sheet");
    registry.upsert(target("회의록"));
    EXPECT_EQ(matched("회의록으로 가줘"), "회의록");
    EXPECT_EQ(matched("회의로가줘"), "회의록") << "fuzzy pass over the new target";
    EXPECT_TRUE(registry.rename("budget sheet", "forecast"));
    EXPECT_EQ(matched("go to budget sheet"), std::nullopt);
    EXPECT_EQ(matched("go to forecast"), "forecast");
    registry.updateTmux("forecast", std::string("2"));
    EXPECT_EQ(registry.match("go to forecast")->tmuxWindow, "2");
    registry.remove("회의록");
    EXPECT_EQ(matched("회의록으로 가줘"), std::nullopt);
    registry.setTargets({target("project")});
    EXPECT_EQ(matched("go to forecast"), std::nullopt);
    EXPECT_EQ(matched("open project"), "project");
}

/// The targets tested in turn from a fresh copy of the list, each form computed on the spot:
/// what the prepared index must agree with.
std::optional<std::string> matchOneByOne(std::vector<NavTarget> ordered, std::string_view text) {
    namespace Text = platform::Text;
    if (ordered.empty()) return std::nullopt;
    const std::string lowered = Text::lower(text);
    const std::string compact = InstalledApps::normalize(text);
    // Longer names go first so that "vs code" wins over "code" when the text holds both; the
    // stable sort leaves names of equal length in list order. Length is counted in graphemes, as
    // one Korean syllable takes several bytes.
    std::stable_sort(ordered.begin(), ordered.end(), [](const NavTarget& a, const NavTarget& b) {
        return Text::graphemeCount(a.name) > Text::graphemeCount(b.name);
    });
    const auto isAscii = [](const std::string& s) {
        // The cast matters where char is signed: the bytes of a Korean syllable would be negative
        // there and pass as less than 0x80.
        return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    for (const NavTarget& t : ordered) {
        const std::string form = InstalledApps::normalizeSpaced(t.name);
        // A name such as "!!" has nothing left after normalising, and an empty form could be found
        // in any text.
        if (form.empty()) continue;
        bool hit;
        if (isAscii(form)) {
            hit = InstalledApps::asciiBoundaryMatch(lowered, form);
        } else if (form.find(' ') != std::string::npos) {
            const std::string key = InstalledApps::normalize(t.name);
            // Both sides lose their spaces, so "내 터미널" is found in "내터미널로 가" through "내터미널". This
            // branch asks for no boundary around the hit.
            hit = !key.empty() && compact.find(key) != std::string::npos;
        } else {
            hit = NavRegistry::nonAsciiRunMatch(lowered, form);
        }
        if (hit) return t.name;
    }
    for (const NavTarget& t : ordered) {
        const std::string form = InstalledApps::normalizeSpaced(t.name);
        // A single edit is a large share of a short form: "메일" has two graphemes, and one free
        // syllable would let many other words in.
        if (Text::graphemeCount(form) < 3 || isAscii(form)) continue;
        if (NavRegistry::fuzzyRunMatch(lowered, form)) return t.name;
    }
    return std::nullopt;
}

TEST_F(NavRegistryEveryTargetTest, MatchesWhatTestingEveryTargetInTurnFinds) {
    std::vector<NavTarget> list;
    for (const char* name : {"code", "vs code", "회의록", "내 터미널", "프로젝트", "議事録", "бюджет", "งบประมาณ", "메일", "",
                             "!!", "Budget Sheet", "프로젝트 A"}) {
        list.push_back(target(name));
    }
    registry.setTargets(list);
    const std::vector<std::string> pieces = {"vs", "code", " ", "회의록", "회의로", "으로", "가", "내", "터미널", "프로잭트",
                                             "議事録", "に", "бюджет", "у", "งบประมาณ", "ไป", "메이", "budget", "sheet", "a", "."};
    std::vector<std::string> texts = {""};
    for (const std::string& a : pieces) {
        texts.push_back(a);
        for (const std::string& b : pieces) {
            texts.push_back(a + b);
            // With 21 pieces this makes 1 + 21 + 441 + 9261 = 9724 texts. The space after the
            // first piece gives word starts, and the missing one after the second gives glued
            // words and particles.
            for (const std::string& c : pieces) texts.push_back(a + " " + b + c);
        }
    }
    std::size_t found = 0;
    for (const std::string& text : texts) {
        const auto expected = matchOneByOne(list, text);
        const auto got = registry.match(text);
        ASSERT_EQ(got ? std::optional<std::string>(got->name) : std::nullopt, expected) << text;
        found += expected ? 1 : 0;
    }
    // Keeps the comparison meaningful: of the 9724 texts more than 2431 and fewer than 7293 must
    // match, so agreement cannot rest on hits or misses alone.
    EXPECT_GT(found, texts.size() / 4);
    EXPECT_LT(found, texts.size() - texts.size() / 4);
}

TEST(NavRegistryMatchingTest, NonAsciiRunMatchNeedsABoundaryOrParticleAfterTheKey) {
    struct Case { const char* name; const char* text; const char* key; bool expected; };
    // What follows the key decides: the end, a blank, punctuation or a particle such as "으로써"
    // confirms a hit, while another syllable such as "들" rejects it. A rejected occurrence does
    // not end the search, so the second "회의록" still counts.
    const Case cases[] = {
        {"end of text", "회의록", "회의록", true},
        {"blank after", "회의록 열어", "회의록", true},
        {"punctuation after", "회의록, 열어", "회의록", true},
        {"particle 으로써", "회의록으로써", "회의록", true},
        {"another syllable after", "회의록들", "회의록", false},
        {"second occurrence counts", "회의록들 회의록", "회의록", true},
        {"empty key", "회의록", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NavRegistry::nonAsciiRunMatch(c.text, c.key), c.expected);
    }
}

TEST(NavRegistryMatchingTest, EditDistanceAtMostOne) {
    struct Case { const char* name; const char* a; const char* b; bool expected; };
    const Case cases[] = {
        {"equal", "프로젝트", "프로젝트", true},
        {"substitution", "프로잭트", "프로젝트", true},
        {"insertion", "프로젝트트", "프로젝트", true},
        {"deletion", "프로트", "프로젝트", true},
        {"swap is two edits", "프젝로트", "프로젝트", false},
        {"two apart in length", "프로", "프로젝트", false},
        {"substitution at the end", "프로젝x", "프로젝트", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Splitting into graphemes makes one Korean syllable one unit, where bytes would count it
        // as several. "프로잭트" is thus one substitution away, while "프젝로트" differs in its second and
        // third places and fails.
        EXPECT_EQ(NavRegistry::editDistanceAtMostOne(platform::Text::graphemes(c.a), platform::Text::graphemes(c.b)),
                  c.expected);
    }
}

}  // namespace
}  // namespace qor
