/*
 * Checks how an edited draft becomes a navigation target, or nothing: each table row goes through
 * makeTarget and the complete result is compared. Text is trimmed, and the kind decides which
 * fields survive.
 */
#include "output/nav_edit_model.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

TEST(NavEditModelTest, MakesTargetsFromDrafts) {
    struct Case {
        const char* name;
        NavEditDraft draft;
        std::optional<NavTarget> expected;
    };
    // Assigns fields by name, so the expected values do not depend on the order in which NavTarget
    // declares them.
    auto t = [](std::string name, std::string kind, std::string bundle, std::string param,
                std::optional<std::string> tmux) {
        NavTarget out;
        out.name = std::move(name);
        out.kind = std::move(kind);
        out.bundleID = std::move(bundle);
        out.param = std::move(param);
        out.tmuxWindow = std::move(tmux);
        return out;
    };
    // A terminal session may leave the bundle id blank because its kind supplies one, whereas " "
    // with "windowTitle" gives nothing. It also keeps its tmux window, with " 2 " becoming "2",
    // while the "1" on an application or a window title is dropped.
    const Case cases[] = {
        {"terminal session gets the terminal's bundle id",
         {" build ", "itermTab", " ", " server ", std::string(" 2 ")},
         t("build", "itermTab", "com.googlecode.iterm2", "server", std::string("2"))},
        {"blank tmux window is dropped", {"build", "itermTab", "", "x", std::string("  ")},
         t("build", "itermTab", "com.googlecode.iterm2", "x", std::nullopt)},
        {"app loses parameter and tmux window", {"mail", "app", "com.apple.mail", "Inbox", std::string("1")},
         t("mail", "app", "com.apple.mail", "", std::nullopt)},
        {"window title keeps its parameter only", {"doc", "windowTitle", "com.apple.TextEdit", "Plan", std::string("1")},
         t("doc", "windowTitle", "com.apple.TextEdit", "Plan", std::nullopt)},
        {"unknown kind becomes app", {"x", "spaceship", "com.x", "p", std::nullopt}, t("x", "app", "com.x", "", std::nullopt)},
        {"empty parameter is accepted", {"doc", "windowTitle", "com.x", "", std::nullopt},
         t("doc", "windowTitle", "com.x", "", std::nullopt)},
        {"blank name gives nothing", {"  ", "app", "com.x", "", std::nullopt}, std::nullopt},
        {"blank bundle id gives nothing", {"x", "windowTitle", " ", "", std::nullopt}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NavEditModel::makeTarget(c.draft), c.expected);
    }
}

}  // namespace
}  // namespace qor
