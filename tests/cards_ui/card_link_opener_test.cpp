#include "cards_ui/card_link_opener.h"

#include "platform/desktop/url_opener.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qor {
namespace {

TEST(CardLinkOpenerTest, WebAndMailOpenPathsRevealTheirFolderOthersAreRefused) {
    testing::TempDir dir;
    const auto file = dir / "run.sh";
    std::ofstream(file) << "#!/bin/sh\n";
    struct Case {
        const char* name;
        std::string href;
        CardLinkOpener::Action action;
        std::string opened;  // "" when nothing opens
    };
    const Case cases[] = {
        {"web", "https://example.com/a?b=1", CardLinkOpener::Action::openAddress, "https://example.com/a?b=1"},
        {"plain web", "http://localhost:3000", CardLinkOpener::Action::openAddress, "http://localhost:3000"},
        {"mail", "mailto:dev@example.com", CardLinkOpener::Action::openAddress, "mailto:dev@example.com"},
        {"file shows its folder", "velmora-path:" + file.string(), CardLinkOpener::Action::revealPath,
         "file://" + dir.path().string()},
        {"folder shows itself", "velmora-path:" + dir.path().string(), CardLinkOpener::Action::revealPath,
         "file://" + dir.path().string()},
        {"javascript", "javascript:alert(1)", CardLinkOpener::Action::refuse, ""},
        {"file address", "file:///etc/passwd", CardLinkOpener::Action::refuse, ""},
        {"white space", "https://exa mple.com", CardLinkOpener::Action::refuse, ""},
        {"empty path", "velmora-path:", CardLinkOpener::Action::refuse, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::RecordingURLOpener opener;
        EXPECT_EQ(CardLinkOpener::classify(c.href), c.action);
        EXPECT_EQ(CardLinkOpener::perform(c.href, opener), !c.opened.empty());
        const auto opened = opener.opened();
        if (c.opened.empty()) {
            EXPECT_TRUE(opened.empty());
        } else {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], c.opened);
        }
    }
}

}  // namespace
}  // namespace qor
