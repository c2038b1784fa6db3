// Cost of the per-utterance text clean-up: the replacement dictionary and the typography guard
// over a long dictated text.
#include "output/typography_guard.h"
#include "output/user_dictionary.h"
#include "platform/text/text.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

/// 200 rules: half ASCII keys (regular-expression search), half Korean keys (plain search).
qor::UserDictionary::Map makeDictionary() {
    qor::UserDictionary::Map map;
    for (int i = 0; i < 100; ++i) {
        map["term" + std::to_string(i)] = "Term" + std::to_string(i);
        map["서울" + std::to_string(i) + "구"] = "Seoul-" + std::to_string(i);
    }
    return map;
}

/// About 2,000 characters of mixed Korean and English with matches, stray marks and blanks.
std::string makeText() {
    const std::string piece = "오늘 term7 회의는 서울3구 에서 , 열립니다 .. open ai 와 term42 !! ";
    std::string text;
    while (qor::platform::Text::graphemeCount(text) < 2000) text += piece;
    return text;
}

void BM_UserDictionaryApply(benchmark::State& state) {
    const auto map = makeDictionary();
    const std::string text = makeText();
    for (auto _ : state) benchmark::DoNotOptimize(qor::UserDictionary::apply(text, map));
}
BENCHMARK(BM_UserDictionaryApply)->Unit(benchmark::kMicrosecond);

void BM_TypographyGuardSanitize(benchmark::State& state) {
    const std::string text = makeText();
    for (auto _ : state) benchmark::DoNotOptimize(qor::TypographyGuard::sanitize(text, "ko"));
}
BENCHMARK(BM_TypographyGuardSanitize)->Unit(benchmark::kMicrosecond);

}  // namespace
