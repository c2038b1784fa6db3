/*
 * Checks how a saved voice string becomes a choice, how the language of a text is guessed, and how
 * choice, language and model state together pick a route. Routing builds on the other parts:
 * parsing gives the choice, and the default order for a language gives the candidates that
 * automatic mode tries. Model state reaches the router through a callback, so the cases feed it
 * invented phases and need no model files. Many expected values are catalogue data, so changing a
 * default voice, speaker or language list means changing them here too.
 */
#include "tts/tts_router.h"

#include <gtest/gtest.h>

#include <map>

namespace qor {
namespace {

using Phase = TTSModelState::Phase;

// The text before the first colon must be exactly a model kind for the string to name a model; the
// remainder is the voice, further colons included. Other non-empty strings are kept whole as
// system voice identifiers.
TEST(TTSChoiceTest, ParsesSavedStrings) {
    struct Case {
        const char* name;
        const char* saved;
        TTSChoice expected;
    };
    const Case cases[] = {
        {"empty is automatic", "", TTSChoice::automatic()},
        {"Supertonic voice", "supertonic:F1", TTSChoice::model(TTSEngineKind::supertonic, "F1")},
        {"Supertonic with empty voice", "supertonic:", TTSChoice::model(TTSEngineKind::supertonic, "")},
        {"Qwen3-TTS built-in speaker", "qwen3tts:", TTSChoice::model(TTSEngineKind::qwen3tts, "")},
        {"the rest is taken whole", "qwen3tts:vivian:x", TTSChoice::model(TTSEngineKind::qwen3tts, "vivian:x")},
        {"kind without colon is a system voice", "supertonic", TTSChoice::system("supertonic")},
        {"system kind is not a model prefix", "system:F1", TTSChoice::system("system:F1")},
        {"prefix is case-sensitive", "Supertonic:F1", TTSChoice::system("Supertonic:F1")},
        {"system identifier", "com.apple.voice.premium.ko-KR.Yuna", TTSChoice::system("com.apple.voice.premium.ko-KR.Yuna")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TTSChoice parsed = TTSChoice::parse(c.saved);
        EXPECT_EQ(parsed, c.expected);
        // The round trip must be exact, so that reading a stored setting and writing it back never
        // alters it, not even for odd input such as "supertonic" without a colon.
        EXPECT_EQ(parsed.saved(), c.saved);
    }
}

TEST(TTSCatalogTest, SpecsAndSpeakers) {
    EXPECT_FALSE(TTSCatalog::spec(TTSEngineKind::system).has_value());
    // An assertion that stops the test, because the next statement dereferences the optional.
    ASSERT_TRUE(TTSCatalog::spec(TTSEngineKind::qwen3tts).has_value());
    EXPECT_EQ(TTSCatalog::spec(TTSEngineKind::qwen3tts)->extraModelIds,
              std::vector<std::string>{"Qwen/Qwen3-TTS-Tokenizer-12Hz"});
    EXPECT_EQ(TTSCatalog::supertonic().languages.size(), 17u);
    EXPECT_EQ(TTSCatalog::qwen3().languages.size(), 10u);
    EXPECT_EQ(TTSCatalog::supertonic().voices.size(), 10u);
    EXPECT_EQ(TTSCatalog::models().front().kind, TTSEngineKind::supertonic);
    // The router falls back on these speakers when a Qwen3-TTS choice has an empty voice:
    // "qwen3tts:" with Japanese text is routed to ono_anna.
    EXPECT_EQ(TTSCatalog::qwen3Speaker("ko"), "sohee");
    EXPECT_EQ(TTSCatalog::qwen3Speaker("ja"), "ono_anna");
    EXPECT_EQ(TTSCatalog::qwen3Speaker("zh"), "vivian");
    EXPECT_EQ(TTSCatalog::qwen3Speaker("fr"), "ryan");
}

// An order is a list of saved strings to try from left to right. Since "system" closes it, a walk
// over the list has a last resort even when no model can be used.
TEST(TTSLanguageDefaultsTest, OrderAlwaysEndsWithSystem) {
    EXPECT_EQ(TTSLanguageDefaults::order("zh", TTSLanguageDefaults::table()),
              (std::vector<std::string>{"qwen3tts:", "system"}));
    EXPECT_EQ(TTSLanguageDefaults::order("ko", TTSLanguageDefaults::table()),
              (std::vector<std::string>{"supertonic:F1", "system"}));
    EXPECT_EQ(TTSLanguageDefaults::order("ms", TTSLanguageDefaults::table()), std::vector<std::string>{"system"});
    EXPECT_EQ(TTSLanguageDefaults::order("xx", TTSLanguageDefaults::table()), std::vector<std::string>{"system"});
    // This row does not contain "system", yet the result does, so the ending is added by order()
    // and need not be written into a table.
    const TTSLanguageDefaults::Table custom{{"ko", {"supertonic:F2"}}};
    EXPECT_EQ(TTSLanguageDefaults::order("ko", custom), (std::vector<std::string>{"supertonic:F2", "system"}));
    EXPECT_EQ(TTSLanguageDefaults::table().size(), 21u);
}

TEST(TTSRouterTest, GuessesTheLanguageOfAText) {
    struct Case {
        const char* name;
        const char* text;
        const char* ui;
        const char* expected;
    };
    // Script decides where it can: Hangul gives Korean, and kana marks Japanese even beside kanji.
    // The interface language settles shared scripts: Han text is "yue" or "ja" under those
    // interfaces but "zh" under Korean, and Latin text stays "es" or "de" there but turns into
    // "en" under Korean or Russian. Text without letters gives the interface language.
    const Case cases[] = {
        {"empty text gives the interface language", "", "fr", "fr"},
        {"English with a Korean interface", "Hello", "ko", "en"},
        {"English with a Spanish interface stays Spanish", "Hello", "es", "es"},
        {"English with a German interface stays German", "The build passed", "de", "de"},
        {"English with a Russian interface", "Hello", "ru", "en"},
        {"Han with a Cantonese interface", "你好", "yue", "yue"},
        {"Han with a Korean interface", "你好", "ko", "zh"},
        {"Han with a Japanese interface", "漢字", "ja", "ja"},
        {"Korean with one Latin word", "빌드가 OK 입니다", "en", "ko"},
        {"Japanese with kanji and kana", "東京へ行きます", "zh", "ja"},
        {"Hangul compatibility jamo", "ㅋㅋ", "en", "ko"},
        {"Thai", "สวัสดี", "en", "th"},
        {"Arabic", "مرحبا", "en", "ar"},
        {"Devanagari", "नमस्ते", "en", "hi"},
        {"Latin with accents", "Ça va très bien", "ko", "en"},
        {"digits and punctuation alone", "123 ... !?", "it", "it"},
        {"emoji alone", "🎉", "sv", "sv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TTSRouter::language(c.text, c.ui), c.expected);
    }
}

// A model choice is used when the model speaks the language and its phase is onDisk or loaded.
// Failing either test leads to the default route, never to the other model.
TEST(TTSRouterTest, RoutesEveryChoiceByLanguageAndReadiness) {
    struct Case {
        const char* name;
        const char* saved;
        const char* lang;
        Phase supertonic;
        Phase qwen3;
        TTSRoute expected;
    };
    // The last argument tells whether the model is already loaded: true for the loaded phase,
    // false for onDisk.
    const auto model = TTSRoute::model;
    const TTSRoute fallback = TTSRoute::defaultRoute();
    // In automatic mode only the entries of the language's own order count. Korean tries
    // "supertonic:F1" and then "system", so with Supertonic not on disk the route is the default
    // one, although Qwen3-TTS is loaded.
    const Case cases[] = {
        {"system voice is taken as is", "com.x.voice", "ko", Phase::loaded, Phase::loaded, TTSRoute::system("com.x.voice")},
        {"Supertonic on disk, not loaded", "supertonic:F3", "ko", Phase::onDisk, Phase::notOnDisk,
         model(TTSEngineKind::supertonic, "F3", false)},
        {"Supertonic loaded", "supertonic:M2", "en", Phase::loaded, Phase::notOnDisk,
         model(TTSEngineKind::supertonic, "M2", true)},
        {"Supertonic empty voice becomes F1", "supertonic:", "ko", Phase::onDisk, Phase::notOnDisk,
         model(TTSEngineKind::supertonic, "F1", false)},
        {"Supertonic cannot speak Thai even loaded", "supertonic:F1", "th", Phase::loaded, Phase::loaded, fallback},
        {"downloading model is not usable", "supertonic:F1", "ko", Phase::downloading, Phase::loaded, fallback},
        {"failed model is not usable", "qwen3tts:", "zh", Phase::loaded, Phase::failed, fallback},
        {"model not on disk", "supertonic:F1", "ko", Phase::notOnDisk, Phase::loaded, fallback},
        {"model choice never consults the defaults", "qwen3tts:", "ko", Phase::loaded, Phase::notOnDisk, fallback},
        {"Qwen3-TTS named speaker for Korean", "qwen3tts:vivian", "ko", Phase::notOnDisk, Phase::onDisk,
         model(TTSEngineKind::qwen3tts, "vivian", false)},
        {"Qwen3-TTS built-in speaker", "qwen3tts:", "ja", Phase::notOnDisk, Phase::loaded,
         model(TTSEngineKind::qwen3tts, "ono_anna", true)},
        {"automatic Korean with Supertonic on disk", "", "ko", Phase::onDisk, Phase::loaded,
         model(TTSEngineKind::supertonic, "F1", false)},
        {"automatic Korean without Supertonic skips to system", "", "ko", Phase::notOnDisk, Phase::loaded, fallback},
        {"automatic Chinese speaks with vivian", "", "zh", Phase::loaded, Phase::onDisk,
         model(TTSEngineKind::qwen3tts, "vivian", false)},
        {"automatic Chinese while Qwen3 downloads", "", "zh", Phase::loaded, Phase::downloading, fallback},
        {"automatic Thai is system", "", "th", Phase::loaded, Phase::loaded, fallback},
        {"automatic outside the table is system", "", "xx", Phase::loaded, Phase::loaded, fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto state = [&c](TTSEngineKind kind) {
            const Phase phase = kind == TTSEngineKind::supertonic ? c.supertonic
                                : kind == TTSEngineKind::qwen3tts ? c.qwen3
                                                                  : Phase::loaded;
            // Progress and message are the same filler in every phase, so the expected routes
            // follow from the phase alone.
            return TTSModelState{phase, 0.5, "boom"};
        };
        EXPECT_EQ(TTSRouter::route(TTSChoice::parse(c.saved), c.lang, state, TTSLanguageDefaults::table()), c.expected);
    }
}

TEST(TTSRouterTest, AutomaticModeForSystemOnlyLanguagesNeverAsksForState) {
    int asked = 0;
    const auto state = [&asked](TTSEngineKind) {
        ++asked;
        // Answering loaded makes a model as attractive as it can be, so one that was wrongly tried
        // and spoke the language would change the route.
        return TTSModelState::loaded();
    };
    for (const char* lang : {"ms", "th", "yue", "xx"}) {
        EXPECT_EQ(TTSRouter::route(TTSChoice::automatic(), lang, state, TTSLanguageDefaults::table()),
                  TTSRoute::defaultRoute());
    }
    // The route alone could not prove this, because asking about a model and then rejecting it for
    // its language also ends in the default route.
    EXPECT_EQ(asked, 0);
}

}  // namespace
}  // namespace qor
