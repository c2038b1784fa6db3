/*
 * Turns an engine type and the user's settings into a concrete recogniser. The vocabulary becomes
 * a prompt first and is dropped for types that take no context, so the constructors in the switch
 * share one filtered value.
 */
#include "dictation/engines/engine_factory.h"

#include "dictation/engines/cloud_openai_engine.h"
#include "dictation/engines/qwen3_engine.h"
#include "dictation/engines/whisper_engine.h"
#include "output/vocabulary.h"
#include "settings/log_line.h"
#include "settings/settings.h"

namespace qor {

std::shared_ptr<STTEngine> EngineFactory::make(EngineType type, const Settings& settings, EngineProgress onProgress) {
    const std::optional<std::string> built = Vocabulary::promptText(settings.vocabulary);
    const bool takesContext = takesVocabContext(type);
    const std::optional<std::string> prompt = takesContext ? built : std::nullopt;
    // Tests `built` rather than `prompt`, so a hint that was dropped still gets its log line.
    if (built) {
        const std::string count = std::to_string(settings.vocabulary.size());
        if (takesContext) {
            logLine("단어장 힌트: " + displayName(type) + "에 적용(" + count + "개)");
        } else {
            logLine("단어장 힌트: " + displayName(type) + "은(는) 컨텍스트 미지원 — 주입 생략(" + count + "개)");
        }
    }

    switch (type) {
    case EngineType::qwen3:
    case EngineType::qwen3Fast:
    case EngineType::velmoraV1:
    case EngineType::velmoraFast:
        // qwen3ModelId has an id for all four types of this group; `smallModelId` would only serve
        // a type added here without one there.
        return std::make_shared<Qwen3Engine>(std::string(qwen3ModelId(type).value_or(Qwen3Engine::smallModelId)),
                                             settings.language, displayName(type), prompt, takesContext,
                                             std::move(onProgress));
    case EngineType::whisper:
        return std::make_shared<WhisperEngine>(settings.whisperModel, settings.whisperModelRepo, settings.language,
                                               prompt, nullptr, std::move(onProgress));
    case EngineType::cloud:
        return std::make_shared<CloudOpenAIEngine>(settings.cloudBaseURL, settings.cloudModel, settings.language,
                                                   prompt);
    }
    // Reached only when `type` holds a value outside the enumerators, since each case above
    // returns.
    return std::make_shared<WhisperEngine>(settings.whisperModel, settings.whisperModelRepo, settings.language, prompt);
}

}  // namespace qor
