/*
 * Checks the HTML page that shows an answer: whole pages against stored snapshots, and single
 * parts by their exact text. The page keeps its style variables in a style element with the id cv
 * and the fixed rules in a second one, so the restyle script can replace the variables and leave
 * the body and base sheet alone. A watcher script posts thread events when the page scrolls.
 */
#include "cards/answer_card_page.h"
#include "support/test_paths.h"

#include "cards/answer_markdown.h"
#include "support/test_platform.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace qor {
namespace {

// Says no to each path, so the rendered text doesn't depend on the files of the machine that runs
// the test.
const CardLinks::PathExists kNothingExists = [](const std::string&) { return false; };

/// Compares with the stored page; QOR_UPDATE_SNAPSHOTS=1 rewrites the file instead.
void expectSnapshot(const std::string& name, const std::string& actual) {
    const std::filesystem::path path = std::filesystem::path(testing::testDataFolder()) / "cards" / name;
    // The early return means that a run in update mode compares nothing, so a changed page doesn't
    // fail it. A value other than 1 still compares.
    if (const char* update = std::getenv("QOR_UPDATE_SNAPSHOTS"); update && std::string(update) == "1") {
        testing::writeText(path, actual);
        return;
    }
    // A fatal failure leaves only this helper, so the caller goes on with its next case.
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(actual, testing::readText(path)) << "snapshot " << name;
}

TEST(AnswerCardPageTest, SnapshotsOfFixedAnswers) {
    struct Case {
        const char* name;
        const char* markdown;
        AnswerCardStyle style;
        bool thread;
    };
    const Case cases[] = {
        {"page_default.html",
         "## 빌드 결과\n테스트 **전부** 통과했습니다.\n- `ninja` 빌드\n  - 경고 0\n1. 다음 단계\n\n```cpp\nint x = a < b;\n```\n"
         "> 참고: https://example.com/docs",
         AnswerCardStyle{}, false},
        {"page_terminal_table.html", "| 파일 | 결과 |\n|---|:-:|\n| a.cpp | ok |\n\n---\n[flow] reading files",
         AnswerCardStyle{13.5, "mono", AnswerCardTheme::terminal, 0.9, 1.45}, false},
        {"page_thread_dark.html", "", AnswerCardStyle{16, "Noto Sans", AnswerCardTheme::dark, 1, 1.8}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string body = AnswerMarkdown::render(c.markdown, kNothingExists);
        // A thread page wraps a rendered answer in markup written by hand; the body rendered from
        // the row's empty markdown is thrown away.
        if (c.thread) {
            body = "<div class=\"tu\"><div class=\"tb\">고쳐줘</div></div><div class=\"ta\">" +
                   AnswerMarkdown::render("고쳤습니다. *확인*해 주세요.", kNothingExists) + "</div>";
        }
        expectSnapshot(c.name, AnswerCardPage::document(body, c.style, c.thread));
    }
}

TEST(AnswerCardPageTest, LayoutAndPolicy) {
    const std::string page = AnswerCardPage::document("<p>x</p>", AnswerCardStyle{}, false);
    // A backward search from position 0 can match only at the start, so this tests a prefix. The
    // policy blocks loads by default and permits inline styles, which both style elements need.
    EXPECT_EQ(page.rfind("<!doctype html><html><head><meta charset=\"utf-8\">\n<meta http-equiv=\"Content-Security-Policy\" "
                         "content=\"default-src 'none'; style-src 'unsafe-inline'\">\n<style id=\"cv\">:root { --fs:14px;",
                         0),
              0u);
    EXPECT_NE(page.find("</style>\n<style>html, body { margin:0;"), std::string::npos);
    EXPECT_NE(page.find("@media (prefers-color-scheme: dark) { :root {"), std::string::npos);
    EXPECT_NE(page.find("</head><body><main><p>x</p></main></body></html>"), std::string::npos);
    EXPECT_NE(AnswerCardPage::document("", AnswerCardStyle{}, true).find("<main class=\"thread\"></main>"), std::string::npos);
    // The base sheet carries every class the markup builders emit.
    for (const char* selector : {".tw {", ".flow {", ".tu {", ".tb {", ".ta {", "mark.hl {", "main.thread {", ".lv {",
                                 ".lst {", ".ld {", ".lp {", ".nw {", ".tt {", "@keyframes lvin", "@keyframes br",
                                 "@media (prefers-reduced-motion: reduce)"}) {
        EXPECT_NE(AnswerCardPage::baseStyleSheet().find(selector), std::string_view::npos) << selector;
    }
}

TEST(AnswerCardPageTest, RestyleScriptCarriesAnyTextSafely) {
    const AnswerCardStyle style{18, "Odd ' Name", AnswerCardTheme::solarized, 1, 2};
    const std::string script = AnswerCardPage::replaceVariablesScript(style);
    const std::string prefix = "document.getElementById('cv').textContent = ";
    ASSERT_EQ(script.rfind(prefix, 0), 0u);
    // The script ends with the height of main, rounded up, so evaluating it applies the style and
    // returns the resulting height in one step.
    const std::string suffix = "[0]; Math.ceil(document.querySelector('main').getBoundingClientRect().height)";
    ASSERT_EQ(script.substr(script.size() - suffix.size()), suffix);
    // What remains between prefix and suffix must be valid JSON. The font stack contains double
    // quotes, so CSS pasted in without escaping would fail to parse here.
    const std::string array = script.substr(prefix.size(), script.size() - prefix.size() - suffix.size());
    EXPECT_EQ(nlohmann::json::parse(array), nlohmann::json::array({AnswerCardStyles::cssVariables(style)}));

    EXPECT_EQ(AnswerCardPage::jsonStringArray("a\"b\\c\n</script>"), "[\"a\\\"b\\\\c\\n</script>\"]");
    // The byte 0xFF can't occur in UTF-8, and nlohmann's dump throws on it by default. It has to
    // come out as the replacement character U+FFFD instead.
    EXPECT_EQ(AnswerCardPage::jsonStringArray("x\xFFy"), "[\"x\xEF\xBF\xBDy\"]");
}

TEST(AnswerCardPageTest, ScriptsPostThroughTheBridgeWithTheHandlerNames) {
    const std::string_view watcher = AnswerCardPage::scrollWatcherScript();
    EXPECT_EQ(watcher.rfind("(function(){var m=document.querySelector('main');if(!m)return;var th=m.classList.contains('thread'),t=0,b=0;", 0),
              0u);
    EXPECT_NE(watcher.find("qorPost('thread','top')"), std::string_view::npos);
    EXPECT_NE(watcher.find("qorPost('thread','bottom')"), std::string_view::npos);
    // A passive listener promises not to cancel the scroll, so the browser needn't wait for it.
    EXPECT_NE(watcher.find("passive:true"), std::string_view::npos);
    const std::string_view bridge = AnswerCardPage::bridgeScript();
    EXPECT_NE(bridge.find("window.qorBridge"), std::string_view::npos);
    EXPECT_NE(bridge.find("window.webkit.messageHandlers[name]"), std::string_view::npos);
}

}  // namespace
}  // namespace qor
