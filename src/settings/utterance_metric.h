#pragma once

#include "settings/journal.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace qor {

class JournalContext;

/// The times and counters of one utterance, filled by the streaming passes, the final passes
/// and the text output while it runs. It writes one "METRIC utt id=" line (`emitOnce`) and
/// hands its journal half to the learning journal. Shared by reference.
/// Queue: any (guarded by lock; logging and the journal hand-over happen after unlocking).
class UtteranceMetric final {
public:
    UtteranceMetric(int id, std::string_view engine, bool realtime, double startUptime);
    UtteranceMetric(const UtteranceMetric&) = delete;
    UtteranceMetric& operator=(const UtteranceMetric&) = delete;

    const int id;
    /// The engine name with every blank replaced by "_".
    const std::string engine;
    const bool realtime;
    const double startUptime;
    /// Created with the metric; the dictation core fills it.
    const std::shared_ptr<JournalContext> journal;

    /// A later call overwrites.
    void markSpeechEnd(double uptime, double durSec);
    /// Only the first call counts.
    void markFirstCommit(double uptime);
    void addPass(double audioSec, double ms);
    void addSeamFail();
    /// The streaming intake gave up on its seams and widens the next window.
    void addReAnchor();
    void addSeamTimeFix();
    void addCrossEngineHold();
    void setTrim(double seconds);
    void recordSpecJudgement(int run, const std::string& judgement, double silenceSec);
    /// A second call for the same run changes nothing.
    void markSpecResumed(int run);
    void setFinalJudgement(std::string judgement);
    /// An utterance that typed nothing before its final commit has its first commit there.
    void finish(double finalUptime, int backspaces, int committedChars, bool filtered,
                std::optional<std::string> command, std::string autoEnter);

    /// Logs the METRIC line (and the shadow-judgement line when a speculative judgement was
    /// made) the first time; later calls write nothing. Then flushes the journal.
    void emitOnce();
    /// Hands the journal fields to `Journal::flush`; only the first flush of an utterance
    /// writes a record. `completion` as in `Journal::flush`.
    void flushJournal(Journal::Completion completion = {});

    /// The METRIC line as it would be written now (without the log prefix).
    std::string metricLine() const;

private:
    std::string metricLineLocked() const;

    mutable std::mutex lock;
    double speechDurSec = 0;
    double speechEndUptime = 0;
    double firstCommitUptime = 0;
    double finalCommitUptime = 0;
    int passCount = 0;
    double passMaxAudioSec = 0;
    double passMsTotal = 0;
    int seamFailCount = 0;
    int seamTimeFixCount = 0;
    int reAnchorCount = 0;
    int crossEngineHoldCount = 0;
    double trimSec = 0;
    int backspaces = 0;
    int committedChars = 0;
    bool filtered = false;
    std::optional<std::string> command;
    std::string autoEnter = "none";
    bool emitted = false;
    std::optional<std::string> specJudge;
    double specSilenceSec = 0;
    std::optional<std::string> finalJudge;
    int specResumed = 0;
    int specFalseEnd = 0;
    std::map<int, std::string> specRunJudge;
    std::set<int> specRunResumed;
};

}  // namespace qor
