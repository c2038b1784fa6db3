/*
 * Collects the times and counters of one utterance under a single lock and turns them into a log
 * line and a journal record. The mark, add, record and set methods fill the fields while the
 * utterance runs, and `finish` stores the outcome. `emitOnce` comes after that: it formats the
 * fields as they stand at that moment, logs them and goes on to `flushJournal`. An uptime of 0
 * means "not reached yet" throughout.
 */
#include "settings/utterance_metric.h"

#include "settings/journal_context.h"
#include "settings/log_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

namespace qor {

namespace {

constexpr std::string_view kComplete = "complete";

// The METRIC line separates its fields with blanks, so a blank inside the name would split the
// field: "a b" becomes "a_b".
std::string withoutBlanks(std::string_view engine) {
    std::string name(engine);
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

/// Milliseconds between two uptimes, truncated toward zero.
long long millisBetween(double from, double to) {
    return static_cast<long long>((to - from) * 1000.0);
}

// Returns a reference, either into `value` or to the static dash, so the result must not outlive
// the optional it came from.
const std::string& orDash(const std::optional<std::string>& value) {
    static const std::string dash = "-";
    return value ? *value : dash;
}

}  // namespace

UtteranceMetric::UtteranceMetric(int id, std::string_view engine, bool realtime,
                                 double startUptime)
    : id(id),
      engine(withoutBlanks(engine)),
      realtime(realtime),
      startUptime(startUptime),
      journal(std::make_shared<JournalContext>()) {}

void UtteranceMetric::markSpeechEnd(double uptime, double durSec) {
    std::lock_guard guard(lock);
    speechEndUptime = uptime;
    speechDurSec = durSec;
}

void UtteranceMetric::markFirstCommit(double uptime) {
    std::lock_guard guard(lock);
    // 0 marks "no commit yet", so a later commit leaves the first time in place.
    if (firstCommitUptime == 0) firstCommitUptime = uptime;
}

void UtteranceMetric::addPass(double audioSec, double ms) {
    std::lock_guard guard(lock);
    ++passCount;
    passMaxAudioSec = std::max(passMaxAudioSec, audioSec);
    passMsTotal += ms;
}

void UtteranceMetric::addSeamFail() {
    std::lock_guard guard(lock);
    ++seamFailCount;
}

void UtteranceMetric::addReAnchor() {
    std::lock_guard guard(lock);
    ++reAnchorCount;
}

void UtteranceMetric::addSeamTimeFix() {
    std::lock_guard guard(lock);
    ++seamTimeFixCount;
}

void UtteranceMetric::addCrossEngineHold() {
    std::lock_guard guard(lock);
    ++crossEngineHoldCount;
}

void UtteranceMetric::setTrim(double seconds) {
    std::lock_guard guard(lock);
    trimSec = seconds;
}

// A false end is a run judged complete whose speech then resumed. The two reports can arrive in
// either order, so this method and `markSpecResumed` each look for the other's half: run 3 resumed
// first and judged "complete" afterwards is counted here, the reverse order is counted there.
void UtteranceMetric::recordSpecJudgement(int run, const std::string& judgement,
                                          double silenceSec) {
    std::lock_guard guard(lock);
    specRunJudge[run] = judgement;
    // Holds the latest judgement of any run for the log, while the map above keeps one per run.
    specJudge = judgement;
    specSilenceSec = silenceSec;
    // The run may have been resumed before its judgement arrived.
    if (judgement == kComplete && specRunResumed.contains(run)) ++specFalseEnd;
}

void UtteranceMetric::markSpecResumed(int run) {
    std::lock_guard guard(lock);
    // `insert` reports whether the run is new; a repeat must not raise either counter.
    if (!specRunResumed.insert(run).second) return;
    ++specResumed;
    auto judged = specRunJudge.find(run);
    if (judged != specRunJudge.end() && judged->second == kComplete) ++specFalseEnd;
}

void UtteranceMetric::setFinalJudgement(std::string judgement) {
    std::lock_guard guard(lock);
    finalJudge = std::move(judgement);
}

void UtteranceMetric::finish(double finalUptime, int backspacesDone, int committed,
                             bool wasFiltered, std::optional<std::string> commandRun,
                             std::string autoEnterOutcome) {
    std::lock_guard guard(lock);
    finalCommitUptime = finalUptime;
    backspaces = backspacesDone;
    committedChars = committed;
    filtered = wasFiltered;
    command = std::move(commandRun);
    autoEnter = std::move(autoEnterOutcome);
    // Without an earlier commit the first-commit time equals the final one, so ttftMs then spans
    // from the start to the final commit.
    if (firstCommitUptime == 0) firstCommitUptime = finalUptime;
}

std::string UtteranceMetric::metricLine() const {
    std::lock_guard guard(lock);
    return metricLineLocked();
}

// The caller must hold `lock`. The mutex is not recursive, so `emitOnce` calls this form while
// locked instead of `metricLine`.
std::string UtteranceMetric::metricLineLocked() const {
    // -1 means the time was not measured, which keeps it apart from a real 0 ms.
    const long long ttftMs = firstCommitUptime > 0 ? millisBetween(startUptime, firstCommitUptime)
                                                   : -1;
    const long long finalLatencyMs = finalCommitUptime > 0 && speechEndUptime > 0
                                         ? millisBetween(speechEndUptime, finalCommitUptime)
                                         : -1;
    // Guards the division when no pass ran. The average is truncated: 3 passes totalling 100 ms
    // give 33.
    const long long passAvgMs =
        passCount >= 1 ? static_cast<long long>(passMsTotal / passCount) : 0;
    // fmt's "{:.2f}" ignores the C and C++ locales, so the decimal point is always ".".
    return fmt::format(
        "METRIC utt id={} engine={} realtime={} speechDurSec={:.2f} ttftMs={} finalLatencyMs={} "
        "passCount={} passMaxAudioSec={:.2f} passAvgMs={} seamFail={} seamTimeFix={} reAnchor={} "
        "xengHold={} trimSec={:.2f} backspaces={} committedChars={} filtered={} command={} "
        "autoEnter={} specJudge={} resumedAfterSpec={} finalJudge={} specSilenceSec={:.2f} "
        "specFalseEnd={}",
        id, engine, realtime ? 1 : 0, speechDurSec, ttftMs, finalLatencyMs, passCount,
        passMaxAudioSec, passAvgMs, seamFailCount, seamTimeFixCount, reAnchorCount,
        crossEngineHoldCount, trimSec, backspaces, committedChars, filtered ? 1 : 0,
        orDash(command), autoEnter, orDash(specJudge), specResumed, orDash(finalJudge),
        specSilenceSec, specFalseEnd);
}

void UtteranceMetric::emitOnce() {
    std::string line;
    std::optional<std::string> shadow;
    {
        std::lock_guard guard(lock);
        // Test and set happen under one lock, so of two threads calling at once only one writes.
        // The early return skips the journal flush too.
        if (emitted) return;
        emitted = true;
        line = metricLineLocked();
        if (specJudge || specResumed >= 1) {
            shadow = fmt::format("발화 완결 판정(그림자): spec={} 재개={} final={}",
                                 orDash(specJudge), specResumed, orDash(finalJudge));
        }
    }
    logLine(line);
    if (shadow) logLine(*shadow);
    // `flushJournal` takes `lock` itself, so it has to run after the block above has released it.
    flushJournal();
}

void UtteranceMetric::flushJournal(Journal::Completion completion) {
    JournalMetricFields fields;
    {
        std::lock_guard guard(lock);
        // Read both clocks together so every uptime maps onto the same wall-clock instant.
        const platform::WallTime nowDate = platform::wallNow();
        const double nowUptime = platform::uptime();
        // Maps an uptime to wall-clock time by its distance from now: with `nowUptime` at 100, an
        // uptime of 97.5 lies 2.5 s before `nowDate`.
        auto dateOf = [&](double u) {
            return nowDate + std::chrono::duration_cast<platform::WallTime::duration>(
                                 std::chrono::duration<double>(u - nowUptime));
        };
        fields.id = id;
        fields.engine = engine;
        fields.startAt = dateOf(startUptime);
        // A time still at 0 is left out, since `dateOf` would turn it into a false date.
        if (speechEndUptime > 0) fields.vadEndAt = dateOf(speechEndUptime);
        if (finalCommitUptime > 0) fields.finalAt = dateOf(finalCommitUptime);
        if (speechEndUptime > 0) fields.durSec = speechDurSec;
        fields.command = command;
        fields.filtered = filtered;
        fields.committedChars = committedChars;
        fields.autoEnter = autoEnter;
    }
    Journal::flush(journal, std::move(fields), std::move(completion));
}

}  // namespace qor
