#pragma once

#include "platform/speech/speech_synthesizer.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qor {

namespace platform {
class DispatchQueue;
class DispatchWorkItem;
}  // namespace platform
class AgentVoiceGate;

/// Speaks the agent bridge's short lines one at a time, in call order: turn summaries,
/// permission prompts, spoken questions, Codex results, the settings window's sample. A line
/// never starts while the user dictates (it looks again every 0.3 s). A model voice that is
/// not loaded yet is replaced by a system voice for that line while the model loads. While a
/// line sounds through the speakers (not Bluetooth earphones) the agent voice gate is closed.
/// Queue: main for all state; synthesis runs on "velmora.tts.synth".
class AgentAnnouncer final {
public:
    /// One sound being played; stopping it means no finish callback.
    class Playback {
    public:
        virtual ~Playback() = default;
        virtual void stop() = 0;
    };
    /// Where the announcer's audio goes (the sound layer's player; tests record instead).
    /// Queue: main.
    class AudioOut {
    public:
        virtual ~AudioOut() = default;
        /// Starts `wavData`; `onFinished` runs on the main queue when it has played. nullptr
        /// when it cannot be played.
        virtual std::unique_ptr<Playback> play(const std::string& wavData, std::function<void()> onFinished) = 0;
    };

    static constexpr double kBusyRetrySec = 0.3;
    /// Lines waiting behind the one being spoken: several minutes of speech.
    static constexpr std::size_t kMaxWaitingLines = 32;

    /// Plays through the default output device unless `out` is given; closes `gate` (the
    /// process-wide one unless given).
    explicit AgentAnnouncer(std::shared_ptr<AudioOut> out = nullptr, AgentVoiceGate* gate = nullptr);
    ~AgentAnnouncer();
    AgentAnnouncer(const AgentAnnouncer&) = delete;
    AgentAnnouncer& operator=(const AgentAnnouncer&) = delete;

    /// Any thread: queues the trimmed line (a blank one only calls `done`); `done` runs on the
    /// main queue once the line was spoken, stopped or dropped. A line with a `notice` key (an
    /// agent session's notice) that repeats the line already waiting under that key is merged
    /// into it: it is not queued again, and its `done` is dropped (the waiting line's does the
    /// same). At most `kMaxWaitingLines` wait: past that the oldest waiting line that nobody
    /// waits for is dropped, else the new one, with one log line until the queue has room again.
    void say(const std::string& text, std::function<void()> done = nullptr, std::string notice = {});
    /// Any thread: drops queued lines nobody waits for, cuts the current line off and speaks
    /// `text` after the lines that remain.
    void preview(const std::string& text);

    /// "ko" → "ko-KR" …, "en-US" for any other code.
    static std::string voiceLanguage(const std::string& code);
    /// The system voice for a line: the saved one when installed, else the language's best.
    static std::optional<platform::SpeechVoice> resolveVoice(const std::string& saved, const std::string& language);

    /// Main queue. True while the user dictates; the shell sets it.
    std::function<bool()> isUserBusy = [] { return false; };
    /// Main queue. The saved voice choice (the agent settings' `voiceID`); the bridge sets it.
    std::function<std::string()> savedVoiceID = [] { return std::string(); };
    /// Main queue. Whether the default output is a Bluetooth device (earphones).
    std::function<bool()> outputIsBluetooth;

    bool isIdle() const { return !current && queue.empty(); }
    /// Main queue. The lines waiting behind the current one.
    std::size_t waitingLines() const { return queue.size(); }
    /// Whether the user-busy check is waiting to look again.
    bool isWaiting() const { return waitTimer != nullptr; }

private:
    struct Item {
        std::string text;
        std::function<void()> done;
        std::string notice;  // the session whose notice this is; empty for any other line
    };

    void enqueue(Item item);
    void pump();
    void scheduleWaitTick();
    void speakSystem(const std::string& voiceID, const std::string& lang, const std::string& note);
    void speakModel(int engineKind, const std::string& voice, const std::string& lang);
    void playAudio(const std::string& wavData, std::uint64_t lineGeneration, const std::string& fallbackNote,
                   const std::string& logLine);
    void openGate();
    /// The current line has started playing through the closed gate and sounds `seconds` long.
    void notePlaying(double seconds);
    /// The playback of line `lineGeneration` has played to its end.
    void playbackEnded(std::uint64_t lineGeneration);
    void finishCurrent();
    void finishCurrentLater();
    void stopCurrentOutput();

    std::shared_ptr<AudioOut> out;
    AgentVoiceGate& gate;
    std::deque<Item> queue;
    std::optional<Item> current;
    std::shared_ptr<platform::DispatchWorkItem> waitTimer;
    std::unique_ptr<Playback> player;
    bool systemSpeaking = false;
    std::shared_ptr<platform::DispatchQueue> synthQueue;
    std::uint64_t generation = 0;
    bool gateOpen = false;
    bool overflowLogged = false;
    // Work posted to other queues holds this weakly; reset first in the destructor.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace qor
