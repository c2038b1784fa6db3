/*
 * Pins down the small decisions around engine choice as tables of inputs and expected results: the
 * identity of each engine type, the Whisper model for a language, whether a warm-up is due, and
 * whether to suggest Whisper. No fixture, queue or clock is involved; the current time and the
 * languages already shown are passed in as plain values.
 */
#include "dictation/engines/engine_suggestion.h"
#include "dictation/engines/engine_type.h"
#include "dictation/engines/language_models.h"
#include "dictation/engines/warmup_gate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qor {
namespace {

TEST(EngineTypeTest, RawValuesNamesModelsAndContext) {
    struct Case {
        EngineType type;
        const char* raw;
        const char* name;
        std::optional<std::string_view> modelId;
        bool context;
    };
    // Row order matters: the loop compares the table with kAllEngineTypes index by index, so a new
    // engine needs its row at the same position. nullopt marks the engines without a Qwen3 model
    // id.
    const Case cases[] = {
        {EngineType::whisper, "whisper", "Whisper turbo", std::nullopt, true},
        {EngineType::qwen3, "qwen3", "Qwen3-ASR 1.7B (정확)", "brennholt/Qwen3-ASR-1.7B-MLX-8bit", true},
        {EngineType::qwen3Fast, "qwen3Fast", "Qwen3-ASR 0.6B (고속)", "brennholt/Qwen3-ASR-0.6B-MLX-4bit", true},
        {EngineType::velmoraV1, "velmoraV1", "벨모라 V2.1 (한국어 정확)", "Velmora/Velmora-V2.1-Korean-1.7B-MLX-8bit", false},
        {EngineType::velmoraFast, "velmoraFast", "벨모라 Fast (한국어 고속)", "Velmora/Velmora-Fast-Korean-0.6B-MLX-8bit",
         false},
        {EngineType::cloud, "cloud", "Cloud (My API Key)", std::nullopt, true},
    };
    // Stops on a size mismatch, because a longer table would make the loop read past the end of
    // kAllEngineTypes.
    ASSERT_EQ(std::size(cases), kAllEngineTypes.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(kAllEngineTypes[i], c.type);
        EXPECT_EQ(rawValue(c.type), c.raw);
        // The raw string has to lead back to the same type. Settings hold the engine as this
        // string, so a rename on one side only would lose a saved choice.
        EXPECT_EQ(engineTypeFromRawValue(c.raw), c.type);
        EXPECT_EQ(qwen3ModelId(c.type), c.modelId);
        EXPECT_EQ(takesVocabContext(c.type), c.context);
        // The cloud engine's name is not held to the table's text; the check after the loop asks
        // only that it is not empty.
        if (c.type != EngineType::cloud) {
            EXPECT_EQ(displayName(c.type), c.name);
        }
    }
    EXPECT_FALSE(displayName(EngineType::cloud).empty());
}

TEST(EngineTypeTest, ParsingIsExactAndCaseSensitive) {
    // Near misses: wrong case, a blank before or after, and a bare prefix of two real values. None
    // may be trimmed or folded into a match.
    for (const char* raw : {"", "Whisper", "QWEN3", "qwen3fast", " qwen3", "cloud ", "velmora"}) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(engineTypeFromRawValue(raw), std::nullopt);
    }
    EXPECT_EQ(engineTypeFromRawValue("qwen3Fast"), EngineType::qwen3Fast);
}

TEST(LanguageModelsTest, RecommendsSpecialisedModelsForHindiAndThai) {
    struct Case { const char* language; LanguageModel expected; };
    // A language without a specialised model gets no repository and the default model. "HI" lands
    // there too, so codes are matched with their case and callers must pass them in lower case.
    const Case cases[] = {
        {"hi", {std::string("Velmora/whisper-hi"), "medium", true}},
        {"th", {std::string("Velmora/whisper-th"), "large-v3", true}},
        {"ko", {std::nullopt, "large-v3_turbo", false}},
        {"", {std::nullopt, "large-v3_turbo", false}},
        {"HI", {std::nullopt, "large-v3_turbo", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(LanguageModels::recommended(c.language), c.expected);
    }
    EXPECT_EQ(LanguageModels::defaultModel, "large-v3_turbo");
}

TEST(WarmupGateTest, DecidesFromTheLastDecodeAndWarmUp) {
    const double now = 10'000.0;
    struct Case {
        const char* name;
        std::optional<double> lastDecode;
        std::optional<double> lastWarm;
        WarmupDecision expected;
        const char* reason;
    };
    // With the gate's 60 and 90 seconds, a warm-up 89 s ago settles the matter even though the
    // last decode is 200 s old. At 91 s it no longer counts and the idle time since the last
    // decode decides: 59 s is still hot, exactly 60 s is due. Without a decode the answer is
    // firstWarm, unless a recent warm-up comes first.
    const Case cases[] = {
        {"never decoded, never warmed", std::nullopt, std::nullopt, WarmupDecision::firstWarm(), "최초(디코드 이력 없음)"},
        {"warmed 89 s ago", now - 200, now - 89, WarmupDecision::recentlyWarmed(89), "직전 워밍 89s 전"},
        {"warmed 91 s ago, decoded 59 s ago", now - 59, now - 91, WarmupDecision::stillHot(59), "아직 뜨거움(유휴 59s)"},
        {"decoded 60 s ago", now - 60, now - 91, WarmupDecision::warm(60), "유휴 60s"},
        {"never warmed, decoded long ago", now - 600, std::nullopt, WarmupDecision::warm(600), "유휴 600s"},
        {"never decoded, warmed long ago", std::nullopt, now - 300, WarmupDecision::firstWarm(), "최초(디코드 이력 없음)"},
    };
    const WarmupGate gate{60.0, 90.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WarmupDecision decision = gate.decide(now, c.lastDecode, c.lastWarm);
        EXPECT_EQ(decision, c.expected);
        EXPECT_EQ(decision.reason(), c.reason);
        // Only warm and firstWarm call for a warm-up, so the expected flag follows from the row's
        // kind and needs no column of its own.
        EXPECT_EQ(decision.shouldWarm(), c.expected.kind == WarmupDecision::Kind::warm ||
                                             c.expected.kind == WarmupDecision::Kind::firstWarm);
    }
}

TEST(EngineSuggestionTest, SuggestsWhisperForItsLanguagesOnQwenEnginesOnce) {
    struct Case {
        const char* name;
        const char* language;
        EngineType type;
        std::vector<std::string> shown;
        bool manual;
        bool expected;
    };
    // A suggestion needs everything at once: a language Whisper is suggested for, a Qwen3-based
    // engine, a language not yet shown, and no engine chosen by hand. The second row shows that
    // the list works per language: "es" was shown, yet "zh" still gets its suggestion.
    const Case cases[] = {
        {"spanish on qwen3", "es", EngineType::qwen3, {}, false, true},
        {"chinese on a korean model", "zh", EngineType::velmoraFast, {"es"}, false, true},
        {"already shown", "es", EngineType::qwen3, {"es"}, false, false},
        {"chosen by hand", "es", EngineType::qwen3Fast, {}, true, false},
        {"whisper selected", "es", EngineType::whisper, {}, false, false},
        {"cloud selected", "vi", EngineType::cloud, {}, false, false},
        {"korean is not a whisper language", "ko", EngineType::qwen3, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EngineSuggestion::shouldSuggest(c.language, c.type, c.shown, c.manual), c.expected);
    }
}

}  // namespace
}  // namespace qor
