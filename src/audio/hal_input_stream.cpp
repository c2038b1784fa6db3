#include "audio/hal_input_stream.h"

#include "audio/audio_devices.h"
#include "audio/pcm_mixdown.h"
#include "audio/sample_rate_converter.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/log_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace qor {

using namespace platform;

namespace {

std::vector<AudioStreamID> inputStreams(AudioDeviceID device) {
    std::vector<AudioObjectID> ids;
    if (AudioHAL::current().objectList(device, {HALProperty::deviceStreams, HALScope::input}, ids) != HALStatus::noError)
        return {};
    return ids;
}

std::optional<AudioStreamBasicDescription> virtualFormat(AudioStreamID stream) {
    AudioStreamBasicDescription f;
    if (AudioHAL::current().streamFormat(stream, {HALProperty::streamVirtualFormat}, f) != HALStatus::noError)
        return std::nullopt;
    return f;
}

std::vector<AudioStreamBasicDescription> readFormats(const std::vector<AudioStreamID>& streams) {
    std::vector<AudioStreamBasicDescription> formats;
    for (const AudioStreamID s : streams)
        if (auto f = virtualFormat(s)) formats.push_back(*f);
    return formats;
}

/// The rate as the log writes a fraction: "48000.0", "44100.5".
std::string rateFraction(double rate) {
    if (std::isfinite(rate) && rate == std::floor(rate) && std::fabs(rate) < 1e15) return fmt::format("{:.1f}", rate);
    return fmt::format("{}", rate);
}

long long rateWhole(double rate) { return std::isfinite(rate) ? static_cast<long long>(rate) : 0; }

std::size_t outCapacityFor(double ratio, std::size_t frames) {
    return static_cast<std::size_t>(std::floor(ratio * static_cast<double>(frames))) + 64;
}

}  // namespace

/// The state the I/O callback works on, touched only on the I/O queue once the stream is open;
/// the atomics are the exceptions: `stop()` clears `alive` from the control queue, and the format
/// watch sets `layoutStale` from the notification queue.
struct HALInputStream::IOState {
    std::atomic<bool> alive{true};
    // Set once the device reports another layout: until the owner reopens, buffers in the new
    // layout would be decoded with the old one (a new sample type read as the old gives noise,
    // infinities or NaN), so they are dropped.
    std::atomic<bool> layoutStale{false};
    std::vector<StreamDecode> decodes;
    std::vector<PCMMixdown::Accumulator> accumulators;  // one per buffer, as `decodes`
    std::vector<std::uint32_t> bufferChannels;  // channels of each buffer in the opened layout
    // Set when the layout is one buffer: it is decoded, mixed and scaled in a single pass.
    PCMMixdown::Mixer singleBufferMixer = nullptr;
    // Integer layouts decode into [-1, 1), which neither the mix nor the filter can push past
    // what a float holds, so only float layouts pay for the non-finite scans.
    bool mayBeNonFinite = true;
    // Null when the HAL delivers the target format itself: the buffers are then mono at the
    // target rate and only copied, not mixed or resampled.
    std::unique_ptr<SampleRateConverter> converter;
    std::vector<float> monoIn;
    std::vector<float> out;
    double ratio = 1;
    SamplesCallback onSamples;

    void process(std::span<const AudioBuffer> input);
    void takeTargetFormatIfDelivered(AudioDeviceID device, IOProcID proc, AudioTargetFormat target);
    void mixBuffers(std::span<const AudioBuffer> input, std::size_t count, float* mono) const;
    bool matchesLayout(std::span<const AudioBuffer> input) const;
};

/// What the property listeners need; `active` turns them off once `stop()` has run, since a
/// notification may already be queued when the listener is removed.
struct HALInputStream::Watch {
    AudioDeviceID device = 0;
    Signature reference;
    std::shared_ptr<IOState> io;
    std::function<void(const std::string&)> onFormatChange;
    std::function<void()> onGone;
    std::atomic<bool> active{true};

    void checkFormat(const char* label) const {
        if (!active.load()) return;
        const Signature now = HALInputStream::signature(device);
        if (now == reference) return;
        io->layoutStale.store(true, std::memory_order_release);
        if (onFormatChange)
            onFormatChange(fmt::format("{}: {}Hz {}ch → {}Hz {}ch", label, rateWhole(reference.rate), reference.channels,
                                       rateWhole(now.rate), now.channels));
    }
    void checkAlive() const {
        if (!active.load()) return;
        if (!HALInputStream::isAlive(device) && onGone) onGone();
    }
};

/// Whether every buffer that carries data has the channel count of the opened layout.
bool HALInputStream::IOState::matchesLayout(std::span<const AudioBuffer> input) const {
    if (input.size() > bufferChannels.size()) return false;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i].mData && input[i].mNumberChannels != 0 && input[i].mNumberChannels != bufferChannels[i])
            return false;
    }
    return true;
}

/// Queue: "com.velmora.qor.audio-io". The mean of every channel of every buffer that carries
/// data, for the first `count` frames.
void HALInputStream::IOState::mixBuffers(std::span<const AudioBuffer> input, std::size_t count, float* mono) const {
    std::fill(mono, mono + count, 0.0f);
    std::size_t totalChannels = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const AudioBuffer& b = input[i];
        if (!b.mData || b.mNumberChannels == 0) continue;
        const std::size_t n = b.mNumberChannels;
        const std::size_t ownFrames = b.mDataByteSize / (n * decodes[i].bytesPerSample());
        accumulators[i](static_cast<const std::uint8_t*>(b.mData), std::min(ownFrames, count), n, mono);
        totalChannels += n;
    }
    if (totalChannels > 1) {
        const float scale = 1.0f / static_cast<float>(totalChannels);
        for (std::size_t j = 0; j < count; ++j) mono[j] *= scale;
    }
    if (mayBeNonFinite) PCMMixdown::silenceNonFinite(mono, count);
}

/// Before the device starts (nothing runs on the I/O queue yet): asks the HAL for the target
/// format itself. Where the audio server converts, each buffer needs no mixdown and no
/// resampling, and carries a sixth of a 48 kHz stereo stream's bytes; where it cannot, the
/// state stays as made for the device's own layout.
void HALInputStream::IOState::takeTargetFormatIfDelivered(AudioDeviceID device, IOProcID proc,
                                                          AudioTargetFormat target) {
    AudioStreamBasicDescription mono;
    mono.mSampleRate = target.sampleRate;
    mono.mFormatID = kAudioFormatLinearPCM;
    mono.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked;
    mono.mBytesPerPacket = 4;
    mono.mFramesPerPacket = 1;
    mono.mBytesPerFrame = 4;
    mono.mChannelsPerFrame = 1;
    mono.mBitsPerChannel = 32;
    const std::optional<StreamDecode> decode = PCMMixdown::decodeFor(mono);
    if (!decode) return;
    if (AudioHAL::current().requestIOProcFormat(device, proc, mono) != HALStatus::noError) return;
    decodes.assign(1, *decode);
    accumulators.assign(1, PCMMixdown::accumulatorFor(*decode));
    bufferChannels.assign(1, 1);
    singleBufferMixer = PCMMixdown::mixerFor(*decode, 1);
    mayBeNonFinite = true;
    converter.reset();
    ratio = 1;
}

/// Queue: "com.velmora.qor.audio-io". Runs once per device buffer.
void HALInputStream::IOState::process(std::span<const AudioBuffer> input) {
    if (decodes.empty()) return;
    if (layoutStale.load(std::memory_order_acquire) || !matchesLayout(input)) {
        onSamples(std::span<const float>());  // no audio, but the device is still delivering
        return;
    }
    std::size_t first = input.size();
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i].mData && input[i].mNumberChannels > 0) {
            first = i;
            break;
        }
    }
    if (first == input.size()) return;
    const StreamDecode& firstDecode = decodes[first];
    const std::size_t frameBytes = input[first].mNumberChannels * firstDecode.bytesPerSample();
    if (input[first].mDataByteSize < frameBytes) return;
    const std::size_t frames = input[first].mDataByteSize / frameBytes;

    if (monoIn.size() < frames) {
        // hot path: grows only when a callback brings more frames than any before it.
        try {
            std::vector<float> biggerMono(frames);
            std::vector<float> biggerOut(outCapacityFor(ratio, frames));
            monoIn.swap(biggerMono);
            out.swap(biggerOut);
        } catch (...) {
            // Keep the old pair; the callback below converts what fits.
        }
    }
    if (monoIn.empty()) return;
    const std::size_t count = std::min(frames, monoIn.size());
    float* mono = monoIn.data();
    if (singleBufferMixer && input.size() == 1) {
        singleBufferMixer(static_cast<const std::uint8_t*>(input[0].mData), count, input[0].mNumberChannels, mono);
    } else {
        mixBuffers(input, count, mono);
    }

    if (!converter) {
        onSamples(std::span<const float>(mono, count));
        return;
    }
    const std::optional<std::size_t> produced = converter->process(mono, count, out.data(), out.size());
    if (!produced || out.empty()) {
        onSamples(std::span<const float>());
        return;
    }
    // Finite input can still overflow inside the filter (a huge misread value).
    if (mayBeNonFinite) PCMMixdown::silenceNonFinite(out.data(), *produced);
    onSamples(std::span<const float>(out.data(), *produced));
}

std::unique_ptr<HALInputStream> HALInputStream::open(AudioDeviceID deviceID, AudioTargetFormat target,
                                                     std::shared_ptr<DispatchQueue> ioQueue,
                                                     std::shared_ptr<DispatchQueue> notifyQueue,
                                                     SamplesCallback onSamples,
                                                     std::function<void(const std::string&)> onFormatChange,
                                                     std::function<void()> onGone) {
    AudioHAL& hal = AudioHAL::current();
    const std::string name = AudioDevices::cfStringProperty(deviceID, HALProperty::objectName).value_or("?");
    const std::string prefix = "[HAL 캡처] " + name;

    const std::vector<AudioStreamID> streams = inputStreams(deviceID);
    const std::vector<AudioStreamBasicDescription> formats = readFormats(streams);
    std::vector<StreamDecode> decodes;
    for (const AudioStreamBasicDescription& f : formats)
        if (auto d = PCMMixdown::decodeFor(f)) decodes.push_back(*d);
    if (formats.empty() || decodes.size() != formats.size()) {
        logLine(fmt::format("{} 입력 형식을 해석하지 못함(스트림 {}개, 형식 {}개)", prefix, streams.size(), formats.size()));
        return nullptr;
    }

    const Signature reference = signature(deviceID);
    if (!(reference.rate > 0) || reference.channels < 1) {
        logLine(fmt::format("{} 유효하지 않은 형식({}Hz, {}ch)", prefix, rateFraction(reference.rate), reference.channels));
        return nullptr;
    }

    auto io = std::make_shared<IOState>();
    io->converter = std::make_unique<SampleRateConverter>(reference.rate, target.sampleRate);
    const double ratio = target.sampleRate / reference.rate;
    bool made = io->converter->valid() && target.channels == 1 && target.sampleRate > 0;
    if (made) {
        try {
            io->monoIn.assign(8192, 0.0f);
            io->out.assign(outCapacityFor(ratio, 8192), 0.0f);
        } catch (...) {
            made = false;
        }
    }
    if (!made) {
        logLine(fmt::format("{} 변환기 생성 실패({}Hz)", prefix, rateFraction(reference.rate)));
        return nullptr;
    }
    // One decode per buffer: an interleaved stream is one buffer, a non-interleaved one a buffer
    // per channel.
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const bool split = formats[i].mFormatFlags & kAudioFormatFlagIsNonInterleaved;
        const std::uint32_t channels = std::max<std::uint32_t>(formats[i].mChannelsPerFrame, 1);
        for (std::uint32_t b = 0; b < (split ? channels : 1); ++b) {
            io->decodes.push_back(decodes[i]);
            io->accumulators.push_back(PCMMixdown::accumulatorFor(decodes[i]));
            io->bufferChannels.push_back(split ? 1 : channels);
        }
    }
    if (io->decodes.size() == 1) io->singleBufferMixer = PCMMixdown::mixerFor(io->decodes[0], io->bufferChannels[0]);
    io->mayBeNonFinite = std::any_of(decodes.begin(), decodes.end(), [](const StreamDecode& d) { return d.isFloat(); });
    io->ratio = ratio;
    io->onSamples = std::move(onSamples);

    std::unique_ptr<HALInputStream> stream(new HALInputStream());
    stream->device = deviceID;
    stream->rate = reference.rate;
    stream->channelCount = reference.channels;
    stream->ioQueue = ioQueue;
    stream->notifyQueue = notifyQueue;
    stream->io = io;

    IOProcID proc = 0;
    const OSStatus created = hal.createIOProc(deviceID, ioQueue, [io](std::span<const AudioBuffer> input) {
        if (!io->alive.load(std::memory_order_acquire)) return;
        io->process(input);
    }, proc);
    if (created != HALStatus::noError || proc == 0) {
        logLine(fmt::format("{} IOProc 생성 실패(status={})", prefix, created));
        return nullptr;
    }
    stream->procID = proc;
    io->takeTargetFormatIfDelivered(deviceID, proc, target);

    auto watch = std::make_shared<Watch>();
    watch->device = deviceID;
    watch->reference = reference;
    watch->io = io;
    watch->onFormatChange = std::move(onFormatChange);
    watch->onGone = std::move(onGone);
    stream->watch = watch;

    auto addListener = [&](AudioObjectID object, AudioObjectPropertyAddress address, PropertyListenerBlock block) {
        auto listener = std::make_shared<const PropertyListenerBlock>(std::move(block));
        if (hal.addPropertyListener(object, address, notifyQueue, listener) == HALStatus::noError)
            stream->listeners.push_back({object, address, listener});
    };
    auto formatCheck = [&watch](const char* label) {
        return [weak = std::weak_ptr<Watch>(watch), label](std::span<const AudioObjectPropertyAddress>) {
            if (auto w = weak.lock()) w->checkFormat(label);
        };
    };
    addListener(deviceID, {HALProperty::nominalSampleRate, HALScope::global}, formatCheck("샘플레이트"));
    addListener(deviceID, {HALProperty::streamConfiguration, HALScope::input}, formatCheck("스트림 구성"));
    addListener(deviceID, {HALProperty::deviceStreams, HALScope::input}, formatCheck("스트림 목록"));
    for (const AudioStreamID s : streams)
        addListener(s, {HALProperty::streamVirtualFormat, HALScope::global}, formatCheck("가상 형식"));
    addListener(deviceID, {HALProperty::deviceIsAlive, HALScope::global},
                [weak = std::weak_ptr<Watch>(watch)](std::span<const AudioObjectPropertyAddress>) {
                    if (auto w = weak.lock()) w->checkAlive();
                });

    const OSStatus started = hal.deviceStart(deviceID, proc);
    if (started != HALStatus::noError) {
        logLine(fmt::format("{} 시작 실패(status={})", prefix, started));
        stream->stop();
        return nullptr;
    }

    std::string kinds = "[";
    for (std::size_t i = 0; i < decodes.size(); ++i) {
        if (i) kinds += ", ";
        kinds += fmt::format("\"{}\"", PCMMixdown::kindName(decodes[i].kind));
    }
    kinds += "]";
    logLine(fmt::format("{}(id={}) 열림 — {}Hz {}ch, 스트림 {}개 {}", prefix, deviceID, rateWhole(reference.rate),
                        reference.channels, streams.size(), kinds));
    return stream;
}

HALInputStream::~HALInputStream() { stop(); }

void HALInputStream::stop() {
    if (!procID) return;
    AudioHAL& hal = AudioHAL::current();
    const IOProcID proc = *procID;
    procID.reset();
    hal.deviceStop(device, proc);
    hal.destroyIOProc(device, proc);
    if (watch) watch->active.store(false);
    for (const Registration& r : listeners) hal.removePropertyListener(r.object, r.address, notifyQueue, r.block);
    listeners.clear();
    // Callbacks the HAL queued before the stop may still wait on the I/O queue: they find the
    // state dead and deliver nothing. The sync waits out one that is running right now.
    if (io) {
        io->alive.store(false, std::memory_order_release);
        if (ioQueue && !ioQueue->isCurrent()) ioQueue->sync([] {});
    }
    logLine(fmt::format("[HAL 캡처] 장치 {} 닫음", device));
}

HALInputStream::Signature HALInputStream::signature(AudioDeviceID deviceID) {
    const std::vector<AudioStreamBasicDescription> formats = readFormats(inputStreams(deviceID));
    Signature s;
    s.rate = !formats.empty() && formats.front().mSampleRate > 0 ? formats.front().mSampleRate
                                                                 : AudioDevices::nominalSampleRate(deviceID);
    for (const AudioStreamBasicDescription& f : formats) {
        s.channels += static_cast<int>(f.mChannelsPerFrame);
        s.formats.push_back(fmt::format("{}/{}/{}/{}", f.mFormatID, f.mFormatFlags, f.mBitsPerChannel, f.mBytesPerFrame));
    }
    return s;
}

bool HALInputStream::isAlive(AudioDeviceID deviceID) {
    std::uint32_t alive = 0;
    if (AudioHAL::current().uint32Property(deviceID, {HALProperty::deviceIsAlive}, alive) != HALStatus::noError) return false;
    return alive != 0;
}

std::pair<std::size_t, std::size_t> HALInputStream::scratchCapacity() const {
    return io ? std::pair{io->monoIn.size(), io->out.size()} : std::pair<std::size_t, std::size_t>{0, 0};
}

}  // namespace qor
