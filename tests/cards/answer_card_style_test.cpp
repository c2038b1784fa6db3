/*
 * Checks how card style settings are read, written and turned into CSS. Decoding takes each key by
 * itself, uses the default for a bad one and limits numbers to their range. The CSS side builds a
 * :root block from size, line height, font stack and theme colours, and the automatic theme adds a
 * second block for dark mode. Font family names are filtered before they enter the style text.
 */
#include "cards/answer_card_style.h"

#include "support/comma_locale.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <limits>

namespace qor {
namespace {

using nlohmann::json;

TEST(AnswerCardStyleTest, DecodesEachKeyOnItsOwnWithClamps) {
    struct Case {
        const char* name;
        const char* json;
        AnswerCardStyle expected;
    };
    // A bad value costs only its own key: with fontSize given as text, the theme and family beside
    // it still apply. Numbers out of range move to the nearest limit, so a size of 30 becomes 20
    // and a size of 5 becomes 11.
    const Case cases[] = {
        {"empty object is the default", "{}", AnswerCardStyle{}},
        {"size above the range", R"({"fontSize": 30})", AnswerCardStyle{20, "", AnswerCardTheme::automatic, 1, 1.6}},
        {"size below the range", R"({"fontSize": 5})", AnswerCardStyle{11, "", AnswerCardTheme::automatic, 1, 1.6}},
        {"opacity below the range", R"({"opacity": 0.2})", AnswerCardStyle{14, "", AnswerCardTheme::automatic, 0.7, 1.6}},
        {"line height above the range", R"({"lineHeight": 3})", AnswerCardStyle{14, "", AnswerCardTheme::automatic, 1, 2.2}},
        {"line height below the range", R"({"lineHeight": 0.5})", AnswerCardStyle{14, "", AnswerCardTheme::automatic, 1, 1.1}},
        {"unknown theme", R"({"theme": "neon"})", AnswerCardStyle{}},
        {"theme of the wrong type", R"({"theme": 3})", AnswerCardStyle{}},
        {"wrong type for one key, the others still read", R"({"fontSize": "big", "theme": "terminal", "fontFamily": "Menlo"})",
         AnswerCardStyle{14, "Menlo", AnswerCardTheme::terminal, 1, 1.6}},
        {"every key", R"({"fontSize": 13.5, "fontFamily": "mono", "theme": "solarized", "opacity": 0.85, "lineHeight": 1.45})",
         AnswerCardStyle{13.5, "mono", AnswerCardTheme::solarized, 0.85, 1.45}},
        {"family of the wrong type", R"({"fontFamily": 7})", AnswerCardStyle{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto style = AnswerCardStyle::decode(json::parse(c.json));
        ASSERT_TRUE(style.has_value());
        EXPECT_EQ(*style, c.expected);
    }
    // A value that isn't an object gives no style at all, not the default one, so a caller can
    // tell the two apart.
    EXPECT_FALSE(AnswerCardStyle::decode(json::array()).has_value());
    EXPECT_FALSE(AnswerCardStyle::decode(json("x")).has_value());
}

TEST(AnswerCardStyleTest, EncodingRoundTripsAndWritesEveryKey) {
    // This style differs from the default in each field, so a key lost on the way would show in
    // the comparison.
    const AnswerCardStyle style{16, "Noto Sans", AnswerCardTheme::dark, 0.9, 1.8};
    const json encoded = style.encode();
    EXPECT_EQ(encoded.size(), 5u);
    EXPECT_EQ(encoded.at("theme"), "dark");
    EXPECT_EQ(AnswerCardStyle::decode(encoded), style);
    EXPECT_EQ(AnswerCardStyle::decode(AnswerCardStyle{}.encode()), AnswerCardStyle{});
}

TEST(AnswerCardStyleTest, NumbersForCSS) {
    struct Case {
        double value;
        const char* text;
    };
    // Values are rounded to two decimals and trailing zeros are dropped, so 1.999 becomes 2.00 and
    // then 2. A tiny negative must not print as -0, and infinity becomes 0 because its text would
    // break the CSS.
    const Case cases[] = {{14, "14"}, {2, "2"}, {13.5, "13.5"}, {1.6, "1.6"}, {1.25, "1.25"}, {1.35, "1.35"},
                          {1.999, "2"}, {0.996, "1"}, {1.004, "1"}, {-0.001, "0"}, {0.7, "0.7"}, {std::numeric_limits<double>::infinity(), "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(AnswerCardStyles::num(c.value), c.text);
    }
}

TEST(AnswerCardStyleTest, CSSNumbersKeepTheirPointUnderACommaLocale) {
    // The locale object needs a name, since an unnamed one would be destroyed at the end of the
    // statement. With a decimal comma the size would read 13,5px, which isn't valid CSS.
    const testing::CommaLocale comma;
    QOR_REQUIRE_COMMA_LOCALE(comma);
    AnswerCardStyle style;
    style.fontSize = 13.5;
    style.lineHeight = 1.6;
    const std::string css = AnswerCardStyles::cssVariables(style);
    EXPECT_NE(css.find("--fs:13.5px; --lh:1.6;"), std::string::npos) << css;
}

TEST(AnswerCardStyleTest, FontStacksAndSafeFamilyNames) {
    const std::string system = "-apple-system, BlinkMacSystemFont, \"Apple SD Gothic Neo\", sans-serif";
    struct Case {
        const char* name;
        std::string family;
        std::string stack;
    };
    // Dropped characters leave the rest joined: the angle brackets of a closing tag go, but its
    // slash stays. The literal with the override is split in two because the hex escape would
    // otherwise take the following c as one more digit.
    const Case cases[] = {
        {"system font", "", system},
        {"monospaced stack", "mono", "ui-monospace, \"SF Mono\", Menlo, \"Apple SD Gothic Neo\", monospace"},
        {"a named family comes first", "Noto Sans", "\"Noto Sans\", " + system},
        {"quotes, semicolons and braces go", "a\"b;c{d}e'f\\g", "\"abcdefg\", " + system},
        {"a style element cannot be closed", "x</style><script>", "\"x/stylescript\", " + system},
        {"control and line-break characters go", "a\nb\tc\x7f\xe2\x80\xa8", "\"abc\", " + system},
        {"format characters go (a right-to-left override)", "ab\xe2\x80\xae" "c", "\"abc\", " + system},
        {"nothing left selects the system font", " \"; ", system},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AnswerCardStyles::fontStack(AnswerCardStyle{14, c.family, AnswerCardTheme::automatic, 1, 1.6}), c.stack);
    }
    EXPECT_EQ(AnswerCardStyles::safeFamily(std::string(100, 'x')), std::string(80, 'x'));
    // The limit of 80 counts characters, not bytes: 79 letters and one three-byte syllable are
    // kept whole at 82 bytes.
    EXPECT_EQ(AnswerCardStyles::safeFamily(std::string(79, 'x') + "가나"), std::string(79, 'x') + "가");
}

TEST(AnswerCardStyleTest, VariablesPerTheme) {
    struct Case {
        AnswerCardTheme theme;
        const char* scheme;
        const char* fg;
        const char* highlight;
    };
    const Case cases[] = {
        {AnswerCardTheme::light, "color-scheme: light;", "--fg:#1d1d1f;", "--hl:rgba(255,214,10,.45);"},
        {AnswerCardTheme::dark, "color-scheme: dark;", "--fg:#f2f2f4;", "--hl:rgba(214,170,30,.38);"},
        {AnswerCardTheme::terminal, "color-scheme: dark;", "--fg:#33ff66;", "--hl:rgba(214,170,30,.38);"},
        {AnswerCardTheme::solarized, "color-scheme: dark;", "--fg:#93a1a1;", "--hl:rgba(214,170,30,.38);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(AnswerCardThemes::rawValue(c.theme)));
        const std::string css = AnswerCardStyles::cssVariables(AnswerCardStyle{13.5, "", c.theme, 1, 1.25});
        EXPECT_EQ(css.rfind(":root { --fs:13.5px; --lh:1.25; --ff:", 0), 0u);
        EXPECT_NE(css.find(c.scheme), std::string::npos);
        EXPECT_NE(css.find(c.fg), std::string::npos);
        EXPECT_NE(css.find(c.highlight), std::string::npos);
        // A fixed theme must look the same in light and dark mode, so its CSS has no media query.
        EXPECT_EQ(css.find("@media"), std::string::npos);
        EXPECT_EQ(css.substr(css.size() - 2), " }");
    }
    // The automatic theme puts the light colours in the first block and overrides only colours for
    // dark mode; size, line height and fonts aren't repeated. Comparing the whole text also fixes
    // the order and spacing.
    EXPECT_EQ(AnswerCardStyles::cssVariables(AnswerCardStyle{}),
              ":root { --fs:14px; --lh:1.6; --ff:-apple-system, BlinkMacSystemFont, \"Apple SD Gothic Neo\", sans-serif; "
              "color-scheme: light dark; --fg:#1d1d1f; --muted:#6e6e73; --line:#d9d9de; --code:rgba(0,0,0,.05); "
              "--pre:#f5f5f7; --link:#6a4ae6; --th:rgba(0,0,0,.035); --hl:rgba(255,214,10,.45); }\n"
              "@media (prefers-color-scheme: dark) { :root { --fg:#f2f2f4; --muted:#a1a1a8; --line:#3d3d44; "
              "--code:rgba(255,255,255,.08); --pre:#232327; --link:#b3a1ff; --th:rgba(255,255,255,.04); "
              "--hl:rgba(214,170,30,.38); } }");
}

TEST(AnswerCardStyleTest, PalettesAndBackgrounds) {
    EXPECT_EQ(AnswerCardThemes::palette(AnswerCardTheme::automatic), AnswerCardThemes::palette(AnswerCardTheme::light));
    EXPECT_EQ(AnswerCardThemes::palette(AnswerCardTheme::solarized).link, "#268bd2");
    EXPECT_EQ(AnswerCardThemes::palette(AnswerCardTheme::terminal).pre, "#06140b");
    EXPECT_EQ(AnswerCardThemes::background(AnswerCardTheme::terminal), (AnswerCardThemes::RGBA{0.04, 0.06, 0.05, 1}));
    EXPECT_EQ(AnswerCardThemes::background(AnswerCardTheme::solarized), (AnswerCardThemes::RGBA{0, 0.169, 0.212, 1}));
    for (AnswerCardTheme theme : {AnswerCardTheme::automatic, AnswerCardTheme::light, AnswerCardTheme::dark}) {
        // These themes set no background colour of their own, so a caller has to handle the empty
        // value.
        EXPECT_FALSE(AnswerCardThemes::background(theme).has_value());
    }
    // Looping over kAllCases means that a theme added to that list is covered by the round trip
    // too.
    for (AnswerCardTheme theme : AnswerCardThemes::kAllCases) {
        EXPECT_EQ(AnswerCardThemes::fromRawValue(AnswerCardThemes::rawValue(theme)), theme);
    }
    EXPECT_EQ(AnswerCardThemes::rawValue(AnswerCardTheme::automatic), "auto");
}

TEST(AnswerCardStyleTest, NearestOptionAndFamilyList) {
    // 15 is equally far from 14 and 16, and the earlier option wins the tie.
    EXPECT_EQ(AnswerCardStyles::nearestIndex(15, {12, 14, 16}), 1u);
    EXPECT_EQ(AnswerCardStyles::nearestIndex(17, {12, 14, 16}), 2u);
    EXPECT_EQ(AnswerCardStyles::nearestIndex(1.1, {1.3, 1.45, 1.6, 1.8, 2.0}), 0u);
    // An empty list also gives 0, so a caller must check the list before using the result as an
    // index.
    EXPECT_EQ(AnswerCardStyles::nearestIndex(5, {}), 0u);
    EXPECT_EQ(AnswerCardStyles::nearestIndex(5, {9}), 0u);
    // Names that start with a dot are left out and the rest come back sorted.
    EXPECT_EQ(AnswerCardStyles::installedFamilies({"noto Sans", ".Hidden", "DejaVu Sans", "Abyssinica"}),
              (std::vector<std::string>{"Abyssinica", "DejaVu Sans", "noto Sans"}));
}

}  // namespace
}  // namespace qor
