/*
 * Checks the rules behind the preview that need no window: sizing, locale and screen choice,
 * trimming of the text, anchoring and placement, glass tone, and the layer model of the private
 * glass. Most tests run a table of named cases through one function, with the case name traced so
 * that a failure tells which row broke. Rectangles have their origin at the bottom left with y
 * counted upwards, unlike Qt widgets. Two pieces of process-wide state are touched, the installed
 * screen list and the backdrop tokens, and the tests that change them put them back.
 */
#include "preview/preview_overlay_layout.h"
#include "preview/preview_screens.h"
#include "preview/preview_source.h"
#include "preview/preview_glass_style.h"
#include "preview/private_glass_runtime.h"

#include "platform/desktop/screen_list.h"
#include "platform/text/text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qor {
namespace {

using Anchor = PreviewOverlayLayout::Anchor;

TEST(PreviewSizingTest, MaxWidthFollowsFontAndScreen) {
    struct Case { const char* name; double points; double visible; double expected; };
    // The limit is 560 scaled by points / 15, capped at 800 and at the visible width less 48. At
    // 22 points 821.3 becomes 800; a 500 wide screen leaves 452. On a 40 wide screen the remainder
    // would be -8, so the screen limit is ignored and 560 stands.
    const Case cases[] = {
        {"medium on a wide screen", 15, 1440, 560},
        {"xlarge capped at 800", 22, 1440, 800},
        {"narrow screen leaves 24 each side", 15, 500, 452},
        {"no room is never negative", 15, 40, 560},
        {"small font", 13, 1440, 13 * 560.0 / 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(PreviewSizing::maxWidth(c.points, c.visible), c.expected, 1e-9);
    }
}

TEST(PreviewLocaleMapTest, FirstPieceOfTheCodeNamesTheLocale) {
    struct Case { const char* code; std::optional<std::string> expected; };
    // Both - and _ separate pieces, case is ignored, and empty pieces are skipped, which is why
    // "-en" still finds English. Later pieces have no say: "zh-Hant-TW" maps by "zh" alone. An
    // unknown or missing piece gives no locale.
    const Case cases[] = {
        {"ko", "ko-KR"}, {"KO_kr", "ko-KR"}, {"zh-Hant-TW", "zh-CN"}, {"YUE", "zh-HK"},
        {"sv", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt}, {"-en", "en-US"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(PreviewLocaleMap::localeID(c.code), c.expected);
    }
}

// Builds a screen whose top 25 points are taken: y counts upwards, so the visible frame keeps its
// origin and loses height. The screen at the origin is the primary one.
PreviewScreenInfo screen(std::string uuid, std::string name, PreviewRect frame) {
    return {std::move(uuid), std::move(name), frame, {frame.x, frame.y, frame.width, frame.height - 25},
            frame.x == 0 && frame.y == 0};
}

TEST(PreviewScreensTest, ResolvesChoicesWithTheirFallbacks) {
    // The primary screen is listed second, so a fallback that simply took the first entry would
    // fail.
    const std::vector<PreviewScreenInfo> screens = {screen("B", "Side", {-1920, 0, 1920, 1080}),
                                                    screen("A", "Main", {0, 0, 1440, 900})};
    struct Case { const char* name; PreviewScreenChoice choice; PreviewPoint mouse; std::string expected; };
    const Case cases[] = {
        {"primary is the origin screen", PreviewScreenChoice::makePrimary(), {-100, 10}, "A"},
        {"a known display", PreviewScreenChoice::makeDisplay("B"), {10, 10}, "B"},
        {"an unknown display falls back to primary", PreviewScreenChoice::makeDisplay("Z"), {-10, 10}, "A"},
        {"auto follows the mouse", PreviewScreenChoice::makeAuto(), {-500, 500}, "B"},
        {"auto on the right edge of the right-most screen", PreviewScreenChoice::makeAuto(), {1440, 300}, "A"},
        {"auto outside every screen", PreviewScreenChoice::makeAuto(), {5000, 5000}, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = PreviewScreens::resolve(c.choice, screens, c.mouse);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->uuid, c.expected);
    }
    // With no screens there is nothing to fall back to, and the result is empty even for a display
    // named by its identifier.
    EXPECT_FALSE(PreviewScreens::resolve(PreviewScreenChoice::makeDisplay("B"), {}, {0, 0}));
}

TEST(PreviewScreensTest, TitlesNumberDuplicatesInListOrder) {
    const std::vector<PreviewScreenInfo> screens = {
        screen("1", "DELL U2720Q (2)", {}), screen("2", "Built-in Retina", {}), screen("3", "DELL U2720Q (1)", {}),
        screen("4", " (3)", {})};
    // A number already at the end of a name is stripped before names are compared, so both DELL
    // entries share one base name and are numbered afresh by position: the one that came in as (2)
    // becomes (1). A name that occurs once gets no number. " (3)" stays whole, since stripping it
    // would leave no name.
    const std::vector<std::string> expected = {"DELL U2720Q (1)", "Built-in Retina", "DELL U2720Q (2)", " (3)"};
    EXPECT_EQ(PreviewScreens::displayTitles(screens), expected);
}

TEST(PreviewScreensTest, ListsScreensWithoutDisplayNumberWithEmptyUUID) {
    platform::SimulatedScreenList list;
    platform::DisplayScreen bare;
    // This screen has no display number, so no identifier can be looked up for it. It is still
    // listed, with an empty one, and keeps its place ahead of the primary screen.
    bare.localizedName = "Projector";
    bare.frame = {1440, 0, 800, 600};
    platform::DisplayScreen main;
    main.displayNumber = 7;
    main.frame = {0, 0, 1440, 900};
    list.setScreens({bare, main});
    list.setDisplayUUID(7, "UUID-7");
    platform::ScreenList::install(&list);
    const auto screens = PreviewScreens::current();
    // Uninstalled before the first assertion: ASSERT_EQ returns from the test on failure, and the
    // installed pointer would then outlive the local list.
    platform::ScreenList::install(nullptr);
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].uuid, "");
    EXPECT_FALSE(screens[0].isPrimary);
    EXPECT_EQ(screens[1].uuid, "UUID-7");
    EXPECT_TRUE(screens[1].isPrimary);
}

TEST(PreviewOverlayLayoutTest, TailAfterCommittedIgnoresSpacingAndPunctuation) {
    struct Case { const char* name; const char* partial; const char* committed; const char* expected; };
    // The committed text is matched against the head of the partial with blanks and punctuation
    // left out on both sides. "hello, world again" matches "hello world" up to the d, and the
    // blank after it is dropped, leaving "again". Punctuation after the cut stays when words
    // follow it, as in ", there", but a lone full stop counts as nothing left. If the heads
    // differ, the whole partial is returned.
    const Case cases[] = {
        {"committed head removed", "hello, world again", "hello world", "again"},
        {"different head keeps the partial", "hello there", "goodbye", "hello there"},
        {"everything committed", "hello, world.", "hello world", ""},
        {"no committed text", "오늘 날씨", "", "오늘 날씨"},
        {"Korean head", "오늘 날씨가 좋네요", "오늘날씨가", "좋네요"},
        {"punctuation after the cut stays", "hi, there", "hi", ", there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PreviewOverlayLayout::tailAfterCommitted(c.partial, c.committed), c.expected);
    }
}

TEST(PreviewOverlayLayoutTest, TrimTailStartsAtAWordWithinNineCharacters) {
    struct Case { const char* name; const char* text; int n; const char* expected; };
    // The last n characters are taken, then the start moves past the next blank so that no word is
    // shown cut. For n = 8 the tail is "ta gamma", which becomes "gamma". Without a blank near the
    // cut the word stays cut, as in "lmnop". Counting is by character and not by byte: five from
    // the Korean text start inside its second word, so the third remains.
    const Case cases[] = {
        {"whole text when n covers it", "abc def", 7, "abc def"},
        {"n of zero keeps it", "abc def", 0, "abc def"},
        {"cut moves past the next blank", "alpha beta gamma", 8, "gamma"},
        {"no blank within nine characters", "abcdefghijklmnop", 5, "lmnop"},
        {"Hangul counts characters", "오늘 날씨가 좋네요", 5, "좋네요"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PreviewOverlayLayout::trimTail(c.text, c.n), c.expected);
    }
}

TEST(PreviewOverlayLayoutTest, FitTailKeepsTheLongestTailWithinTheLines) {
    // One "line" per ten characters of a monospace stand-in measurement.
    const auto heightOf = [](const std::string& text) {
        const double chars = static_cast<double>(platform::Text::graphemeCount(text));
        return std::ceil(chars / 10.0) * 20.0;
    };
    EXPECT_EQ(PreviewOverlayLayout::fitTail("short", heightOf, 20, 2), "short");
    // Two lines of 20 allow a height of 40, which is 20 characters under this measurement.
    // Starting at "cccc" leaves 19 characters, ceil(1.9) * 20 = 40, which fits; starting at "bbbb"
    // leaves 24 and needs 60.
    const std::string fitted = PreviewOverlayLayout::fitTail("aaaa bbbb cccc dddd eeee ffff", heightOf, 20, 2);
    EXPECT_LE(platform::Text::graphemeCount(fitted), 20u);
    EXPECT_EQ(fitted, "cccc dddd eeee ffff");
    // Nothing fits: the last character stands.
    EXPECT_EQ(PreviewOverlayLayout::fitTail("abc", [](const std::string&) { return 100.0; }, 20, 2), "c");
}

TEST(PreviewOverlayLayoutTest, FitTailFromTheLastStartFindsWhatTheFullSearchFinds) {
    // Words of uneven length streaming in, as hypotheses grow, and a text that starts afresh.
    const auto heightOf = [](const std::string& text) {
        const double chars = static_cast<double>(platform::Text::graphemeCount(text));
        return std::ceil(chars / 12.0) * 20.0;
    };
    // Short and long words are mixed so that the fitting start moves by uneven steps, and Hangul
    // makes byte and character counts differ.
    const std::vector<std::string> words = {"오늘", "날씨가", "꽤", "좋네요", "그래서", "a", "verylongword",
                                            "점심", "먹고", "x", "잠깐", "산책이라도", "다녀올까", "하는데"};
    std::vector<std::string> texts;
    std::string text;
    for (const std::string& word : words) {
        text += text.empty() ? word : " " + word;
        texts.push_back(text);
    }
    // These share no head with the text before them, so the start remembered from the last call is
    // of no use here and the search must still find the right tail.
    texts.push_back("fresh start with other words entirely here");
    texts.push_back("fresh start with other words entirely here and more");
    // One hint is carried through all the calls, as in a live utterance: a call leaves its start
    // there for the next one to search from. It may save work but must never change the result.
    PreviewOverlayLayout::FitHint hint;
    int heights = 0;
    const auto counted = [&](const std::string& candidate) {
        ++heights;
        return heightOf(candidate);
    };
    for (const std::string& t : texts) {
        SCOPED_TRACE(t);
        // The reference call uses the plain measurement, so the counter holds just the calls made
        // with the hint.
        EXPECT_EQ(PreviewOverlayLayout::fitTail(t, counted, 20, 2, &hint), PreviewOverlayLayout::fitTail(t, heightOf, 20, 2));
    }
    // Measured against a full search of every text: the hint spares most measurements.
    int full = 0;
    for (const std::string& t : texts) {
        PreviewOverlayLayout::fitTail(t, [&](const std::string& candidate) { ++full; return heightOf(candidate); }, 20, 2);
    }
    EXPECT_LT(heights, full);
}

TEST(PreviewOverlayLayoutTest, AnchorFallsBackFromCaretToWindowToScreen) {
    const std::vector<PreviewRect> screens = {{0, 0, 1440, 900}};
    const PreviewRect window{100, 100, 800, 600};
    struct Case {
        const char* name;
        PreviewPosition position;
        std::optional<PreviewRect> caret;
        std::optional<PreviewRect> window;
        Anchor expected;
    };
    // A caret must have height and lie on a screen to be used; otherwise the window is tried, and
    // then the screen. A window 1 point wide is no anchor either. The two screen positions skip
    // the chain: the top has an anchor of its own, while the bottom shares the one that the
    // fallback ends on.
    const Case cases[] = {
        {"usable caret", PreviewPosition::caret, PreviewRect{300, 400, 1, 18}, window, Anchor::caret},
        {"zero-high caret goes to the window", PreviewPosition::caret, PreviewRect{300, 400, 1, 0}, window, Anchor::window},
        {"caret off every screen", PreviewPosition::caret, PreviewRect{3000, 400, 1, 18}, window, Anchor::window},
        {"no caret and no window", PreviewPosition::caret, std::nullopt, std::nullopt, Anchor::screen},
        {"degenerate window", PreviewPosition::windowBottom, std::nullopt, PreviewRect{0, 0, 1, 500}, Anchor::screen},
        {"window", PreviewPosition::windowBottom, std::nullopt, window, Anchor::window},
        {"screen top ignores anchors", PreviewPosition::screenTop, PreviewRect{300, 400, 1, 18}, window, Anchor::screenTop},
        {"screen bottom", PreviewPosition::screenBottom, std::nullopt, window, Anchor::screen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PreviewOverlayLayout::chooseAnchor(c.position, c.caret, c.window, screens), c.expected);
    }
}

TEST(PreviewOverlayLayoutTest, PlacementStaysEightPointsInsideTheVisibleFrame) {
    const PreviewRect v{0, 0, 1440, 900};
    struct Case {
        const char* name;
        Anchor anchor;
        std::optional<PreviewRect> caret;
        PreviewSize size;
        PreviewRect expected;
    };
    // A caret capsule hangs 8 below the caret: 400 - 8 - 50 = 342. Near the bottom that would be
    // -48, so it is raised to 8. The screen anchors centre it, (1440 - 240) / 2 = 600, and keep 24
    // from the edge: 900 - 24 - 50 = 826 at the top. For an oversized capsule the upper limit wins
    // over the lower one: x = 1440 - 8 - 2000 = -568 and y = 900 - 8 - 1000 = -108.
    const Case cases[] = {
        {"caret near the left edge", Anchor::caret, PreviewRect{2, 400, 1, 18}, {240, 50}, {8, 342, 240, 50}},
        {"caret near the bottom", Anchor::caret, PreviewRect{300, 10, 1, 18}, {240, 50}, {300, 8, 240, 50}},
        {"screen top", Anchor::screenTop, std::nullopt, {240, 50}, {600, 826, 240, 50}},
        {"screen bottom", Anchor::screen, std::nullopt, {240, 50}, {600, 24, 240, 50}},
        {"oversized keeps its top and right margin", Anchor::screen, std::nullopt, {2000, 1000}, {-568, -108, 2000, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PreviewOverlayLayout::capsuleFrame(c.anchor, c.size, v, c.caret, std::nullopt), c.expected);
    }
}

TEST(PreviewOverlayLayoutTest, VisibleFrameOfTheUtteranceOnTwoScreens) {
    platform::DisplayScreen main;
    main.displayNumber = 1;
    main.frame = {0, 0, 1440, 900};
    main.visibleFrame = {0, 0, 1440, 875};
    platform::DisplayScreen side;
    side.displayNumber = 2;
    // The second screen starts below the first, so its coordinates include negative y.
    side.frame = {1440, -200, 1920, 1080};
    side.visibleFrame = {1440, -200, 1920, 1040};
    const std::vector<platform::DisplayScreen> screens = {main, side};
    const PreviewDisplayConfig config;
    struct Case {
        const char* name;
        Anchor anchor;
        std::optional<PreviewRect> window;
        std::optional<std::string> hud;
        PreviewPoint mouse;
        PreviewRect expected;
    };
    // The window's centre, (2200, 250), lies on the second screen, and that outweighs the mouse on
    // the first. The developer index counts from 0 in list order, so "1" is the second screen. An
    // index that is out of range or not a number is passed over and the mouse decides.
    const Case cases[] = {
        {"window centre picks its screen", Anchor::window, PreviewRect{2000, 100, 400, 300}, std::nullopt, {10, 10}, side.visibleFrame},
        {"developer screen index", Anchor::screen, std::nullopt, "1", {10, 10}, side.visibleFrame},
        {"out-of-range index is ignored", Anchor::screen, std::nullopt, "7", {10, 10}, main.visibleFrame},
        {"non-numeric index is ignored", Anchor::screen, std::nullopt, "one", {2000, 10}, side.visibleFrame},
        {"the mouse decides", Anchor::screen, std::nullopt, std::nullopt, {2000, 10}, side.visibleFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PreviewOverlayLayout::resolveVisibleFrame(c.anchor, std::nullopt, c.window, screens, c.hud, config,
                                                            c.mouse, 0),
                  c.expected);
    }
    // Without any screen a fixed 1440 by 900 frame is returned, so placement still has something
    // to work with.
    EXPECT_EQ(PreviewOverlayLayout::resolveVisibleFrame(Anchor::screen, std::nullopt, std::nullopt, {}, std::nullopt,
                                                        config, {0, 0}, std::nullopt),
              (PreviewRect{0, 0, 1440, 900}));
}

TEST(PreviewGlassToneTest, HysteresisAndSmoothstepPlate) {
    struct Case {
        const char* name;
        std::optional<double> luma;
        std::optional<bool> previous;
        double user;
        bool dark;
        double plate;
    };
    // The tone depends on the last one, so a luminance hovering around the switch does not make
    // the text flicker: 0.60 gives dark text at first but stays light after light, and 0.55 stays
    // dark after dark. The plate adds up to 0.35 to the user's alpha in the middle range and
    // nothing at the extremes. Unknown luminance adds 0.25 with a cap: 0.6 + 0.25 = 0.85 becomes
    // 0.75.
    const Case cases[] = {
        {"no luminance, no tone", std::nullopt, std::nullopt, 0, false, 0.25},
        {"no luminance keeps the previous tone", std::nullopt, true, 0, true, 0.25},
        {"no luminance caps the plate", std::nullopt, std::nullopt, 0.6, false, 0.75},
        {"0.60 first time: dark", 0.60, std::nullopt, 0, true, 0.35},
        {"0.60 after light stays light", 0.60, false, 0, false, 0.35},
        {"0.55 after dark stays dark", 0.55, true, 0, true, 0.35},
        {"0.50 after dark turns light", 0.50, true, 0, false, 0.35},
        {"very bright: no extra plate", 0.95, true, 0.15, true, 0.15},
        {"very dark: no extra plate", 0.10, false, 0.15, false, 0.15},
        {"mid smoothstep: t 0.375", 0.30, false, 0, false, 0.111},
        {"negative user alpha counts as 0", 0.95, true, -1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For t = 0.375 smoothstep gives t * t * (3 - 2t) = 0.3164, times 0.35 is 0.1107. The
        // tolerance is 1e-9, so the table's 0.111 holds because the plate is rounded to three
        // decimals.
        const auto state = PreviewGlassTone::state(c.luma, c.previous, c.user);
        EXPECT_EQ(state.darkText, c.dark);
        EXPECT_NEAR(state.plateAlpha, c.plate, 1e-9);
    }
}

TEST(PreviewStyleTuningTest, TintAlphaIsClampedAndDefaulted) {
    struct Case { const char* name; std::optional<std::string> raw; double expected; };
    // Finite numbers are clamped to 0 to 1. Text that is no number, a missing value and infinity
    // take the default 0.1, so "inf" does not become 1.
    const Case cases[] = {
        {"above one", "1.7", 1}, {"negative", "-0.3", 0}, {"not a number", "lots", 0.1},
        {"absent", std::nullopt, 0.1}, {"infinite", "inf", 0.1}, {"in range", "0.4", 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(PreviewStyleTuning::tintAlphaFrom(c.raw), c.expected, 1e-12);
    }
}

TEST(PrivateGlassRuntimeTest, NamesTheMissingPiecesInOrder) {
    // The shared registry has none of the classes here, so the reason lists every piece in a fixed
    // order, joined by commas. A missing filter is named once, without its keys.
    EXPECT_EQ(PrivateGlassRuntime::unsupportedReason(GlassClassRegistry::shared()),
              "CABackdropLayer,CASDFLayer,CASDFElementLayer,CASDFOutputEffect,CAFilter(glassBackground)");
    EXPECT_FALSE(PrivateGlassRuntime::isSupported());
    const auto complete = GlassClassRegistry::complete();
    // A dash stands for nothing missing.
    EXPECT_EQ(PrivateGlassRuntime::unsupportedReason(*complete), "-");

    GlassClassRegistry partial;
    for (const char* name : {"CABackdropLayer", "CASDFElementLayer"}) {
        auto found = complete->find(name);
        partial.add(*found);
    }
    partial.add({"CASDFOutputEffect", "CALayer", {}, false, {}});  // the wrong kind counts as missing
    // A copy is changed, so the complete registry keeps its full key list. With the filter present
    // but short of inputs, the reason names the missing keys instead of the filter.
    auto filter = *complete->find("CAFilter");
    filter.filterInputKeys["glassBackground"] = {"inputBlurRadius"};
    partial.add(filter);
    EXPECT_EQ(PrivateGlassRuntime::unsupportedReason(partial),
              "CASDFLayer,CASDFOutputEffect,inputSourceSublayerName,inputInnerRefractionAmount");
}

TEST(PrivateGlassRuntimeTest, CapsuleModelRecordsItsLayerTree) {
    // The tokens are static and read when a model is created, so they are set to their defaults
    // first.
    PreviewBackdropTokens::reset();
    const auto registry = GlassClassRegistry::complete();
    auto model = PreviewBackdropCapsuleModel::create({200, 40}, *registry);
    ASSERT_TRUE(model);
    GlassLayer& backdrop = model->backdrop();
    EXPECT_EQ(backdrop.name, "@0");
    // The backdrop reaches 24 beyond the capsule on all sides: 200 + 48 by 40 + 48, placed at -24.
    // The luminance is still sampled from the capsule's own area, which starts at 24 inside the
    // larger layer.
    EXPECT_EQ(backdrop.bounds, (PreviewRect{0, 0, 248, 88}));
    EXPECT_EQ(backdrop.position, (PreviewPoint{-24, -24}));
    EXPECT_EQ(std::get<PreviewRect>(backdrop.values.at("lumaSubrect")), (PreviewRect{24, 24, 200, 40}));
    EXPECT_EQ(std::get<bool>(backdrop.values.at("allowsFilteredLuma")), false);  // the tracker's value wins
    ASSERT_EQ(backdrop.sublayers.size(), 1u);
    EXPECT_EQ(backdrop.sublayers[0].get(), &model->refraction());
    EXPECT_EQ(std::get<double>(model->refraction().effect->values.at("minimum")), -1000.0);
    GlassLayer& element = *model->shapeHolder().sublayers.at(0);
    // Moving the shape by 24 cancels the backdrop's margin, so it lines up with the capsule again.
    EXPECT_EQ(element.position, (PreviewPoint{24, 24}));
    EXPECT_EQ(element.delegateClass, "CASDFLayerDelegate");
    // The filter finds its source layer by name, so this has to equal the backdrop's name checked
    // above.
    EXPECT_EQ(std::get<std::string>(model->glassFilter().values.at("inputSourceSublayerName")), "@0");
    EXPECT_EQ(std::get<double>(model->glassFilter().values.at("inputBlurOpacity2")), 0.3);
    EXPECT_EQ(model->glassFilter().values.count("inputBleedAmount"), 0u);  // a key the filter lacks
    ASSERT_EQ(model->highlightLayers().size(), 2u);
    EXPECT_EQ(model->highlightLayers()[1]->name, "@2");

    model->setCornerRadius(20);
    // The layers are resized in place: the reference taken earlier stays valid, and the corner
    // radius set before survives.
    model->relayout({300, 60});
    EXPECT_EQ(element.bounds, (PreviewRect{0, 0, 300, 60}));
    EXPECT_EQ(element.cornerRadius, 20);
    model->relayout({0, 60});  // no size: nothing moves
    EXPECT_EQ(element.bounds, (PreviewRect{0, 0, 300, 60}));

    model->setPlateAlpha(1.7);
    EXPECT_EQ(model->plateAlpha(), 1.0);
    // A negative alpha is clamped to 0, and a plate at 0 is hidden.
    model->setPlateAlpha(-0.2);
    EXPECT_EQ(model->plateAlpha(), 0.0);
    EXPECT_TRUE(model->plateHidden());
    // Dark text calls for a white plate. The plate's own alpha is still 0 from the step before, so
    // the 0.4 in effect comes from the tone.
    model->setTone({true, 0.4});
    EXPECT_TRUE(model->plateIsWhite());
    EXPECT_EQ(model->effectivePlateAlpha(), 0.4);

    // With no highlight wanted, a new model gets no highlight layers at all, rather than invisible
    // ones.
    PreviewBackdropTokens::highlightAmount = 0;
    EXPECT_TRUE(PreviewBackdropCapsuleModel::create({200, 40}, *registry)->highlightLayers().empty());
    // Without a blur radius the blur's opacity must be 0 as well. The change shows in a newly
    // created model because the tokens are read at creation.
    PreviewBackdropTokens::blurRadius = 0;
    EXPECT_EQ(std::get<double>(PreviewBackdropCapsuleModel::create({200, 40}, *registry)
                                   ->glassFilter()
                                   .values.at("inputBlurOpacity3")),
              0.0);
    // Leaves the defaults for whichever test runs next in this process.
    PreviewBackdropTokens::reset();
}

}  // namespace
}  // namespace qor
