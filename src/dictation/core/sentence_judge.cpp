#include "dictation/core/sentence_judge.h"

namespace qor {

SentenceCompleteness::Judgement SentenceJudge::judge(const std::string& text, const std::string& language) {
    std::shared_ptr<const SentenceCompleteness> judge;
    {
        std::lock_guard guard(lock);
        if (kept && keptLanguage == language) judge = kept;
    }
    if (!judge) {
        // Two threads loading the same language at once keep equal judges.
        judge = std::make_shared<const SentenceCompleteness>(SentenceCompleteness::load(language));
        std::lock_guard guard(lock);
        kept = judge;
        keptLanguage = language;
    }
    return judge->judge(text);
}

}  // namespace qor
