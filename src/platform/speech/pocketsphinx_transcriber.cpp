/*
 * Turns blocks of float audio into interim and final text for English locales. startAnalyzer hands
 * out analyses that share one lazily made decoder and one serial queue; their public methods put
 * the decoding work on that queue, so the utterance state needs no lock. Audio goes through yield
 * to decode, which opens an utterance when needed, feeds the samples and reports changed guesses.
 * finalize, finishInput and cancelAndFinishNow end the utterance through closeUtterance. The
 * decoder's owner pointer decides which analysis may feed it.
 */
#include "platform/speech/pocketsphinx_transcriber.h"

#include "platform/dispatch/dispatch_queue.h"
#include "platform/log/log_sink.h"
#include "platform/speech/pocketsphinx_library.h"

#include <sphinxbase/err.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qor::platform {

namespace {

constexpr double kRateHz = 16000;
// A volatile result at most this often, in seconds of audio: often enough for a live preview,
// rare enough that asking for the best path stays a small part of decoding.
constexpr double kHypothesisEverySec = 0.25;

// Compares two letters without regard to case, then demands the end or a separator: "en" and
// "EN_gb" pass, while "eng" fails on its third character. The casts to unsigned char matter
// because std::tolower is undefined for negative values.
bool isEnglish(const std::string& localeID) {
    if (localeID.size() < 2) return false;
    const std::string language = {static_cast<char>(std::tolower(static_cast<unsigned char>(localeID[0]))),
                                  static_cast<char>(std::tolower(static_cast<unsigned char>(localeID[1])))};
    return language == "en" && (localeID.size() == 2 || localeID[2] == '-' || localeID[2] == '_');
}

}  // namespace

/// The decoder and the utterance it has open. Used only on the decode queue.
class PocketSphinxDecoder final {
public:
    PocketSphinxDecoder(const PocketSphinxLibrary& library, ps_decoder_t* decoder) : lib(library), ps(decoder) {}
    // Runs when the last shared_ptr goes, whether the transcriber or an analysis held it, so
    // queued work can still decode after the transcriber itself is gone.
    ~PocketSphinxDecoder() { lib.free(ps); }
    PocketSphinxDecoder(const PocketSphinxDecoder&) = delete;
    PocketSphinxDecoder& operator=(const PocketSphinxDecoder&) = delete;

    const PocketSphinxLibrary& lib;
    ps_decoder_t* const ps;
    // Compared by address and never dereferenced; it does not keep the analysis alive.
    const void* owner = nullptr;  // the analysis whose utterance is open, if any
};

namespace {

// The decoder returns null while it has recognised nothing, which becomes an empty string here.
// The text is copied because its storage belongs to the decoder.
std::string hypothesisOf(const PocketSphinxDecoder& decoder) {
    std::int32_t score = 0;
    const char* text = decoder.lib.getHyp(decoder.ps, &score);
    return text ? std::string(text) : std::string();
}

/// One long input stream on the shared decoder: an utterance opens with the first buffer after
/// a finalisation and closes at the next one, so each stretch of speech is decoded on its own.
class PocketSphinxAnalysis final : public SpeechAnalysis, public std::enable_shared_from_this<PocketSphinxAnalysis> {
public:
    PocketSphinxAnalysis(std::shared_ptr<PocketSphinxDecoder> decoder, std::shared_ptr<DispatchQueue> queue,
                         SpeechTranscriberSystem::Handlers handlers)
        : decoder(std::move(decoder)), queue(std::move(queue)), handlers(std::move(handlers)) {}

    void yield(std::vector<float> samples) override {
        // The captured shared_ptr keeps the analysis alive until the block has run, even if the
        // caller drops it at once. The serial queue decodes buffers in the order they were queued.
        queue->async([self = shared_from_this(), samples = std::move(samples)] { self->decode(samples); });
    }

    // Buffers queued before this call are still decoded and count towards the final result; those
    // queued after it are dropped by the inputFinished test in decode.
    void finishInput() override {
        queue->async([self = shared_from_this()] {
            self->closeUtterance(true);
            self->inputFinished = true;
        });
    }

    // The callback runs on the decode queue after any final result has been delivered, and also
    // when no utterance was open. Input stays open, so the next buffer starts a new utterance.
    void finalize(std::function<void()> done) override {
        queue->async([self = shared_from_this(), done = std::move(done)] {
            self->closeUtterance(true);
            if (done) done();
        });
    }

    void cancelAndFinishNow() override {
        // Set before queueing, so that buffers already waiting return early instead of being
        // decoded first. The queued block then ends the utterance without a result.
        cancelled.store(true);
        queue->async([self = shared_from_this()] {
            self->closeUtterance(false);
            self->inputFinished = true;
        });
    }

private:
    void decode(const std::vector<float>& samples) {
        if (inputFinished || cancelled.load() || samples.empty()) return;
        if (!open) {
            // A newer analysis may have been started on the decoder: take it over.
            if (decoder->owner) decoder->lib.endUtt(decoder->ps);
            if (decoder->lib.startUtt(decoder->ps) < 0) return;
            decoder->owner = this;
            open = true;
            // Times count audio fed, not wall-clock time: after 32,000 decoded samples fedSec is
            // 2.0, and an utterance opened then starts at 2.0 s.
            segmentStartSec = fedSec;
            sinceHypothesisSec = 0;
            lastText.clear();
        }
        // Without this test, the buffers of an analysis that lost the decoder would be mixed into
        // the other one's utterance.
        if (decoder->owner != this) return;  // taken over by a newer analysis
        pcm.resize(samples.size());
        std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
            // Clamping first keeps the product inside the 16-bit range: 0.5 gives 16383.5, rounded
            // to 16384, and 1.7 gives 32767 instead of overflowing.
            const float clamped = std::clamp(s, -1.0f, 1.0f);
            return static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
        });
        // The first FALSE keeps the search running on this data; the second says the block is not
        // the whole utterance.
        decoder->lib.processRaw(decoder->ps, pcm.data(), pcm.size(), FALSE, FALSE);
        const double seconds = static_cast<double>(samples.size()) / kRateHz;
        fedSec += seconds;
        sinceHypothesisSec += seconds;
        // The threshold equals 4,000 samples. With buffers of 1,600 samples (0.1 s each), the
        // third brings the count to 0.3 s and asks for a hypothesis, and counting restarts from
        // zero.
        if (sinceHypothesisSec < kHypothesisEverySec) return;
        sinceHypothesisSec = 0;
        const std::string text = hypothesisOf(*decoder);
        if (text.empty() || text == lastText) return;
        lastText = text;
        if (handlers.onResult) handlers.onResult(SpeechResult{text, false, segmentStartSec, fedSec});
    }

    // Clears the open flag even when another analysis owns the decoder: that one already ended
    // this utterance when it took over, and calling endUtt here would end the newer one instead.
    void closeUtterance(bool deliver) {
        if (!open) return;
        open = false;
        if (decoder->owner != this) return;
        // Must come before the hypothesis is read, because the decoder completes its search here
        // and the final text can differ from the last interim one.
        decoder->lib.endUtt(decoder->ps);
        decoder->owner = nullptr;
        // The flag is read again because a cancel can arrive from another thread after a finalize
        // was queued; the final text is then withheld.
        if (!deliver || cancelled.load()) return;
        const std::string text = hypothesisOf(*decoder);
        // Unlike an interim result, a final one is sent even when its text is empty or unchanged.
        if (handlers.onResult) handlers.onResult(SpeechResult{text, true, segmentStartSec, fedSec});
    }

    const std::shared_ptr<PocketSphinxDecoder> decoder;
    const std::shared_ptr<DispatchQueue> queue;
    const SpeechTranscriberSystem::Handlers handlers;
    // Atomic because the cancelling thread writes it while the decode queue reads it.
    std::atomic<bool> cancelled{false};
    // Decode queue only:
    std::vector<std::int16_t> pcm;
    bool open = false;
    bool inputFinished = false;
    double fedSec = 0;
    double segmentStartSec = 0;
    double sinceHypothesisSec = 0;
    std::string lastText;
};

}  // namespace

std::filesystem::path PocketSphinxTranscriber::defaultModelFolder() { return "/usr/share/pocketsphinx/model/en-us"; }

// Checks only that the pieces exist; their contents are first read when the decoder is made. With
// the error_code overload, a path that cannot be examined counts as missing instead of throwing.
std::unique_ptr<PocketSphinxTranscriber> PocketSphinxTranscriber::open(const std::filesystem::path& folder) {
    std::error_code error;
    for (const char* piece : {"en-us", "en-us.lm.bin", "cmudict-en-us.dict"}) {
        if (!std::filesystem::exists(folder / piece, error)) return nullptr;
    }
    return std::unique_ptr<PocketSphinxTranscriber>(new PocketSphinxTranscriber(folder));
}

PocketSphinxTranscriber::PocketSphinxTranscriber(std::filesystem::path modelFolder)
    : folder(std::move(modelFolder)), decodeQueue(DispatchQueue::serial("com.velmora.qor.sphinx")) {}

PocketSphinxTranscriber::~PocketSphinxTranscriber() = default;

// Makes the decoder at most once and remembers failure too: triedToMake is set before the work, so
// after an early return later callers get the null pointer without another attempt. Concurrent
// callers wait on the lock while the model loads.
std::shared_ptr<PocketSphinxDecoder> PocketSphinxTranscriber::decoder() {
    std::lock_guard guard(lock);
    if (triedToMake) return made;
    triedToMake = true;
    const std::string hmm = (folder / "en-us").string();
    const std::string lm = (folder / "en-us.lm.bin").string();
    const std::string dict = (folder / "cmudict-en-us.dict").string();
    const PocketSphinxLibrary* lib = PocketSphinxLibrary::get();
    if (!lib) return nullptr;
    // The decoder's own chatter would flood standard error; failures are reported here.
    lib->errSetLogfp(nullptr);
    // The variadic arguments are read as name and value pairs up to the closing nullptr. The
    // sample rate is given as text and must agree with kRateHz.
    cmd_ln_t* config = lib->cmdLnInit(nullptr, lib->args(), TRUE, "-hmm", hmm.c_str(), "-lm", lm.c_str(), "-dict",
                                   dict.c_str(), "-samprate", "16000", "-logfn", "/dev/null", nullptr);
    if (!config) {
        log("음성 인식(PocketSphinx): 설정을 만들 수 없음 — " + folder.string());
        return nullptr;
    }
    ps_decoder_t* ps = lib->init(config);
    // The decoder holds its own reference to the configuration, so ours is released whether or not
    // init succeeded.
    lib->cmdLnFree(config);
    if (!ps) {
        log("음성 인식(PocketSphinx): 모델을 읽을 수 없음 — " + folder.string());
        return nullptr;
    }
    made = std::make_shared<PocketSphinxDecoder>(*lib, ps);
    return made;
}

// More than a flag test: the first call loads the library and the model on the calling thread.
bool PocketSphinxTranscriber::isAvailable() { return decoder() != nullptr; }

std::optional<std::string> PocketSphinxTranscriber::supportedLocale(const std::string& localeID) {
    if (!isEnglish(localeID)) return std::nullopt;
    return std::string("en_US");
}

// A string reports an error; false means that nothing needs downloading.
SpeechTranscriberSystem::AssetRequest PocketSphinxTranscriber::assetInstallationRequest(const std::string& locale) {
    if (!isEnglish(locale)) return std::string("no model for " + locale);
    return false;  // the packaged model is all there is
}

// Here nullopt means success, and there is nothing to fetch for English.
std::optional<std::string> PocketSphinxTranscriber::downloadAndInstall(const std::string& locale) {
    if (isEnglish(locale)) return std::nullopt;
    return "no model for " + locale;
}

std::optional<SpeechAudioFormat> PocketSphinxTranscriber::bestAvailableAudioFormat(const std::string& locale) {
    if (!isEnglish(locale)) return std::nullopt;
    return SpeechAudioFormat{};  // 16 kHz mono 32-bit float, the preview's own blocks
}

SpeechTranscriberSystem::StartResult PocketSphinxTranscriber::startAnalyzer(const std::string& locale,
                                                                             const SpeechAudioFormat& format,
                                                                             Handlers handlers) {
    if (!isEnglish(locale)) return std::string("no model for " + locale);
    // Samples reach the decoder without resampling or mixing, so other formats have to be refused
    // here.
    if (!(format == SpeechAudioFormat{})) return std::string("only 16 kHz mono float audio");
    std::shared_ptr<PocketSphinxDecoder> shared = decoder();
    if (!shared) return std::string("the decoder could not be made");
    return std::shared_ptr<SpeechAnalysis>(
        std::make_shared<PocketSphinxAnalysis>(std::move(shared), decodeQueue, std::move(handlers)));
}

bool installPocketSphinxIfAvailable() {
    static std::once_flag once;
    static bool installed = false;
    // Concurrent callers wait until the first has finished, so the flag is read after it is
    // written. A true result means the model files exist; whether a decoder can be made from them
    // is known only through isAvailable.
    std::call_once(once, [] {
        std::unique_ptr<PocketSphinxTranscriber> transcriber = PocketSphinxTranscriber::open();
        if (!transcriber) {
            log("음성 인식 미리보기: 시스템 인식기 없음 (PocketSphinx 영어 모델이 설치되지 않음)");
            return;
        }
        log("음성 인식 미리보기: PocketSphinx (영어) — " + PocketSphinxTranscriber::defaultModelFolder().string());
        // Never destroyed on purpose: preview sources may still ask it while the process exits.
        SpeechTranscriberSystem::install(transcriber.release());
        installed = true;
    });
    return installed;
}

}  // namespace qor::platform
