/*
 * Feeds growing texts to PreviewTextLayout::lines and checks that each result equals a layout made
 * from scratch. The layout functions are static and take no earlier result, so reuse rests on
 * state kept between calls, and the texts must be passed in order. A counter read before and after
 * the loop shows that the shortcut was really taken, which equal lines alone would not.
 */
#include "preview_ui/preview_text_layout.h"

#include "support/qt_test_app.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qor {
namespace {

QFont capsuleFont() {
    QFont font;
    font.setPointSizeF(15);
    font.setWeight(QFont::DemiBold);
    return font;
}

/// Each word appended to the text before it, as hypotheses grow.
std::vector<std::string> growing(const std::vector<std::string>& words, const char* separator = " ") {
    std::vector<std::string> texts;
    std::string text;
    for (const std::string& word : words) {
        // The first word gets no separator: "meet", "me" gives "meet", then "meet me". An empty
        // separator joins the words directly.
        text += text.empty() ? word : separator + word;
        texts.push_back(text);
    }
    return texts;
}

TEST(PreviewTextLayoutTest, WordsAddedToALayoutGiveTheLinesOfAFreshLayout) {
    // Must come before capsuleFont(), since QFont needs a running Qt application.
    testing::ensureQtApplication();
    const std::vector<std::string> korean = growing({"오늘", "날씨가", "꽤", "좋네요", "그래서", "점심", "먹고", "잠깐",
                                                     "산책이라도", "다녀올까", "하는데", "혹시", "같이", "가실"});
    // After the third text the sequence falls back to the first word alone, so this case also
    // covers a text that shrinks.
    std::vector<std::string> revised = growing({"오늘", "날씨가", "꽤"});
    for (const std::string& t : growing({"오늘", "날씨는", "정말", "맑고", "바람도", "시원해서", "걷기", "좋아요"})) {
        revised.push_back(t);  // the second word revised, then growing again
    }
    struct Case {
        const char* name;
        std::vector<std::string> texts;
        double trailing;  // the route chip's room
    };
    const Case cases[] = {
        {"Korean words wrapping onto more lines", korean, 0},
        {"the same with the chip's room after the last word", korean, 107},
        {"a word revised midway", revised, 0},
        {"Arabic, right to left", growing({"مرحبا", "بكم", "في", "هذا", "اليوم", "الجميل", "نتمنى", "لكم", "وقتا",
                                           "سعيدا", "مع", "العائلة"}), 60},
        {"Chinese without blanks, broken anywhere",
         growing({"今天", "天气", "很好", "我们", "一起", "去", "公园", "散步", "然后", "吃饭", "好吗"}, ""), 0},
        {"Latin with Hebrew inside", growing({"meet", "me", "at", "שלום", "עולם", "near", "the", "lobby", "at", "two"}), 40},
    };
    const QFont font = capsuleFont();
    const double width = 260;
    // The count covers the whole process, so only its growth during this test is compared.
    const std::size_t extendedBefore = PreviewTextLayout::extendedLayoutCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t mostLines = 0;
        for (const std::string& text : c.texts) {
            SCOPED_TRACE(text);
            const std::vector<PreviewTextLayout::Line> laidOut = PreviewTextLayout::lines(text, font, width, c.trailing);
            EXPECT_EQ(laidOut, PreviewTextLayout::linesLaidOutAfresh(text, font, width, c.trailing));
            // Keeps the largest line count of the case; texts that all fit on one line would leave
            // line breaking untested.
            mostLines = std::max(mostLines, laidOut.size());
        }
        EXPECT_GE(mostLines, 2u) << "the words must wrap";
    }
    // Nearly every step only added its new words; the revised word and each case's first text
    // were laid out afresh.
    std::size_t steps = 0;
    for (const Case& c : cases) steps += c.texts.size();
    // Allows two fresh layouts per case: the six cases hold 72 texts, so at least 60 must have
    // been extended.
    EXPECT_GE(PreviewTextLayout::extendedLayoutCount() - extendedBefore, steps - 2 * std::size(cases));
}

}  // namespace
}  // namespace qor
