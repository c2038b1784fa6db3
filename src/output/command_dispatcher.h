#pragma once

#include "output/classification.h"
#include "output/command.h"
#include "output/command_parser.h"
#include "output/connective_veto.h"
#include "output/dispatch_outcome.h"
#include "output/target_policy.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qor {

namespace platform {
class DispatchQueue;
class DispatchWorkItem;
}  // namespace platform
class CommandActions;
enum class PasteResult;
class FrontmostApp;
class LastTake;
class SerialTaskRunner;
class TextTyper;
struct Settings;

/// What a dispatcher reaches besides its typer. Null members mean the process-wide instances
/// (and `CommandActions::unwired()` for the actions); the parser members are used by the
/// dispatcher's own look-ups too (shortcut names, application locations).
/// Queue: a plain value, copied into the dispatcher at construction.
struct CommandDispatcherServices {
    CommandParserServices parser;
    std::shared_ptr<CommandActions> actions;
    FrontmostApp* frontmost = nullptr;
    /// The parser's rules are compiled on a global queue right after `create` instead of in it
    /// (the application's start does not wait for them); the first use waits for them.
    bool parserBeside = false;
};

/// Decides, for every final transcript of the dictation core, whether it is a spoken command
/// or dictation; runs commands through its execution table and pastes dictation, one at a time
/// on the serial commands queue "com.velmora.qor.commands"; and presses Return automatically
/// after dictation on the serial queue "com.velmora.qor.autoenter", per application, deferred
/// after an unfinished sentence, waiting while the pipeline is busy and settled by new speech.
/// Owned by the dictation core (through `create`); queued work holds it weakly.
/// Queue: any caller. `parserLock` guards the parser, `lock` the plain fields; neither is held
/// while the other is taken (except the front-application tracker's lock, taken under `lock`),
/// and no lock is held while a callback, the typer, a script or the connective veto runs.
/// The three callbacks are set by the core right after construction; an empty one acts as its
/// default (idle, not blocked, text unchanged).
class CommandDispatcher final : public std::enable_shared_from_this<CommandDispatcher> {
public:
    using Services = CommandDispatcherServices;
    using DictationTransform = std::function<std::optional<std::string>(const std::string&)>;

    static constexpr double enterRecheckInterval = 0.2;
    static constexpr double minGapToFireOnNextSpeech = 0.3;
    static constexpr double enterTyperQuietWindow = 0.8;
    static constexpr double connectiveGraceDelay = 2.0;

    static std::shared_ptr<CommandDispatcher> create(std::shared_ptr<TextTyper> typer, const Settings& settings,
                                                     Services services = {});
    ~CommandDispatcher();
    CommandDispatcher(const CommandDispatcher&) = delete;
    CommandDispatcher& operator=(const CommandDispatcher&) = delete;

    void updateWakeWord(std::string word);
    void updateAutoEnterDelay(double seconds);
    void updateAutoEnterPerApp(std::map<std::string, bool> map);
    void setMetricUttId(std::int64_t id);
    void setKakaoNavBeta(bool on);
    /// Reloads the parser for `language` (typing mode stays) and the connective veto.
    void updateLanguage(const std::string& language);

    /// One-shot dictation's final transcript: classifies it (typing-mode phrases take effect),
    /// cancels a pending automatic Return ("redispatch"), then queues the command, or runs
    /// `dictationTransform` on the caller's thread and queues the paste plus the automatic
    /// Return. Returns at once.
    DispatchOutcome handle(const std::string& text, const DictationTransform& dictationTransform);

    /// The transcript a paste's Return belongs to, taken when the transcript was accepted.
    struct EnterTicket {
        std::uint64_t transcript = 0;  // `transcriptGen` at that moment
        std::int64_t uttId = 0;        // `metricUttId` at that moment
    };
    /// A transcript `accept` took: how it was classified, and its paste's ticket.
    struct Accepted {
        Classification classification;
        EnterTicket ticket;
    };
    /// `handle`'s first half, which never waits: classifies `text` (typing-mode phrases take
    /// effect), cancels a pending automatic Return, takes the paste's ticket, and queues a
    /// command. The caller prepares a dictation text as it likes (off the dispatcher) and hands
    /// it to `typeAccepted`.
    Accepted accept(const std::string& text);
    /// `handle`'s second half for every kind: for dictation queues the paste of `typed` plus
    /// the automatic Return (nullopt: the gate dropped the text, consumed); the outcome.
    DispatchOutcome typeAccepted(const Accepted& accepted, std::optional<std::string> typed);
    /// The classification alone; with `pure` false typing-mode phrases switch typing mode.
    Classification classifyResult(const std::string& text, bool pure);
    /// The command `text` would run (never a typing-mode command); never changes state.
    std::optional<Command> previewCommand(const std::string& text);
    /// Queues `cmd` on the commands queue.
    void executeAsync(Command cmd);
    /// The first wake word in force, or "".
    std::string displayWakeWord();
    /// Whether `text` begins with a wake word in force (longest first, case-insensitive, at a
    /// word boundary or before CJK text) and what follows it, without leading blanks and
    /// punctuation. With no wake word in force every text is addressed.
    std::pair<bool, std::string> matchWakeWord(const std::string& text);

    /// Arms the automatic Return for text that was just typed.
    void scheduleEnter(const std::string& finalText);
    /// New speech began `gapSec` after the last speech ended: a pending Return is sent at once
    /// (queued on the typer ahead of the new speech's text; the caller does not wait), or
    /// dropped when the speech resumes the sentence or the typer is still busy. Nothing without
    /// a pending Return.
    void resolvePendingEnterOnNewSpeech(double gapSec);
    /// Drops a pending Return, logging `reason`.
    void cancelPendingEnter(const std::string& reason);

    /// () → Bool: an automatic Return fires only while it answers true.
    std::function<bool()> isPipelineIdle;
    /// () → Bool: true blocks the typing.input command and the text spoken after a go-to
    /// (asked once the go-to has moved, so it judges the target).
    std::function<bool()> excludedTypingGuard;
    /// Clean-up for text spoken after a navigation target.
    std::function<std::string(const std::string&)> dictationPostProcess;
    /// (command, acted) after each command of `handle` has run, on the commands queue: acted is
    /// false when its action could not act (a missing program, a refused server), so the
    /// feedback shows the failure instead of a success. Set once at wiring, before any command.
    std::function<void(const Command&, bool acted)> onCommandFinished;

    /// True while a command or paste runs or waits on the commands queue (for tests and
    /// shut-down).
    bool isWorking() const;

    /// What the last take put where: every paste notes it, and a dictation paste that goes on
    /// from the last take's text in the same field is set apart from it by one blank. The
    /// dictation core shares it with its streamed takes and notes the user's keys and the
    /// activations there. Made with the dispatcher; the same record for its whole life.
    const std::shared_ptr<LastTake>& lastTake() const { return lastTakeRecord; }

    /// True when some scalar of the character lies in a CJK range (symbols and punctuation,
    /// kana, extension A, unified ideographs, half- and full-width forms). Hangul does not.
    static bool isCJKBoundaryChar(std::string_view character);
    /// "METRIC autoenter" delays: shortest round-trip form with at least one decimal.
    static std::string formatDelay(double seconds);

private:
    CommandDispatcher(std::shared_ptr<TextTyper> typer, const Settings& settings, Services services);

    std::vector<std::string> effectiveWakeWords();
    /// The wake words in force as `matchWakeWord` compares them, longest first: every streaming
    /// pass asks, and the words seldom change, so they are prepared again only when they do.
    struct PreparedWakeWords {
        std::vector<std::string> words;  // as `effectiveWakeWords` gave them
        std::vector<std::vector<std::string>> compared;
        std::size_t longest = 0;  // bytes of the longest
    };
    std::shared_ptr<const PreparedWakeWords> preparedWakeWords(std::vector<std::string> words);
    std::optional<Command> parseLocked(std::string_view text, bool pure);
    void execute(const Command& cmd, std::function<void(bool ran)> finished);
    /// Pastes `text` and notes it as the last take's text; with `setApart` (a dictated take) one
    /// blank goes before it when it goes on from the last take's text in the same field.
    void pasteThen(const std::string& text, std::function<void(PasteResult)> then, bool setApart = false);
    void logRan(const Command& cmd);
    /// `done` for an action that finishes later: logs the command as run on the commands queue.
    std::function<void(bool)> afterAsyncAction(const Command& cmd, std::function<void(bool ran)> finished);
    /// After a go-to: pastes the rest of the utterance, cleaned, when the move succeeded and
    /// the target is not an excluded application. Queue: the commands queue.
    void pasteRestAfterGoto(const Command& cmd, bool moved, std::function<void(bool ran)> finished);

    struct PolicyNow {
        TargetPolicy::EffectiveDelay policy;
        std::string bundleText;  // "?" when no application is in front
    };
    PolicyNow effectiveEnterLocked();
    /// `scheduleEnter` for the paste of `ticket`'s transcript: no Return when a newer
    /// transcript arrived while it was being pasted.
    void scheduleEnter(const std::string& finalText, const std::optional<EnterTicket>& ticket);
    void armEnter(double delay, std::uint64_t gen);
    void fireEnterIfIdle(std::uint64_t gen);
    void logAutoEnter(std::int64_t uttId, const std::string& tail);

    /// The parser, loaded by its first caller (or the load beside `create`); others wait.
    /// Called with no lock held; the parser is then used under `parserLock`.
    CommandParser& loadedParser();

    std::mutex parserLock;
    std::once_flag parserOnce;
    std::string parserLanguage;  // set in the constructor, read once by the load
    std::unique_ptr<CommandParser> parser;  // guarded by parserLock; set once, by the load
    bool kakaoBeta = false;                 // guarded by parserLock; for a parser still loading
    std::shared_ptr<TextTyper> typer;
    std::shared_ptr<platform::DispatchQueue> workQueue;
    std::shared_ptr<platform::DispatchQueue> enterQueue;
    std::shared_ptr<SerialTaskRunner> jobs;  // keeps pastes and commands one at a time on workQueue
    Services services;
    std::shared_ptr<LastTake> lastTakeRecord;

    std::mutex lock;
    std::string wakeWord;
    std::shared_ptr<const PreparedWakeWords> preparedWake;
    double autoEnterDelay = 1.0;
    std::map<std::string, bool> autoEnterPerApp;
    std::shared_ptr<platform::DispatchWorkItem> pendingEnter;
    std::uint64_t enterGen = 0;
    bool enterRearmLogged = false;
    std::int64_t metricUttId = 0;
    std::int64_t enterUttId = 0;
    std::string enterBundleText;      // the application in front when the pending Return was armed
    std::uint64_t transcriptGen = 0;  // transcripts `handle` has taken
    ConnectiveVeto connectiveVeto;
    bool pendingIsConnective = false;
};

}  // namespace qor
