/*
 * Checks how a link in a card becomes an action (open, reveal or block), and how a path found in
 * an answer is cut back to something that exists. The first tests work on strings alone. The
 * folder tests use real files, because cutting a Korean particle off a path depends on what is on
 * disk. They also count look-ups, since one answer may spend only a limited number of them.
 */
#include "cards/card_links.h"

#include "cards/answer_markdown.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

namespace qor {
namespace {

using Action = CardLinks::Action;

TEST(CardLinksTest, SchemeRulesOpenRevealOrBlock) {
    struct Case {
        const char* name;
        std::string href;
        Action expected;
    };
    // An address to open keeps its spelling, capitals included, while a path to reveal is
    // percent-decoded before it is judged. So "%7E/notes.md" becomes "~/notes.md" and passes
    // because a slash follows the tilde, whereas "~notes" and "tmp/x" are blocked. Decoding that
    // fails, or that yields a NUL or invalid UTF-8, blocks the link too.
    const Case cases[] = {
        {"web", "https://example.com/a?b=1", Action::open("https://example.com/a?b=1")},
        {"plain web", "http://localhost:3000", Action::open("http://localhost:3000")},
        {"scheme in capitals", "HTTPS://EXAMPLE.COM", Action::open("HTTPS://EXAMPLE.COM")},
        {"mail", "mailto:dev@example.com", Action::open("mailto:dev@example.com")},
        {"file scheme", "file:///etc/passwd", Action::block()},
        {"javascript", "javascript:alert(1)", Action::block()},
        {"no scheme", "example.com/x", Action::block()},
        {"white space makes no address", "https://exa mple.com", Action::block()},
        {"empty", "", Action::block()},
        {"absolute path", "velmora-path:/tmp/build.log", Action::reveal("/tmp/build.log")},
        {"encoded Korean and blanks", "velmora-path:/Users/me/%ED%94%84%EB%A1%9C%EC%A0%9D%ED%8A%B8%20a",
         Action::reveal("/Users/me/프로젝트 a")},
        {"home path written %7E/", "velmora-path:%7E/notes.md", Action::reveal("~/notes.md")},
        {"scheme in capitals keeps its path", "VELMORA-PATH:/tmp/x", Action::reveal("/tmp/x")},
        {"relative path", "velmora-path:tmp/x", Action::block()},
        {"a bare tilde", "velmora-path:~notes", Action::block()},
        {"no path at all", "velmora-path:", Action::block()},
        {"broken escape", "velmora-path:/tmp/%G1", Action::block()},
        {"cut escape", "velmora-path:/tmp/%4", Action::block()},
        {"bytes that are not UTF-8", "velmora-path:/tmp/%FF", Action::block()},
        {"NUL byte", "velmora-path:/tmp/a%00b", Action::block()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CardLinks::action(c.href), c.expected);
    }
}

TEST(CardLinksTest, PathTargetsDecodeBackToThePath) {
    // These names hold characters with a meaning in addresses, so the encoder has to escape them.
    // Left as it is, the "%e;" in the first one would read as a broken escape and the link would
    // be blocked.
    for (const std::string path : {"/tmp/a b#c?d%e;f.txt", "/Users/me/프로젝트/빌드.log", "~/x,y&z'(1).md"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(CardLinks::action(CardLinks::pathHref(path)), Action::reveal(path));
    }
}

/// A scratch folder under /tmp (one of the folders a path link may begin with), removed at the end.
class CardLinksFolderTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the six X characters, so it needs a writable array
        // and not a string literal.
        char name[] = "/tmp/qor-card-links-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        folder = name;
        std::ofstream(folder / "build.log") << "x";
        std::ofstream(folder / "\xEB\xB9\x8C\xEB\x93\x9C.log") << "x";  // 빌드.log
        std::filesystem::create_directory(folder / "\xED\x94\x84\xEB\xA1\x9C\xEC\xA0\x9D\xED\x8A\xB8");  // 프로젝트
        // The link itself exists but its target does not, so a check that follows links must
        // report it as missing.
        std::filesystem::create_symlink(folder / "gone", folder / "\xEB\x81\x8A\xEA\xB9\x80");  // 끊김 -> nowhere
    }
    void TearDown() override {
        // With an error code the removal reports failure without throwing, so a failed clean-up
        // does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
};

TEST_F(CardLinksFolderTest, APathIsLookedUpOnceAndResolvesAsCheckingEachCutWould) {
    const std::string dir = folder.string();
    struct Case {
        const char* name;
        std::string path;
        std::string expected;
        std::size_t lookups;
    };
    // Hangul letters stuck to the end may be a particle or part of the name, and only the disk can
    // tell. "build.log" plus two such letters is cut back to "build.log", but a folder whose own
    // name is Hangul stays whole. If nothing matches, the cut goes back to the slash of the parent
    // folder. Paths ending in ASCII are settled with no look-up.
    const Case cases[] = {
        {"a file run into a particle", dir + "/build.log\xEC\x97\x90\xEC\x84\x9C", dir + "/build.log", 1},
        {"a Korean file name run into a particle", dir + "/\xEB\xB9\x8C\xEB\x93\x9C.log\xEB\xA5\xBC",
         dir + "/\xEB\xB9\x8C\xEB\x93\x9C.log", 1},
        {"a folder ending in Korean letters, whole", dir + "/\xED\x94\x84\xEB\xA1\x9C\xEC\xA0\x9D\xED\x8A\xB8",
         dir + "/\xED\x94\x84\xEB\xA1\x9C\xEC\xA0\x9D\xED\x8A\xB8", 1},
        {"that folder run into a particle", dir + "/\xED\x94\x84\xEB\xA1\x9C\xEC\xA0\x9D\xED\x8A\xB8\xEB\xA5\xBC",
         dir + "/\xED\x94\x84\xEB\xA1\x9C\xEC\xA0\x9D\xED\x8A\xB8", 1},
        {"a missing name leaves its folder", dir + "/\xEC\x97\x86\xEC\x9D\x8C", dir + "/", 1},
        {"a link that leads nowhere does not count", dir + "/\xEB\x81\x8A\xEA\xB9\x80", dir + "/", 1},
        {"behind dot folders", dir + "/././././build.log\xEA\xB0\x80\xEA\xB0\x80", dir + "/././././build.log", 1},
        {"a missing folder", dir + "/none/\xEA\xB0\x80", dir + "/none/", 1},
        {"a path ending in ASCII needs no look-up", dir + "/missing.txt", dir + "/missing.txt", 0},
        {"nor one whose trimming does not depend on it", dir + "/build.log", dir + "/build.log", 0},
    };
    const CardLinks::PathLookup lookup = CardLinks::lookUpPath;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh budget for each case, so that its counter shows the look-ups of this path alone.
        CardLinks::PathBudget budget;
        EXPECT_EQ(CardLinks::resolvePath(c.path, lookup, budget), c.expected);
        EXPECT_EQ(budget.made, c.lookups);
        // The same answer as asking the file system about every cut in turn.
        EXPECT_EQ(CardLinks::resolvePath(c.path, CardLinks::pathExists), c.expected);
    }
}

TEST_F(CardLinksFolderTest, AnAnswerLooksUpAtMostItsBudgetOfPathsAndLinksTheRestWithoutTheirParticles) {
    std::string answer;
    // Six paths more than the budget, so one answer covers both sides of the limit. The blank
    // after each path keeps it apart from the next.
    const std::size_t paths = CardLinks::kMaxPathLookupsPerAnswer + 6;
    for (std::size_t k = 0; k < paths; ++k) answer += folder.string() + "/build.log\xEC\x97\x90\xEC\x84\x9C ";
    MarkdownRenderer::RenderWork work;
    const std::string html = AnswerMarkdown::render(answer, CardLinks::PathLookup(CardLinks::lookUpPath), &work);
    EXPECT_EQ(work.pathLookups, CardLinks::kMaxPathLookupsPerAnswer);
    // Every path is linked: those past the budget as missing paths are, without the particle.
    std::size_t anchors = 0;
    // Counts by the visible link text, which starts right after a closing bracket, so the same
    // path inside an attribute is not counted. Each search resumes one character past the last
    // hit.
    for (auto at = html.find(">" + folder.string() + "/build.log</a>\xEC\x97\x90\xEC\x84\x9C"); at != std::string::npos;
         at = html.find(">" + folder.string() + "/build.log</a>", at + 1)) {
        ++anchors;
    }
    EXPECT_EQ(anchors, paths);
}

}  // namespace
}  // namespace qor
