// What a streamed take's typing means for its final: a take whose application lost the front
// keeps the rest for the user instead of typing it elsewhere, and a take whose live words
// missed the wake word becomes the command its whole-take recognition heard.
#include "dictation/coordinator.h"

#include "dictation/char_class.h"
#include "dictation/take_typing_sink.h"
#include "output/classification.h"
#include "output/command_dispatcher.h"
#include "output/command_feedback.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/pasteboard.h"
#include "platform/text/text.h"
#include "settings/log_line.h"
#include "settings/ui_strings.h"

#include <fmt/format.h>

namespace qor {

namespace {

// The part of `finalText` its application did not get: what follows the delivered text when
// the final starts with it, else the whole final (the delivered words were corrected since).
std::string untypedRest(const std::string& finalText, const std::string& delivered) {
    if (delivered.empty() || finalText.compare(0, delivered.size(), delivered) != 0) return finalText;
    return finalText.substr(delivered.size());
}

}  // namespace

void Coordinator::keepUntypedRest(const TakeTypingSink& sink, const std::string& finalText) {
    const std::string delivered = sink.deliveredText();
    const std::string rest = platform::Text::trim(untypedRest(finalText, delivered));
    logLine(fmt::format("타이핑 대상 앱 이탈 — 입력 못 한 {}자 클립보드에 보관(전체는 최근 문장에 저장)",
                        CharClass::count(rest)));
    if (rest.empty()) return;
    platform::Pasteboard& pasteboard = platform::Desktop::current().pasteboard();
    (void)pasteboard.clearContents();
    if (!pasteboard.setString(rest, platform::Pasteboard::plainTextType)) {
        logLine("타이핑 대상 앱 이탈 — 클립보드 저장 실패");
    }
    CommandFeedback::notify(UIStrings::t(LKey::typingTargetChanged));
}

bool Coordinator::tailHeardCommand(const TakeTypingSink* sink, const std::string& committed,
                                   const std::string& tailText, const std::string& merged, double tailStartSec) {
    // Whether the typed words can still be taken back for the command is the command's own
    // question (the final application keeps them, and the command, when they cannot).
    if (tailStartSec > 0 || !sink) return false;
    if (dispatcher->classifyResult(merged, true).kind != Classification::Kind::dictation) return false;
    if (dispatcher->classifyResult(tailText, true).kind != Classification::Kind::command) return false;
    logLine("스트림 최종: 전체 구간 재인식이 명령 — 라이브 입력분(" + std::to_string(CharClass::count(committed)) +
            "자) 회수 후 명령 처리");
    return true;
}

}  // namespace qor
