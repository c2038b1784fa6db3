/*
 * Takes a line from say or preview to the main queue, where enqueue bounds the backlog and pump
 * starts one line once nothing is current and the user is not busy. The route picks a system voice
 * or a loaded model; synthesis runs on its own serial queue and posts the audio back to main for
 * playback. Playback end, failure and stop lead to finishCurrent, which reports the line done and
 * pumps the next. Work in flight carries the line's generation and a weak lifetime, so results of
 * a stopped line or a destroyed announcer are discarded.
 */
#include "agent/agent_announcer.h"

#include "agent/agent_voice_gate.h"
#include "audio/audio_devices.h"
#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/sound/audio_player.h"
#include "settings/log_line.h"
#include "settings/ui_strings.h"
#include "tts/agent_voice_pick.h"
#include "tts/tts_catalog.h"
#include "tts/tts_choice.h"
#include "tts/tts_engine.h"
#include "tts/tts_model_store.h"
#include "tts/tts_router.h"

#include "platform/text/text.h"

#include <fmt/format.h>

#include <algorithm>

namespace qor {

namespace {

using platform::DispatchQueue;

// Owns the player, so dropping the Playback also destroys the sound object.
class PlayerPlayback final : public AgentAnnouncer::Playback {
public:
    explicit PlayerPlayback(std::unique_ptr<platform::AudioPlayer> p) : player(std::move(p)) {}
    void stop() override { player->stop(); }

private:
    std::unique_ptr<platform::AudioPlayer> player;
};

/// The default output device through the sound layer.
class DefaultAudioOut final : public AgentAnnouncer::AudioOut {
public:
    std::unique_ptr<AgentAnnouncer::Playback> play(const std::string& wavData, std::function<void()> onFinished) override {
        auto player = platform::AudioPlayer::make(wavData);
        if (!player) return nullptr;
        // Set before play(), so even a very short sound cannot end without its callback in place.
        player->onFinished = std::move(onFinished);
        if (!player->play()) return nullptr;
        return std::make_unique<PlayerPlayback>(std::move(player));
    }
};

// With no output device the answer is false, and the line is treated as sounding through speakers.
bool defaultOutputIsBluetooth() {
    const auto device = AudioDevices::defaultOutputID();
    return device && AudioDevices::isBluetooth(*device);
}

}  // namespace

// The gate is kept by reference: one passed in must outlive the announcer, whose destructor may
// still call it.
AgentAnnouncer::AgentAnnouncer(std::shared_ptr<AudioOut> audioOut, AgentVoiceGate* voiceGate)
    : out(audioOut ? std::move(audioOut) : std::make_shared<DefaultAudioOut>()),
      gate(voiceGate ? *voiceGate : AgentVoiceGate::shared()),
      synthQueue(DispatchQueue::serial("velmora.tts.synth")) {
    outputIsBluetooth = defaultOutputIsBluetooth;
}

AgentAnnouncer::~AgentAnnouncer() {
    // Goes first, so callbacks that arrive later find the weak pointer expired and do not touch
    // this object.
    lifetime.reset();
    if (waitTimer) waitTimer->cancel();
    if (player) player->stop();
    if (gateOpen) gate.endSpeaking();
}

std::string AgentAnnouncer::voiceLanguage(const std::string& code) { return AgentVoicePick::voiceLanguage(code); }

// Tries the saved choice among the installed voices, then the platform's own voice for the
// language tag. speakSystem also copes with getting no voice.
std::optional<platform::SpeechVoice> AgentAnnouncer::resolveVoice(const std::string& saved, const std::string& language) {
    const std::string tag = voiceLanguage(language);
    const auto voices = AgentVoicePick::systemVoices();
    if (auto chosen = AgentVoicePick::choose(saved, tag, voices)) return chosen;
    return platform::SpeechSynthesizer::current().voiceForLanguage(tag);
}

void AgentAnnouncer::say(const std::string& text, std::function<void()> done, std::string notice) {
    DispatchQueue::main().async([weak = std::weak_ptr<int>(lifetime), this, text, done = std::move(done),
                                 notice = std::move(notice)]() mutable {
        if (weak.expired()) return;
        std::string trimmed = platform::Text::trim(text);
        if (trimmed.empty()) {
            if (done) done();
            return;
        }
        // Compares with waiting lines only, after trimming. The same notice arriving while its
        // twin is already being spoken is queued again.
        if (!notice.empty()) {
            const bool repeated = std::any_of(queue.begin(), queue.end(), [&](const Item& waiting) {
                return waiting.notice == notice && waiting.text == trimmed;
            });
            if (repeated) return;
        }
        enqueue({std::move(trimmed), std::move(done), std::move(notice)});
    });
}

void AgentAnnouncer::preview(const std::string& text) {
    DispatchQueue::main().async([weak = std::weak_ptr<int>(lifetime), this, text] {
        if (weak.expired()) return;
        std::erase_if(queue, [](const Item& item) { return !item.done; });
        // The current line is ended by a later main-queue block, so current is still set below and
        // the enqueue only appends the sample.
        if (current) stopCurrentOutput();
        std::string trimmed = platform::Text::trim(text);
        if (!trimmed.empty()) enqueue({std::move(trimmed), nullptr, {}});
    });
}

// With 32 lines waiting, the oldest one without a done callback makes room and the count stays 32.
// If all 32 have a callback, the new line is refused and its own done runs at once.
void AgentAnnouncer::enqueue(Item item) {
    if (queue.size() < kMaxWaitingLines) {
        overflowLogged = false;
    } else {
        if (!overflowLogged) {
            overflowLogged = true;
            logLine(fmt::format("에이전트 음성: 기다리는 줄이 {}개라 넘치는 줄은 읽지 않음", kMaxWaitingLines));
        }
        const auto unawaited = std::find_if(queue.begin(), queue.end(), [](const Item& waiting) { return !waiting.done; });
        if (unawaited == queue.end()) {
            if (item.done) item.done();  // dropped: whoever waits for it goes on
            return;
        }
        queue.erase(unawaited);
    }
    queue.push_back(std::move(item));
    pump();
}

void AgentAnnouncer::pump() {
    if (current || queue.empty()) return;
    if (isUserBusy && isUserBusy()) {
        if (!waitTimer) scheduleWaitTick();  // one repeating check, however many lines arrive
        return;
    }
    current = std::move(queue.front());
    queue.pop_front();
    ++generation;

    const std::string lang = TTSRouter::language(current->text, std::string(UIStrings::uiLanguage()));
    const TTSChoice choice = TTSChoice::parse(savedVoiceID ? savedVoiceID() : std::string());
    auto& store = TTSModelStore::shared();
    const TTSRoute route = TTSRouter::route(
        choice, lang, [&store](TTSEngineKind kind) { return store.state(kind); }, TTSLanguageDefaults::table());
    if (route.kind == TTSRoute::Kind::system) return speakSystem(route.voice, lang, "");
    if (route.loaded) return speakModel(static_cast<int>(route.engine), route.voice, lang);
    // Only starts the load; this line goes to a system voice without waiting, and later lines use
    // the model once the store reports it loaded.
    store.ensureLoaded(route.engine);
    speakSystem("", lang, std::string(rawValue(route.engine)) + " 올리는 중");
}

// While the user stays busy each tick schedules the next, so waitTimer never becomes null and pump
// cannot start a second chain. It is cleared before pumping, so a later busy spell can schedule
// again.
void AgentAnnouncer::scheduleWaitTick() {
    waitTimer = DispatchQueue::main().asyncAfter(kBusyRetrySec, [this, weak = std::weak_ptr<int>(lifetime)] {
        if (weak.expired()) return;
        if (isUserBusy && isUserBusy()) return scheduleWaitTick();
        waitTimer.reset();
        pump();
    });
}

void AgentAnnouncer::speakSystem(const std::string& voiceID, const std::string& lang, const std::string& note) {
    const auto voice = resolveVoice(voiceID, lang);
    systemSpeaking = true;
    // Here the gate is told before synthesis starts; speakModel tells it only once playback has
    // begun. Each path that gives up must reach finishCurrent to undo it.
    openGate();
    const std::string text = current->text;
    logLine("에이전트 음성[" + (voice && !voice->name.empty() ? voice->name : std::string("기본")) +
            (note.empty() ? std::string() : " · " + note) + "]: " + text);
    const std::uint64_t lineGeneration = generation;
    // Without a voice the id stays empty and the language tag alone guides the synthesiser.
    const std::string voiceId = voice ? voice->id : std::string();
    const std::string tag = voiceLanguage(lang);
    // The worker uses only its captured copies; members are touched back on main, after the checks
    // there.
    synthQueue->async([this, weak = std::weak_ptr<int>(lifetime), text, voiceId, tag, lineGeneration] {
        auto buffer = platform::SpeechSynthesizer::current().synthesize(text, voiceId, tag);
        std::string wav;
        double seconds = 0;
        if (buffer) {
            const TTSAudio audio{std::move(buffer->pcm), buffer->sampleRateHz};
            wav = audio.wavData();
            seconds = audio.durationSec();
        }
        DispatchQueue::main().async([this, weak, wav = std::move(wav), seconds, lineGeneration] {
            if (weak.expired() || lineGeneration != generation || !current) return;  // stopped meanwhile
            if (wav.empty()) return finishCurrent();  // the synthesiser has logged why
            player = out->play(wav, [this, weak, lineGeneration] {
                if (!weak.expired()) playbackEnded(lineGeneration);
            });
            if (!player) return finishCurrent();
            notePlaying(seconds);
        });
    });
}

void AgentAnnouncer::speakModel(int engineKind, const std::string& voice, const std::string& lang) {
    const auto kind = static_cast<TTSEngineKind>(engineKind);
    const std::shared_ptr<TTSEngine> engine = TTSModelStore::shared().engine(kind);
    if (!engine) return speakSystem("", lang, "");
    // Taken before queueing, so the logged time to first sound includes waiting behind other
    // syntheses.
    const double started = platform::uptime();
    const std::uint64_t lineGeneration = generation;
    const std::string text = current->text;
    // Capturing the shared pointer keeps the engine alive until the synthesis has returned.
    synthQueue->async([this, weak = std::weak_ptr<int>(lifetime), engine, text, voice, lang, kind, started, lineGeneration] {
        TTSSynthesis result = engine->synthesize(text, voice, lang);
        DispatchQueue::main().async([this, weak, result = std::move(result), text, voice, lang, kind, started,
                                     lineGeneration]() mutable {
            if (weak.expired() || lineGeneration != generation || !current) return;  // stopped meanwhile
            const std::string kindName(rawValue(kind));
            if (const auto* error = std::get_if<TTSEngineError>(&result)) {
                // The fallback speaks the same current line under the same generation, so its text
                // and done callback are kept.
                return speakSystem("", lang, kindName + " 실패: " + error->description());
            }
            const TTSAudio& audio = std::get<TTSAudio>(result);
            player = out->play(audio.wavData(), [this, weak, lineGeneration] {
                if (!weak.expired()) playbackEnded(lineGeneration);
            });
            if (!player) return speakSystem("", lang, "재생 실패");
            openGate();
            notePlaying(audio.durationSec());
            logLine(fmt::format("에이전트 음성[{} {} · 첫 소리 {:.2f}초]: {}", kindName, voice, platform::uptime() - started, text));
        });
    });
}

// A stop raises the generation, so a finish callback from the stopped sound cannot end the line
// after it.
void AgentAnnouncer::playbackEnded(std::uint64_t lineGeneration) {
    if (lineGeneration != generation) return;
    // The playback owns the callback that brought us here: it dies only when this returns,
    // after the next line has been started.
    const std::unique_ptr<Playback> ended = std::move(player);
    finishCurrent();
}

// gateOpen means that beginSpeaking was called and one endSpeaking is still owed. With Bluetooth
// output it stays false, so notePlaying and finishCurrent leave the gate alone.
void AgentAnnouncer::openGate() {
    if (gateOpen) return;
    if (outputIsBluetooth && outputIsBluetooth()) {
        logLine("알림 음성: 이어폰 출력 — 읽는 동안에도 말을 받는다");
        return;
    }
    gateOpen = true;
    gate.beginSpeaking();
}

void AgentAnnouncer::notePlaying(double seconds) {
    if (gateOpen && current) gate.notePlaying(current->text, seconds);
}

void AgentAnnouncer::finishCurrent() {
    if (!current) return;
    // Moved out first, because current.reset() destroys the item. When done runs, the announcer's
    // state is already that of a finished line.
    std::function<void()> done = std::move(current->done);
    current.reset();
    systemSpeaking = false;
    if (gateOpen) {
        gateOpen = false;
        gate.endSpeaking();
    }
    if (done) done();
    // Comes after done; a line that done adds through say is posted to the main queue and so joins
    // behind those already waiting.
    pump();
}

void AgentAnnouncer::finishCurrentLater() {
    DispatchQueue::main().async([this, weak = std::weak_ptr<int>(lifetime)] {
        if (!weak.expired()) finishCurrent();
    });
}

void AgentAnnouncer::stopCurrentOutput() {
    ++generation;  // a synthesis still running is dropped when it returns
    if (player) {
        player->stop();
        player.reset();
    }
    finishCurrentLater();
}

}  // namespace qor
