/*
 * Runs PulseAudio record streams for registered IOProcs and plays buffers of float samples to a
 * sink. An IOProc is created, may be given a sample format, and gets its stream in deviceStart;
 * from then on samples travel through callbacks on the PulseAudio loop thread. Two locks split the
 * state: impl->lock covers the device lookup and the proc and playback maps, and the loop lock
 * covers the streams. Code that holds both takes the loop lock first, so a method that begins with
 * a lookup releases impl->lock before it enters the loop.
 */
#include "platform/audio_hal/pulse_audio_hal.h"

#include "platform/audio_hal/pulse_audio_hal_impl.h"

#include <fmt/format.h>
#include <pulse/pulseaudio.h>

#include <cmath>
#include <cstring>
#include <mutex>

namespace qor::platform {

using pulse::DeviceInfo;

namespace {

// 64 ms of audio per record fragment: the capture hands on 1,024-sample blocks at 16 kHz, 64 ms
// each, so shorter fragments only wake the process more often (50 times a second at 20 ms)
// without delivering a block any sooner. The watchdog and level meters read once a second.
constexpr double kFragmentSec = 0.064;
// A record stream opens with 20 ms fragments and widens them once it has carried half a second:
// sound that starts playing into a monitored sink during a new stream's first fragment partly
// never reaches the stream (about 50 ms of it at 64 ms fragments, under 15 ms at 20 ms), and a
// device is often opened just as someone starts to speak.
constexpr double kOpeningFragmentSec = 0.02;
constexpr double kOpeningSec = 0.5;
constexpr double kPlaybackBufferSec = 0.1;

}  // namespace

// Only registers the proc; no stream exists until deviceStart. Sinks are refused, and out is
// written on success alone.
OSStatus PulseAudioHAL::createIOProc(AudioDeviceID deviceID, std::shared_ptr<DispatchQueue> queue, IOProcBlock block,
                                     IOProcID& out) {
    std::lock_guard guard(impl->lock);
    const DeviceInfo* device = impl->findLocked(deviceID);
    if (!device || !device->isSource) return HALStatus::badDevice;
    auto proc = std::make_shared<Impl::Proc>();
    proc->id = impl->nextProc++;
    proc->device = deviceID;
    proc->queue = std::move(queue);
    proc->block = std::make_shared<IOProcBlock>(std::move(block));
    proc->owner = impl.get();
    impl->procs[proc->id] = proc;
    out = proc->id;
    return HALStatus::noError;
}

OSStatus PulseAudioHAL::destroyIOProc(AudioDeviceID deviceID, IOProcID procID) {
    // deviceStop takes both locks itself, so it has to run before the guard below. It also has to
    // come before the erase, because the stream callbacks hold a raw pointer to the Proc that the
    // map keeps alive.
    deviceStop(deviceID, procID);
    std::lock_guard guard(impl->lock);
    return impl->procs.erase(procID) ? HALStatus::noError : HALStatus::illegalOperation;
}

// Stores a format for deviceStart to use in place of the device's own. deviceStart copies it when
// it opens a stream, so a request made while the proc is running waits for the next start.
OSStatus PulseAudioHAL::requestIOProcFormat(AudioDeviceID deviceID, IOProcID procID,
                                            const AudioStreamBasicDescription& format) {
    // Packed means the channels sit side by side with no padding: stereo must have 8 bytes per
    // frame, 4 for each channel.
    const bool isPackedFloat = format.mFormatID == kAudioFormatLinearPCM &&
                               (format.mFormatFlags & kAudioFormatFlagIsFloat) &&
                               !(format.mFormatFlags & (kAudioFormatFlagIsNonInterleaved | kAudioFormatFlagIsBigEndian)) &&
                               format.mBitsPerChannel == 32 && format.mBytesPerFrame == 4 * format.mChannelsPerFrame;
    // pa_sample_spec holds an integer rate, so 44100.5 is refused rather than cut to 44100. A NaN
    // fails the first comparison.
    const bool isWholeRate = format.mSampleRate > 0 && format.mSampleRate == std::floor(format.mSampleRate) &&
                             format.mSampleRate <= PA_RATE_MAX;
    // The channel count is checked before the cast to eight bits below, which would turn 257
    // channels into 1.
    if (!isPackedFloat || !isWholeRate || format.mChannelsPerFrame == 0 ||
        format.mChannelsPerFrame > PA_CHANNELS_MAX)
        return HALStatus::illegalOperation;
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(format.mSampleRate),
                              static_cast<std::uint8_t>(format.mChannelsPerFrame)};
    if (!pa_sample_spec_valid(&spec)) return HALStatus::illegalOperation;
    std::lock_guard guard(impl->lock);
    const auto it = impl->procs.find(procID);
    if (it == impl->procs.end() || it->second->device != deviceID) return HALStatus::badDevice;
    it->second->requested = spec;
    return HALStatus::noError;
}

OSStatus PulseAudioHAL::deviceStart(AudioDeviceID deviceID, IOProcID procID) {
    std::shared_ptr<Impl::Proc> proc;
    DeviceInfo device;
    std::optional<pa_sample_spec> requested;
    {
        // Copies what is needed and lets go of impl->lock, since the wait for the stream further
        // down can be long. The shared_ptr keeps the Proc alive even if its map entry goes
        // meanwhile.
        std::lock_guard guard(impl->lock);
        const auto it = impl->procs.find(procID);
        const DeviceInfo* found = impl->findLocked(deviceID);
        if (it == impl->procs.end() || !found || it->second->device != deviceID) return HALStatus::badDevice;
        proc = it->second;
        device = *found;
        requested = proc->requested;
    }
    Impl::LoopLock guard(impl->loop);
    // Starting a proc that already has a stream succeeds without opening a second one.
    if (proc->stream) return HALStatus::noError;
    if (!impl->context || pa_context_get_state(impl->context) != PA_CONTEXT_READY) return HALStatus::badDevice;
    pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, device.rate, static_cast<std::uint8_t>(device.channels)};
    // The device's own spec has to be valid even when a request then replaces it.
    if (!pa_sample_spec_valid(&spec)) return HALStatus::badDevice;
    if (requested) spec = *requested;
    pa_stream* stream = pa_stream_new(impl->context, "Velmora Qor capture", &spec, nullptr);
    if (!stream) return HALStatus::unspecified;
    proc->channels = spec.channels;
    proc->stream = stream;
    // Both callbacks get the bare Proc pointer, which adds no ownership; the stream must be closed
    // before the Proc is freed.
    pa_stream_set_state_callback(stream, &Impl::onStreamState, proc.get());
    pa_stream_set_read_callback(stream, &Impl::onRead, proc.get());
    pa_buffer_attr attr;
    std::memset(&attr, 0xFF, sizeof attr);  // every field "server's choice" ...
    const auto bytesFor = [&spec](double sec) { return pa_usec_to_bytes(static_cast<pa_usec_t>(sec * PA_USEC_PER_SEC), &spec); };
    // At 16 kHz mono a frame is 4 bytes, so the opening fragment is 320 frames or 1,280 bytes, and
    // the half-second limit below is 32,000 bytes. All sizes follow the final spec, requested or
    // native.
    attr.fragsize = static_cast<std::uint32_t>(bytesFor(kOpeningFragmentSec));
    proc->fragmentBytes = static_cast<std::uint32_t>(bytesFor(kFragmentSec));
    // Counting restarts with each stream, so a stopped and restarted proc gets the short opening
    // fragments again.
    proc->openingBytes = 0;
    proc->openingLimitBytes = bytesFor(kOpeningSec);
    // The source must not be swapped under us: when it goes, the capture hears of it and chooses.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(stream, device.name.c_str(), &attr, flags) < 0) {
        impl->closeRecordLocked(*proc);
        return HALStatus::badDevice;
    }
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_READY) break;
        // Waiting on the loop thread would block the thread that has to advance the stream, so a
        // start made from there gives up unless the stream is already ready.
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED || pa_threaded_mainloop_in_thread(impl->loop)) {
            log(fmt::format("PulseAudio 녹음 스트림 열기 실패: {} ({})", device.name,
                            pa_strerror(pa_context_errno(impl->context))));
            impl->closeRecordLocked(*proc);
            return HALStatus::badDevice;
        }
        // The wait releases the loop lock while it sleeps, which lets the loop thread move the
        // stream on. It can wake for other reasons, hence the fresh look at the state on each
        // pass.
        pa_threaded_mainloop_wait(impl->loop);
    }
    return HALStatus::noError;
}

// Closes the stream but leaves the proc registered, so it can be started again. The device ID is
// ignored; the proc ID alone decides.
OSStatus PulseAudioHAL::deviceStop(AudioDeviceID, IOProcID procID) {
    std::shared_ptr<Impl::Proc> proc;
    {
        std::lock_guard guard(impl->lock);
        const auto it = impl->procs.find(procID);
        if (it == impl->procs.end()) return HALStatus::illegalOperation;
        proc = it->second;
    }
    Impl::LoopLock guard(impl->loop);
    impl->closeRecordLocked(*proc);
    return HALStatus::noError;
}

// Returns 0 on failure. Success means that the connection was begun, not that the stream is ready:
// unlike deviceStart, this does not wait, so a later failure does not show in the result.
PulseAudioHAL::PlaybackID PulseAudioHAL::play(AudioDeviceID deviceID, std::vector<float> interleaved, double rate,
                                              std::uint32_t channels, std::function<void()> onPlayedBack) {
    // Left empty for kAudioObjectUnknown, which later passes a null name and lets the server pick
    // its default sink.
    std::optional<std::string> sink;
    if (deviceID != kAudioObjectUnknown) {
        std::lock_guard guard(impl->lock);
        const DeviceInfo* device = impl->findLocked(deviceID);
        if (!device || device->isSource) {
            log(fmt::format("PulseAudio 재생 실패: 출력 장치 {} 없음", deviceID));
            return 0;
        }
        sink = device->name;
    }
    pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(rate), static_cast<std::uint8_t>(channels)};
    if (!pa_sample_spec_valid(&spec) || interleaved.empty()) {
        log(fmt::format("PulseAudio 재생 실패: 형식 {}Hz {}ch", rate, channels));
        return 0;
    }
    auto playback = std::make_shared<Impl::Playback>();
    playback->samples = std::move(interleaved);
    playback->onPlayedBack = std::move(onPlayedBack);
    playback->owner = impl.get();
    Impl::LoopLock guard(impl->loop);
    if (!impl->context || pa_context_get_state(impl->context) != PA_CONTEXT_READY) {
        log("PulseAudio 재생 실패: 서버 연결 없음");
        return 0;
    }
    pa_stream* stream = pa_stream_new(impl->context, "Velmora Qor sound", &spec, nullptr);
    if (!stream) return 0;
    playback->stream = stream;
    {
        std::lock_guard lock(impl->lock);
        playback->id = impl->nextPlayback++;
        // The map entry keeps the Playback alive for the write callback, which gets only a raw
        // pointer. The loop lock is held until return, so no callback can run on a half-prepared
        // stream.
        impl->playbacks[playback->id] = playback;
    }
    pa_stream_set_write_callback(stream, &Impl::onWrite, playback.get());
    // A short server buffer: the played-back report comes soon after the last sample sounds
    // instead of after the server's two-second default.
    pa_buffer_attr attr;
    std::memset(&attr, 0xFF, sizeof attr);
    // At 48 kHz stereo, 0.1 s is 4,800 frames of 8 bytes, or 38,400 bytes.
    attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(static_cast<pa_usec_t>(kPlaybackBufferSec * PA_USEC_PER_SEC), &spec));
    if (pa_stream_connect_playback(stream, sink ? sink->c_str() : nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr,
                                   nullptr) < 0) {
        log(fmt::format("PulseAudio 재생 실패: {}", pa_strerror(pa_context_errno(impl->context))));
        std::lock_guard lock(impl->lock);
        // The local shared_ptr still owns the Playback after the erase, so closing it on the next
        // line is valid.
        impl->playbacks.erase(playback->id);
        impl->closePlaybackLocked(*playback);
        return 0;
    }
    return playback->id;
}

void PulseAudioHAL::stopPlayback(PlaybackID id) {
    std::shared_ptr<Impl::Playback> playback;
    {
        std::lock_guard guard(impl->lock);
        const auto it = impl->playbacks.find(id);
        if (it == impl->playbacks.end()) return;
        playback = it->second;
        // Removing the entry under the lock lets one caller claim the playback; a second stop with
        // the same ID finds nothing and returns quietly.
        impl->playbacks.erase(it);
    }
    Impl::LoopLock guard(impl->loop);
    impl->closePlaybackLocked(*playback);
}

}  // namespace qor::platform
