/*
 * Takes a final text through one serial queue: accept, clean, gate, polish, type. post queues the
 * work and run does the steps on that queue, so a slow polish delays the texts posted after it.
 * What accept returns is carried to typeAccepted, which ends both the command and the dictation
 * path.
 */
#include "dictation/core/text_handoff.h"

#include "output/command_dispatcher.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/text/text.h"
#include "settings/log_line.h"

#include <fmt/format.h>

#include <utility>

namespace qor {

std::shared_ptr<TextHandoff> TextHandoff::create(std::shared_ptr<CommandDispatcher> dispatcher, Clean clean,
                                                 Gate gate) {
    return std::shared_ptr<TextHandoff>(new TextHandoff(std::move(dispatcher), std::move(clean), std::move(gate)));
}

TextHandoff::TextHandoff(std::shared_ptr<CommandDispatcher> dispatcher, Clean clean, Gate gate)
    : dispatcher(std::move(dispatcher)),
      clean(std::move(clean)),
      gate(std::move(gate)),
      handoffQueue(platform::DispatchQueue::serial("com.velmora.qor.handoff")) {}

TextHandoff::~TextHandoff() = default;

void TextHandoff::post(HandoffTake take, Done done) {
    // The queued work holds no strong reference: if the hand-off is gone when its turn comes, the
    // text is not typed and done never runs.
    handoffQueue->async([weak = weak_from_this(), take = std::move(take), done = std::move(done)] {
        auto self = weak.lock();
        if (!self) return;
        const DispatchOutcome outcome = self->run(take);
        if (done) done(outcome);
    });
}

DispatchOutcome TextHandoff::run(const HandoffTake& take) {
    const CommandDispatcher::Accepted accepted = dispatcher->accept(take.text);
    // Anything but dictation skips the clean-up, gate and polish and passes no text along.
    if (accepted.classification.kind != Classification::Kind::dictation) {
        return dispatcher->typeAccepted(accepted, std::nullopt);
    }
    const std::string cleaned = clean ? clean(accepted.classification.text, take.dictionary, take.language)
                                      : accepted.classification.text;
    std::optional<std::string> typed = gate ? gate(cleaned, take.beganInSession) : std::optional<std::string>(cleaned);
    // Polishing comes after the gate, so a text the gate turned down costs no engine call;
    // typeAccepted still gets its nullopt.
    if (typed && take.polish) typed = polish(*take.polish, *typed, take.polishPreset);
    return dispatcher->typeAccepted(accepted, std::move(typed));
}

std::string TextHandoff::polish(const PolishEngine& engine, const std::string& text, const std::string& presetName) {
    std::string result = engine.polish(text);
    if (result == text) return result;
    logLine(fmt::format("AI 다듬기 적용({}): {}자 → {}자", presetName,
                        platform::Text::graphemeCount(text), platform::Text::graphemeCount(result)));
    return result;
}

}  // namespace qor
