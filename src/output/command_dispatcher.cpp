#include "output/command_dispatcher.h"

#include "output/blank_trim.h"
#include "output/command_actions.h"
#include "output/frontmost_app.h"
#include "output/serial_task_runner.h"
#include "output/shortcuts.h"
#include "output/take_join.h"
#include "output/text_typer.h"
#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/text/text.h"
#include "settings/log_line.h"
#include "settings/setting_values.h"
#include "settings/settings.h"

#include <algorithm>

namespace qor {

std::shared_ptr<CommandDispatcher> CommandDispatcher::create(std::shared_ptr<TextTyper> typer,
                                                             const Settings& settings, Services services) {
    const bool beside = services.parserBeside;
    auto dispatcher =
        std::shared_ptr<CommandDispatcher>(new CommandDispatcher(std::move(typer), settings, std::move(services)));
    if (beside) {
        platform::DispatchQueue::global(platform::QoS::userInitiated).async([weak = dispatcher->weak_from_this()] {
            auto self = weak.lock();
            if (!self) return;
            (void)self->loadedParser();
            // Every streaming pass asks the wake-word match: its words are prepared here, not
            // in the first pass of the first take.
            (void)self->preparedWakeWords(self->effectiveWakeWords());
        });
    }
    return dispatcher;
}

CommandDispatcher::CommandDispatcher(std::shared_ptr<TextTyper> typer, const Settings& settings, Services services)
    : parserLanguage(settings.language),
      typer(std::move(typer)),
      workQueue(platform::DispatchQueue::serial("com.velmora.qor.commands")),
      enterQueue(platform::DispatchQueue::serial("com.velmora.qor.autoenter")),
      jobs(SerialTaskRunner::create(workQueue)),
      services(std::move(services)),
      lastTakeRecord(std::make_shared<LastTake>(this->typer)),
      wakeWord(settings.wakeWord),
      autoEnterDelay(SettingValues::autoEnterDelay(settings.autoEnterDelay)),
      autoEnterPerApp(settings.autoEnterPerApp),
      connectiveVeto(ConnectiveVeto::load(settings.language)) {
    if (!this->services.actions) this->services.actions = CommandActions::unwired();
    isPipelineIdle = [] { return true; };
    excludedTypingGuard = [] { return false; };
    dictationPostProcess = [](const std::string& text) { return text; };
    if (this->services.parserBeside) return;  // `create` loads the parser and the words beside
    // Every streaming pass asks the wake-word match: its words are prepared here, not in the
    // first pass of the first take.
    (void)preparedWakeWords(effectiveWakeWords());
}

CommandDispatcher::~CommandDispatcher() {
    std::lock_guard guard(lock);
    if (pendingEnter) pendingEnter->cancel();
}

CommandParser& CommandDispatcher::loadedParser() {
    std::call_once(parserOnce, [this] {
        auto loaded = std::make_unique<CommandParser>(parserLanguage, services.parser);  // the slow part, unlocked
        std::lock_guard guard(parserLock);
        loaded->setKakaoNavBetaEnabled(kakaoBeta);
        parser = std::move(loaded);
    });
    return *parser;
}

// ---- Setters ----

void CommandDispatcher::updateWakeWord(std::string word) {
    std::lock_guard guard(lock);
    wakeWord = std::move(word);
}

void CommandDispatcher::updateAutoEnterDelay(double seconds) {
    std::lock_guard guard(lock);
    autoEnterDelay = SettingValues::autoEnterDelay(seconds);
}

void CommandDispatcher::updateAutoEnterPerApp(std::map<std::string, bool> map) {
    std::lock_guard guard(lock);
    autoEnterPerApp = std::move(map);
}

void CommandDispatcher::setMetricUttId(std::int64_t id) {
    std::lock_guard guard(lock);
    metricUttId = id;
}

void CommandDispatcher::setKakaoNavBeta(bool on) {
    // Kept for a parser still loading, which takes it when it is put in place.
    std::lock_guard guard(parserLock);
    kakaoBeta = on;
    if (parser) parser->setKakaoNavBetaEnabled(on);
}

void CommandDispatcher::updateLanguage(const std::string& language) {
    {
        CommandParser& loaded = loadedParser();
        std::lock_guard guard(parserLock);
        loaded.reload(language);
    }
    ConnectiveVeto veto = ConnectiveVeto::load(language);
    std::lock_guard guard(lock);
    connectiveVeto = std::move(veto);
}

bool CommandDispatcher::isWorking() const { return jobs->isBusy(); }

// ---- Wake words ----

std::vector<std::string> CommandDispatcher::effectiveWakeWords() {
    std::string word;
    {
        std::lock_guard guard(lock);
        word = BlankTrim::trim(wakeWord);
    }
    if (!word.empty()) return {word};  // the user's word replaces the spec's words
    CommandParser& loaded = loadedParser();
    std::lock_guard guard(parserLock);
    return loaded.defaultWakeWords();
}

std::string CommandDispatcher::displayWakeWord() {
    const std::vector<std::string> words = effectiveWakeWords();
    return words.empty() ? std::string() : words.front();
}

bool CommandDispatcher::isCJKBoundaryChar(std::string_view character) {
    for (const char32_t c : platform::Text::toUtf32(character)) {
        if ((c >= 0x3000 && c <= 0x303F) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) ||
            (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF)) {
            return true;
        }
    }
    return false;
}

namespace {

bool isLetterOrDigitCharacter(const std::string& character) {
    const std::u32string scalars = platform::Text::toUtf32(character);
    return !scalars.empty() && platform::Text::isLetterOrDigit(scalars.front());
}

bool isBlankOrPunctuationCharacter(const std::string& character) {
    const std::u32string scalars = platform::Text::toUtf32(character);
    if (scalars.empty()) return false;
    return platform::Text::isWhitespace(scalars.front()) || platform::Text::isPunctuation(scalars.front());
}

}  // namespace

namespace {

// Particles that make a noun written right before them part of a sentence ("コンピューターが壊れた",
// "电脑的屏幕"): Japanese case and topic particles, and the Chinese possessive and aspect ones.
constexpr std::u32string_view kNounParticles = U"がはをのにでもとへや的了们";

bool isKatakana(const std::string& character) {
    const std::u32string scalars = platform::Text::toUtf32(character);
    return !scalars.empty() && ((scalars.front() >= 0x30A0 && scalars.front() <= 0x30FF) ||
                                (scalars.front() >= 0x31F0 && scalars.front() <= 0x31FF));
}

// A wake word ending in a noun, followed with no blank by a particle or by more of a katakana
// word ("コンピューターゲーム"), is the noun inside a sentence, not a call.
bool continuesTheNoun(const std::string& lastOfWord, const std::string& next) {
    const std::u32string scalars = platform::Text::toUtf32(next);
    if (scalars.size() == 1 && kNounParticles.find(scalars.front()) != std::u32string_view::npos) return true;
    return isKatakana(lastOfWord) && isKatakana(next);
}

// The wake word's characters that are compared, each lower-cased; its blanks and marks are not.
std::vector<std::string> comparedCharacters(const std::string& word) {
    std::vector<std::string> compared;
    for (const std::string& c : platform::Text::graphemes(word)) {
        if (!isBlankOrPunctuationCharacter(c)) compared.push_back(platform::Text::lower(c));
    }
    return compared;
}

// How the text opens, read from its first `characters` (all of them when `complete`): whether
// a wake word opens it (blanks and punctuation may stand between its characters, as
// recognisers write "Hey, computer," or "嘿，电脑"), and where what follows it starts; nothing
// when the characters read end before that is settled.
std::optional<std::pair<bool, std::size_t>> wakeWordOpening(const std::vector<std::string>& characters,
                                                            const std::vector<std::vector<std::string>>& wakeWords,
                                                            bool complete) {
    bool unsettled = false;
    const auto ends = [&](std::size_t i) {
        if (i < characters.size()) return false;
        unsettled = !complete;
        return true;
    };
    for (const std::vector<std::string>& compared : wakeWords) {
        if (compared.empty()) continue;
        std::size_t i = 0;
        bool matched = true;
        for (std::size_t k = 0; k < compared.size() && matched; ++k) {
            if (k > 0) {
                while (!ends(i) && isBlankOrPunctuationCharacter(characters[i])) ++i;
            }
            if (ends(i) || platform::Text::lower(characters[i]) != compared[k]) matched = false;
            else ++i;
        }
        if (unsettled) return std::nullopt;
        if (!matched) continue;
        if (!ends(i)) {
            const std::string& next = characters[i];
            // A letter or digit right after the wake word continues a longer word ("computers"),
            // unless the script is written without blanks (CJK, Thai) and no particle or noun
            // ending shows the wake word to be part of the sentence.
            if (isLetterOrDigitCharacter(next)) {
                const char32_t first = platform::Text::toUtf32(next).front();
                const bool unspaced =
                    CommandDispatcher::isCJKBoundaryChar(next) || platform::Text::isWrittenWithoutBlanks(first);
                if (!unspaced || continuesTheNoun(characters[i - 1], next)) continue;
            }
        }
        std::size_t start = i;
        while (!ends(start) && isBlankOrPunctuationCharacter(characters[start])) ++start;
        if (unsettled) return std::nullopt;
        return std::make_pair(true, start);
    }
    return std::make_pair(false, std::size_t{0});
}

}  // namespace

std::shared_ptr<const CommandDispatcher::PreparedWakeWords> CommandDispatcher::preparedWakeWords(
    std::vector<std::string> words) {
    {
        std::lock_guard guard(lock);
        if (preparedWake && preparedWake->words == words) return preparedWake;
    }
    auto prepared = std::make_shared<PreparedWakeWords>();
    prepared->words = words;
    std::vector<std::pair<std::size_t, std::string>> counted;
    for (std::string& word : words) counted.emplace_back(platform::Text::graphemeCount(word), std::move(word));
    std::stable_sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& entry : counted) {
        prepared->compared.push_back(comparedCharacters(entry.second));
        prepared->longest = std::max(prepared->longest, entry.second.size());
    }
    std::lock_guard guard(lock);
    preparedWake = prepared;
    return prepared;
}

std::pair<bool, std::string> CommandDispatcher::matchWakeWord(const std::string& text) {
    const std::string trimmed = platform::Text::trim(text);
    std::vector<std::string> words = effectiveWakeWords();
    if (words.empty()) return {true, trimmed};
    const std::shared_ptr<const PreparedWakeWords> prepared = preparedWakeWords(std::move(words));
    const std::vector<std::vector<std::string>>& wakeWords = prepared->compared;
    const std::size_t longest = prepared->longest;
    // Only the opening characters can hold a wake word, and a streamed take asks with its
    // whole text on every pass: they are read from the text's first bytes (enough for the
    // longest wake word and what follows it), and from the whole text only when that does not
    // settle it. Every character boundary before the end of a reading is the whole text's; its
    // last character is dropped, as it may go on past the reading.
    const std::string_view whole(trimmed);
    const std::size_t reading = 4 * longest + 32;
    for (const bool complete : {reading >= whole.size(), true}) {
        std::vector<std::string> characters = platform::Text::graphemes(complete ? whole : whole.substr(0, reading));
        if (!complete && !characters.empty()) characters.pop_back();
        if (const auto opening = wakeWordOpening(characters, wakeWords, complete)) {
            if (!opening->first) return {false, trimmed};
            std::size_t offset = 0;
            for (std::size_t c = 0; c < opening->second; ++c) offset += characters[c].size();
            return {true, trimmed.substr(offset)};
        }
    }
    return {false, trimmed};
}

// ---- Classification ----

std::optional<Command> CommandDispatcher::parseLocked(std::string_view text, bool pure) {
    return pure ? parser->peek(text) : parser->parse(text);
}

Classification CommandDispatcher::classifyResult(const std::string& text, bool pure) {
    bool typingMode = false;
    {
        CommandParser& loaded = loadedParser();  // every use below finds it loaded
        std::lock_guard guard(parserLock);
        typingMode = loaded.isTypingMode();
    }
    if (typingMode) {
        // A stop phrase may follow the wake word ("computer, stop typing"); typed text keeps
        // the wake word. The match takes `lock`, so it runs before the parser lock is taken.
        const auto [woke, remainder] = matchWakeWord(text);
        std::unique_lock guard(parserLock);
        if (parser->isTypingMode()) {
            const std::optional<Command> cmd = parseLocked(woke ? remainder : text, pure);
            guard.unlock();
            if (!cmd) return Classification::makeDictation(text);
            if (cmd->category == "typing" && cmd->action == "input") {
                return Classification::makeDictation(platform::Text::trim(text));
            }
            return Classification::makeCommand(*cmd);
        }
    }

    const auto [matched, remainder] = matchWakeWord(text);
    if (!matched) return Classification::makeDictation(text);
    if (remainder.empty()) return Classification::makeEmptyAfterWake();
    std::optional<Command> cmd;
    {
        std::lock_guard guard(parserLock);
        cmd = parseLocked(remainder, pure);
    }
    if (cmd) return Classification::makeCommand(*cmd);

    // A bare shortcut name after the wake word runs it. The look-up may fetch the list, so it
    // runs outside the parser lock.
    Shortcuts& shortcuts = services.parser.shortcuts ? *services.parser.shortcuts : Shortcuts::shared();
    if (const std::optional<std::string> name = shortcuts.matchExact(remainder)) {
        Command shortcut;
        shortcut.category = "shortcut";
        shortcut.action = "run";
        shortcut.argument = *name;
        shortcut.rawText = text;
        return Classification::makeCommand(std::move(shortcut));
    }
    return Classification::makeUnrecognized();
}

std::optional<Command> CommandDispatcher::previewCommand(const std::string& text) {
    const Classification classification = classifyResult(text, /*pure=*/true);
    if (classification.kind != Classification::Kind::command) return std::nullopt;
    if (classification.command->category == "typing") return std::nullopt;
    return classification.command;
}

// ---- Handling ----

DispatchOutcome CommandDispatcher::handle(const std::string& text, const DictationTransform& dictationTransform) {
    const Accepted accepted = accept(text);
    if (accepted.classification.kind != Classification::Kind::dictation || !dictationTransform) {
        return typeAccepted(accepted, accepted.classification.text);
    }
    return typeAccepted(accepted, dictationTransform(accepted.classification.text));
}

CommandDispatcher::Accepted CommandDispatcher::accept(const std::string& text) {
    Accepted accepted{classifyResult(text, /*pure=*/false), {}};
    cancelPendingEnter("redispatch");
    {
        std::lock_guard guard(lock);
        accepted.ticket = {++transcriptGen, metricUttId};
    }
    if (accepted.classification.kind == Classification::Kind::command) executeAsync(*accepted.classification.command);
    return accepted;
}

DispatchOutcome CommandDispatcher::typeAccepted(const Accepted& accepted, std::optional<std::string> typed) {
    const Classification& classification = accepted.classification;
    switch (classification.kind) {
    case Classification::Kind::command:
        return DispatchOutcome::makeCommand(*classification.command);
    case Classification::Kind::dictation: {
        if (!typed) {
            // An excluded application in front is a cause of its own, which the gate has
            // logged; this line would name the wrong one.
            if (!(excludedTypingGuard && excludedTypingGuard())) logLine("입력 게이트 폐기(호출어 세션 밖 등) — 타이핑 0");
            return DispatchOutcome::makeConsumed();
        }
        jobs->submit([weak = weak_from_this(), typed = *typed, ticket = accepted.ticket](SerialTaskRunner::Done done) {
            auto self = weak.lock();
            if (!self) {
                done();
                return;
            }
            self->pasteThen(typed, [weak, typed, ticket, done](PasteResult result) {
                // Return after a paste that put nothing in (refused clipboard, no way to send
                // the keystroke) would submit whatever the field already held. A duplicate
                // re-arms: this transcript cancelled the Return of the text it repeats.
                if (result == PasteResult::notSent) logLine("자동 엔터 생략: 붙여넣기가 전달되지 않음");
                else if (auto again = weak.lock()) again->scheduleEnter(typed, ticket);
                done();
            }, /*setApart=*/true);
        });
        return DispatchOutcome::makeTyped(*typed);
    }
    case Classification::Kind::emptyAfterWake:
        logLine("웨이크워드+구두점만 — 조용히 소비(타이핑 0)");
        return DispatchOutcome::makeConsumed();
    case Classification::Kind::unrecognized:
        logLine("웨이크워드 감지, 명령 미인식 — 소비(타이핑 0)");
        return DispatchOutcome::makeUnrecognized();
    }
    return DispatchOutcome::makeConsumed();
}

void CommandDispatcher::executeAsync(Command cmd) {
    jobs->submit([weak = weak_from_this(), cmd = std::move(cmd)](SerialTaskRunner::Done done) {
        auto self = weak.lock();
        if (!self) {
            done();
            return;
        }
        self->execute(cmd, [weak, cmd, done](bool acted) {
            if (auto again = weak.lock(); again && again->onCommandFinished) again->onCommandFinished(cmd, acted);
            done();
        });
    });
}

void CommandDispatcher::pasteThen(const std::string& text, std::function<void(PasteResult)> then, bool setApart) {
    // Judged here, on the commands queue, once the paste before has gone out and been noted.
    FrontmostApp& frontmost = services.frontmost ? *services.frontmost : FrontmostApp::shared();
    const std::optional<std::string> inFront = frontmost.bundleID();
    const bool blank = setApart && lastTakeRecord->blankBefore(inFront, text);
    if (blank) logLine("앞 발화에 이어 붙여넣기 — 공백 하나로 띄움");
    // The blank belongs to the join: the field ends with the take's own last character.
    const std::uint64_t mark =
        lastTakeRecord->note({inFront, platform::Text::graphemeSuffix(text, 1), platform::uptime()});
    // The typer answers on its own queue; what follows a paste runs on the commands queue.
    typer->type(blank ? " " + text : text, [weak = weak_from_this(), then = std::move(then), mark](PasteResult result) {
        auto self = weak.lock();
        if (!self) return;
        // A paste that put nothing in leaves the field as the take before left it.
        if (result != PasteResult::sent) self->lastTakeRecord->withdraw(mark);
        self->workQueue->async([then, result] { then(result); });
    });
}

}  // namespace qor
