#pragma once

#include "output/sentence_completeness.h"

#include <memory>
#include <mutex>
#include <string>

namespace qor {

/// The sentence-end judgement of final texts, with the judge of the language last asked for
/// kept loaded (loading reads a resource file).
/// Queue: any (the kept judge is guarded by lock; loading happens outside it).
/// Owned by value by `Coordinator`.
class SentenceJudge final {
public:
    SentenceCompleteness::Judgement judge(const std::string& text, const std::string& language);

private:
    std::mutex lock;
    std::shared_ptr<const SentenceCompleteness> kept;  // guarded by lock
    std::string keptLanguage;                          // guarded by lock
};

}  // namespace qor
