// The streamed take's final applied to what was typed while the user spoke: corrected into
// the final text, or retracted for a command, an agent reply, a filtered text or a blocked
// application, but only while nothing else reached the take's field.
#include "dictation/coordinator_stream_final.h"

#include "audio/voice_archive.h"
#include "dictation/char_class.h"
#include "dictation/coordinator_streaming.h"
#include "dictation/core/stream_session.h"
#include "dictation/noise_filter.h"
#include "dictation/take_typing_sink.h"
#include "output/command_feedback.h"
#include "platform/clock/clock.h"
#include "platform/desktop/desktop.h"
#include "platform/text/text.h"
#include "settings/journal_context.h"
#include "settings/log_line.h"
#include "settings/ui_strings.h"
#include "settings/utterance_metric.h"

#include <fmt/format.h>

namespace qor {

using SD = StreamingDictation;
using namespace CoordinatorStreaming;

bool isLowConfidenceFinal(const std::optional<TranscriptionConfidence>& conf) {
    return conf && NoiseFilter::isLowConfidence(conf->avgNoSpeechProb, conf->avgLogProb, conf->segmentCount);
}

bool Coordinator::mayRetract(const std::shared_ptr<StreamFinal>& pass) const {
    if (!pass->sink) return true;
    if (!pass->sink->mayRetract()) return false;
    // What no key monitor sees (a paste by mouse, another program writing into the field, a
    // click that moved the caret) shows in the field's own text, where that can be read.
    const std::string typed = pass->sink->deliveredText();
    if (typed.empty()) return true;
    // Twice as many as typed, with a few more: some toolkits count the caret in UTF-16 units,
    // which would otherwise cut the take's first characters off what comes back.
    const std::size_t characters = platform::Text::toUtf32(typed).size();
    const std::optional<std::string> field =
        platform::Desktop::current().focusedTextBeforeCaret(2 * characters + 8);
    if (!field || field->ends_with(typed)) return true;
    logLine(fmt::format("스트림 입력 회수 불가: 입력 칸이 발화 입력분({}자)으로 끝나지 않음 — 키 없이 바뀐 칸",
                        charCount(typed)));
    return false;
}

int Coordinator::retractTake(const std::shared_ptr<StreamFinal>& pass) {
    if (!pass->session) return 0;
    if (!mayRetract(pass)) {
        logLine(fmt::format("스트림 입력 회수 생략: 발화 뒤 다른 입력 또는 앱 전환 — 입력분 {}자 유지",
                            charCount(pass->session->committedText())));
        return 0;
    }
    return pass->session->discardAll();
}

void Coordinator::settleOvertakenStreamFinal(const std::shared_ptr<StreamFinal>& pass, const std::string& text) {
    const std::string committed = pass->session ? pass->session->committedText() : "";
    const std::string t = applyDictionaryOnce(text, committed, settingsNow()->userDictionary);
    logLine(fmt::format("스트림 최종 교정 생략: 새 발화가 이미 입력 중 — 앞 발화 입력분 유지({}자), 기록만 저장",
                        charCount(committed)));
    if (!t.empty()) recentHistory.insert(t);
    archiveVoice(pass->trimmed, t, "dictation", pass->archiveAllowed, pass->metric);
    if (!pass->metric) return;
    pass->metric->finish(platform::uptime(), pass->session ? pass->session->totalDeleted() : 0, charCount(committed),
                         t.empty(), std::nullopt, "none");
    pass->metric->emitOnce();
}

void Coordinator::applyFinal(const std::shared_ptr<StreamFinal>& pass, std::string text,
                             std::optional<TranscriptionConfidence> conf) {
    const std::shared_ptr<StreamingDictation> s = pass->session;
    bool current = false;
    bool previewed = false;
    {
        StreamSession::Locked state = pass->stream->locked();
        current = state->current && state->dictation == s;
        previewed = current && state->didPreviewCommand;
    }
    if (!s) {
        emitUtteranceDone();
        return;
    }
    // A newer take opened before this final landed. While it waits for this take (it has typed
    // nothing), this take's final is applied as usual; its Return is not armed, as the user
    // went on speaking.
    const bool overtaken = !current;
    if (overtaken && !(pass->sink && pass->sink->holdsNewerTake())) {
        settleOvertakenStreamFinal(pass, text);
        emitUtteranceDone();
        return;
    }
    if (overtaken) logLine("스트림 최종: 새 발화가 대기 중 — 앞 발화 최종분 먼저 입력");
    const std::shared_ptr<UtteranceMetric>& metric = pass->metric;
    const double finalUptime = platform::uptime();
    const double speechDurSec = seconds(pass->trimmed.size());
    const auto record = settingsNow();
    const auto revertPreview = [&] {
        if (previewed) emitCommandPreviewRevert();
    };
    const auto finishMetric = [&](int committedChars, bool filtered, std::optional<std::string> command,
                                  const std::string& autoEnter) {
        if (!metric) return;
        metric->finish(finalUptime, s->totalDeleted(), committedChars, filtered, std::move(command), autoEnter);
        metric->emitOnce();
    };
    const auto done = [&] {
        pass->stream->end();
        emitUtteranceDone();
    };

    // The final text is the recognition of the whole take whenever it heard anything: a live
    // hypothesis is older and worse, even when it is longer ("すこし" against a final "少し").
    // The longest hypothesis stands in only for a final that heard nothing.
    const std::string& best = pass->best;
    const int rawKept = unitCount(text);
    const int bestKept = unitCount(best);
    const std::string counts = std::to_string(charCount(text)) + "자";
    if (rawKept > 0 || bestKept == 0) {
        logLine("스트림 최종 채택=전체전사(" + counts + ", best " + std::to_string(charCount(best)) + "자)");
    } else if (SD::isDegenerateRepetition(best, 120, 0.25)) {
        logLine("스트림 최종 채택=전체전사(반복 가드): 최장가설(" + std::to_string(charCount(best)) +
                "자) 퇴화 반복 감지 → raw(" + counts + ")");
    } else {
        logLine("스트림 최종 채택=최장가설: 전체전사(" + counts + ") < 최장가설(" + std::to_string(charCount(best)) +
                "자) → 꼬리 보존");
        logLine("  raw =" + previewText(text));
        logLine("  best=" + previewText(best));
        text = best;
    }
    if (!text.empty() && pass->language == "ko") text = NoiseFilter::stripTailHallucination(text, pass->language);

    bool filtered = false;
    if (isLowConfidenceFinal(conf)) {
        logLine(fmt::format("신뢰도 미달 폐기: nsp={:.2f}, alp={:.2f} (스트림 최종)", conf->avgNoSpeechProb,
                            conf->avgLogProb));
        filtered = true;
    }
    if (!text.empty() && NoiseFilter::exceedsSpeechRate(text, speechDurSec)) {
        logLine(fmt::format("발화 속도 초과 폐기(스트림): {:.1f}s에 {}자 — 환각 판정", speechDurSec, charCount(text)));
        emitTakeFailed(UIStrings::t(LKey::takeDroppedSpeechRate));
        filtered = true;
    }
    if (!filtered && !text.empty()) {
        // A take the bridge captures never streams, so none that began in a question's tail.
        if (auto gate = agentGateNow(); gate && gate->consumeFinal(text, 0)) {
            const int n = retractTake(pass);
            logLine("스트림 최종 에이전트로 전달(부분 " + std::to_string(n) + "자 회수)");
            revertPreview();
            archiveVoice(pass->trimmed, text, "command", pass->archiveAllowed, metric);
            finishMetric(0, false, "agent", "none");
            done();
            return;
        }
    }
    if (text.empty() || NoiseFilter::isNoise(text, pass->language)) filtered = true;

    if (filtered) {
        const int n = retractTake(pass);
        if (!text.empty()) {
            logLine("스트림 최종 필터됨(부분 " + std::to_string(n) + "자 회수): " + text);
            recentHistory.insert("⚠️ " + text);
        }
        archiveVoice(pass->trimmed, text, "filtered", pass->archiveAllowed, metric);
        revertPreview();
        finishMetric(0, true, std::nullopt, "none");
        done();
        return;
    }

    const Classification classification = dispatcher->classifyResult(text, false);
    switch (classification.kind) {
        case Classification::Kind::emptyAfterWake:
        case Classification::Kind::unrecognized: {
            const bool empty = classification.kind == Classification::Kind::emptyAfterWake;
            const int n = retractTake(pass);
            if (empty) {
                logLine("스트림 최종 웨이크워드+구두점만(부분 " + std::to_string(n) + "자 회수) — 조용히 소비");
            } else {
                logLine("스트림 최종 명령 미인식(부분 " + std::to_string(n) + "자 회수) — ❓ 표시, 타이핑 0");
            }
            revertPreview();
            if (!empty) emitCommandUnrecognized();
            archiveVoice(pass->trimmed, text, "command", pass->archiveAllowed, metric);
            finishMetric(0, false, empty ? "consumed" : "unrecognized", "none");
            done();
            return;
        }
        case Classification::Kind::command: {
            const Command& cmd = *classification.command;
            if (!mayRetract(pass)) {
                // Taking the words back would erase what reached the field after them, and the
                // command would act on a field the user has gone on with: the words stay, the
                // command does not run, and the user is told what was heard.
                logLine("스트림 최종 명령 보류: 발화 뒤 다른 입력 — 입력분 유지, 명령 실행 안 함: " + previewText(text));
                revertPreview();
                recentHistory.insert(text);
                CommandFeedback::notify(UIStrings::t(LKey::commandNotRunFmt, text));
                archiveVoice(pass->trimmed, text, "command", pass->archiveAllowed, metric);
                finishMetric(charCount(s->committedText()), false, std::nullopt, "none");
                done();
                return;
            }
            // Checked just above: asking the field again would only add another read.
            const int n = pass->session ? pass->session->discardAll() : 0;
            logLine("스트림 최종 명령(부분 " + std::to_string(n) + "자 회수): " + cmd.category + "." + cmd.action);
            recentHistory.insert(text);
            if (!handleVoiceDictAdd(cmd)) {
                dispatcher->executeAsync(cmd);
                emitCommand(cmd);
            }
            archiveVoice(pass->trimmed, text, "command", pass->archiveAllowed, metric);
            finishMetric(0, false, cmd.name(), "command");
            done();
            return;
        }
        case Classification::Kind::dictation: break;
    }

    revertPreview();
    const std::string committedBefore = s->committedText();
    const std::string t = applyDictionaryOnce(text, committedBefore, record->userDictionary);
    if (excludedBlocksTyping()) {
        const int n = retractTake(pass);
        if (!t.empty()) recentHistory.insert(t);
        logLine("제외 앱 최전면(스트림 최종) — 받아쓰기 차단(부분 " + std::to_string(n) + "자 회수, 최근 문장 저장)");
        archiveVoice(pass->trimmed, t, "dictation", pass->archiveAllowed, nullptr);
        if (metric) metric->journal->noteFinal(t, "blocked", std::nullopt);
        finishMetric(0, true, std::nullopt, "none");
        done();
        return;
    }
    if (isShortDuplicateGhost(text)) {
        const int n = retractTake(pass);
        recentHistory.insert("⚠️ " + text);
        logLine("짧은 동일 문구 반복 — 유령 입력 루프 차단(스트림, 부분 " + std::to_string(n) + "자 회수): \"" + text +
                "\"");
        archiveVoice(pass->trimmed, text, "filtered", pass->archiveAllowed, metric);
        finishMetric(0, true, std::nullopt, "none");
        done();
        return;
    }

    archiveVoice(pass->trimmed, t, "dictation", pass->archiveAllowed, metric);
    const SD::FinalizeResult result = s->finalize(t);
    const std::string& committed = s->committedText();
    logLine("스트림 최종 확정: 삭제 " + std::to_string(result.deleted) + "자 + 추가 " +
            std::to_string(charCount(result.appended)) + "자 (총 교정 " + std::to_string(s->totalDeleted()) + "자)");
    logLine("  최종본(" + std::to_string(charCount(t)) + "자)=" + previewText(t));
    logLine("  확정텍스트(" + std::to_string(charCount(committed)) + "자)=" + previewText(committed));
    const int holdback = streamConfig.holdbackWords;
    if (result.deleted == 0 && charCount(result.appended) <= holdback && !committed.empty()) {
        logLine("⚠️ 스트림 최종 꼬리 유실 의심: 추가 " + std::to_string(charCount(result.appended)) + "자(보류 " +
                std::to_string(holdback) + "어절) — 최종 전사가 발화 끝을 못 담았을 수 있음");
    }
    recentHistory.insert(t);
    const bool lostApplication = pass->sink && pass->sink->lostApplication();
    if (lostApplication) keepUntypedRest(*pass->sink, t);
    // A Return goes only where the take typed, and not ahead of a newer take's words.
    const bool armsEnter = !overtaken && !lostApplication;
    if (metric) {
        metric->setFinalJudgement(std::string(SentenceCompleteness::name(judgeSentence(t))));
        const char* enter = pass->autoEnterOff ? "off" : armsEnter ? "scheduled" : "none";
        finishMetric(charCount(committed), false, std::nullopt, enter);
        if (armsEnter) dispatcher->setMetricUttId(metric->id);
    }
    if (armsEnter) dispatcher->scheduleEnter(t);
    done();
}

}  // namespace qor
