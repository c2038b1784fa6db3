/*
 * Checks an automaton-based application lookup against a plain search that tries one candidate
 * after another. A simulated source supplies the installed applications, and their candidates go
 * both to the plain search and to a matcher built once from the same list. Every generated text
 * then takes two routes that must give the reference's answer: the matcher, with the lowered and
 * compact forms prepared here, and the application list's own match.
 */
#include "output/app_name_matcher.h"

#include "output/installed_apps.h"
#include "platform/text/text.h"
#include "platform/workspace/simulated_app_source.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

/// Every candidate tested in turn, the first that matches wins: what the automata must agree with.
std::optional<std::string> matchOneByOne(const std::vector<AppCandidate>& candidates, std::string_view text) {
    const std::string lowered = platform::Text::lower(text);
    const std::string compact = InstalledApps::normalize(text);
    if (compact.empty()) return std::nullopt;
    // The list's order is the priority: when several keys occur in a text, the earliest candidate
    // gives the name.
    for (const AppCandidate& c : candidates) {
        bool hit;
        if (c.isAscii) hit = InstalledApps::asciiBoundaryMatch(lowered, c.keySpaced);
        else if (c.keySpaced.find(' ') != std::string::npos) hit = compact.find(c.key) != std::string::npos;
        else hit = InstalledApps::nonAsciiRunMatch(lowered, c.key);
        if (hit) return c.launchName;
    }
    return std::nullopt;
}

class AppNameMatcherTest : public testing::PlatformTest {
protected:
    platform::SimulatedAppSource source;
    InstalledApps apps{&source};
};

TEST_F(AppNameMatcherTest, FindsWhatTestingEveryCandidateInTurnFinds) {
    for (const char* path : {"/Applications/Safari.app", "/Applications/Google Chrome.app", "/Applications/Visual Studio Code.app",
                             "/Applications/Zoom Us.app", "/Applications/Super Chrome Canary.app", "/Applications/KakaoTalk.app"}) {
        source.addApplication(path);
    }
    const std::vector<AppCandidate> candidates = apps.candidates();
    // Six applications alone would hardly test agreement on priorities, so the list must be long.
    ASSERT_GT(candidates.size(), 100u);
    // Every text of up to three pieces: names, their words, parts of them, the particles and
    // the characters around a name that decide a boundary, in many scripts.
    const std::vector<std::string> pieces = {
        "safari", "chrome", "google", " ", "\t", "vs", "code", "studio", "visual", "canary", "크롬", "을", "캐스트",
        "카카오", "톡", "クローム", "を", "сафари", "ы", "x", "1", "-", "."};
    // With 23 pieces this makes 1 + 23 + 529 + 12167 = 12720 texts.
    std::vector<std::string> texts = {""};
    for (const std::string& a : pieces) {
        texts.push_back(a);
        for (const std::string& b : pieces) {
            texts.push_back(a + b);
            for (const std::string& c : pieces) texts.push_back(a + b + c);
        }
    }
    const AppNameMatcher matcher(candidates);
    std::size_t found = 0;
    for (const std::string& text : texts) {
        const auto expected = matchOneByOne(candidates, text);
        const std::string lowered = platform::Text::lower(text);
        const std::string compact = InstalledApps::normalize(text);
        // The matcher is compared for non-empty compact forms; texts of blanks alone go through
        // the application list below.
        if (!compact.empty()) {
            ASSERT_EQ(matcher.match(lowered, compact), expected) << text;
        }
        ASSERT_EQ(apps.match(text), expected) << text;
        found += expected ? 1 : 0;
    }
    // Of 12720 texts, more than 3180 and fewer than 9540 must match, so neither outcome dominates.
    EXPECT_GT(found, texts.size() / 4) << "the texts name applications often enough to mean something";
    EXPECT_LT(found, texts.size() - texts.size() / 4);
}

}  // namespace
}  // namespace qor
