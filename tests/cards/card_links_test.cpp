#include "cards/card_links.h"

#include <gtest/gtest.h>

#include <string>

namespace qor {
namespace {

using Action = CardLinks::Action;

TEST(CardLinksTest, SchemeRulesOpenRevealOrBlock) {
    struct Case {
        const char* name;
        std::string href;
        Action expected;
    };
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
    for (const std::string path : {"/tmp/a b#c?d%e;f.txt", "/Users/me/프로젝트/빌드.log", "~/x,y&z'(1).md"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(CardLinks::action(CardLinks::pathHref(path)), Action::reveal(path));
    }
}

}  // namespace
}  // namespace qor
