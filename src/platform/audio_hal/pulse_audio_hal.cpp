/*
 * Connects to a sound server and answers device queries from a cached snapshot instead of asking
 * the server on each read. Server callbacks on the client library's loop thread collect a
 * snapshot, install it under the state mutex and fire listeners for what changed; the getters here
 * take that mutex and look the object up. Two locks are in play: the loop lock guards the context
 * and its operations, the mutex guards the snapshot, ids and listeners. The mutex may be taken
 * while the loop lock is held, so no method here asks for the loop lock while holding the mutex.
 * Changing a default device is the one property call that goes to the server and waits.
 */
#include "platform/audio_hal/pulse_audio_hal.h"

#include "platform/audio_hal/pulse_audio_hal_impl.h"

#include <fmt/format.h>
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <mutex>

namespace qor::platform {

using pulse::DeviceInfo;

namespace pulse {

// Takes the first match, so the order decides: a device on bus "usb" stays USB even if its form
// factor is "internal". Bluetooth is recognised by its bus or by the "bluez" API, since either may
// be absent. Null props and missing keys read as empty strings and end as a virtual device.
std::uint32_t transportOf(pa_proplist* props) {
    auto get = [props](const char* key) -> std::string {
        const char* v = props ? pa_proplist_gets(props, key) : nullptr;
        return v ? v : "";
    };
    const std::string bus = get(PA_PROP_DEVICE_BUS);
    const std::string api = get(PA_PROP_DEVICE_API);
    if (bus == "usb") return HALTransport::usb;
    if (bus == "bluetooth" || api == "bluez") return HALTransport::bluetooth;
    if (get(PA_PROP_DEVICE_FORM_FACTOR) == "internal" || bus == "pci" || bus == "platform" || bus == "isa" ||
        bus == "soundwire")
        return HALTransport::builtIn;
    return HALTransport::virtualDevice;
}

// Interleaved layout: one frame holds a 4-byte sample per channel, and a packet is one frame.
// Stereo gives 8 bytes per frame and per packet, six channels give 24.
AudioStreamBasicDescription floatFormat(double rate, std::uint32_t channels) {
    AudioStreamBasicDescription f;
    f.mSampleRate = rate;
    f.mFormatID = kAudioFormatLinearPCM;
    f.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked;
    f.mBytesPerFrame = 4 * channels;
    f.mBytesPerPacket = f.mBytesPerFrame;
    f.mFramesPerPacket = 1;
    f.mChannelsPerFrame = channels;
    f.mBitsPerChannel = 32;
    return f;
}

}  // namespace pulse

PulseAudioHAL::PulseAudioHAL() : impl(std::make_unique<Impl>()) {}

// Returns a HAL only once the first snapshot is installed, so a caller's first property read
// already sees the devices. On each failure path the half-built object is destroyed here, and its
// destructor copes with whatever was set up so far.
std::unique_ptr<PulseAudioHAL> PulseAudioHAL::connect(double timeoutSec) {
    std::unique_ptr<PulseAudioHAL> hal(new PulseAudioHAL());
    Impl& i = *hal->impl;
    i.loop = pa_threaded_mainloop_new();
    if (!i.loop) return nullptr;
    pa_threaded_mainloop_set_name(i.loop, "qor-pulse");
    if (pa_threaded_mainloop_start(i.loop) < 0) {
        pa_threaded_mainloop_free(i.loop);
        // The null loop tells the destructor there is nothing to stop or free; left set, the loop
        // would be freed twice.
        i.loop = nullptr;
        return nullptr;
    }
    bool timedOut = false;
    {
        Impl::LoopLock guard(i.loop);
        if (!i.startContext()) {
            i.dropContext();
            return nullptr;  // the destructor stops the loop
        }
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(i.loop);
        timeval when;
        pa_gettimeofday(&when);
        pa_timeval_add(&when, static_cast<pa_usec_t>(timeoutSec * PA_USEC_PER_SEC));
        // Waiting on the loop has no time limit of its own, so a timer on the loop sets this flag
        // and signals. The flag lives on this stack frame, which is why the timer is freed before
        // the block ends.
        struct Timeout {
            bool fired = false;
            pa_threaded_mainloop* loop;
        } timeout{false, i.loop};
        pa_time_event* timer = api->time_new(api, &when, [](pa_mainloop_api*, pa_time_event*, const timeval*, void* user) {
            auto* t = static_cast<Timeout*>(user);
            t->fired = true;
            pa_threaded_mainloop_signal(t->loop, 0);
        }, &timeout);
        // A wake-up says only that something happened, so each condition is checked again. The
        // wait releases the loop lock meanwhile, which lets the callbacks run.
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(i.context);
            if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED || timeout.fired) break;
            // A ready context is not enough: the server, source and sink queries start only then,
            // and the device list is empty until all three have answered.
            if (state == PA_CONTEXT_READY && i.firstSnapshot) break;
            pa_threaded_mainloop_wait(i.loop);
        }
        api->time_free(timer);
        // Judged by the snapshot, not by the timer: a snapshot that arrives just as the timer
        // fires still counts as success, while a refused connection ends here as a failure without
        // waiting out the time.
        timedOut = !i.firstSnapshot;
        if (timedOut) i.dropContext();
    }
    if (timedOut) return nullptr;
    return hal;
}

PulseAudioHAL::~PulseAudioHAL() {
    if (!impl->loop) return;
    {
        Impl::LoopLock guard(impl->loop);
        // Set under the loop lock, so the reconnect callbacks see it and start no new attempt
        // during teardown.
        impl->stopping = true;
        if (impl->reconnectTimer) {
            pa_threaded_mainloop_get_api(impl->loop)->time_free(impl->reconnectTimer);
            impl->reconnectTimer = nullptr;
        }
        // Moving the entries out keeps each proc and playback alive until its stream is closed,
        // and lets the closing run without the mutex. Streams go before the context they belong
        // to.
        std::map<IOProcID, std::shared_ptr<Impl::Proc>> procs;
        std::map<PlaybackID, std::shared_ptr<Impl::Playback>> plays;
        {
            std::lock_guard lock(impl->lock);
            procs.swap(impl->procs);
            plays.swap(impl->playbacks);
        }
        for (auto& [id, proc] : procs) impl->closeRecordLocked(*proc);
        for (auto& [id, play] : plays) impl->closePlaybackLocked(*play);
        impl->dropContext();
    }
    // The loop lock must be released by now: stopping joins the loop's thread, which needs that
    // lock to finish.
    pa_threaded_mainloop_stop(impl->loop);
    pa_threaded_mainloop_free(impl->loop);
}

OSStatus PulseAudioHAL::objectList(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                   std::vector<AudioObjectID>& out) {
    std::lock_guard guard(impl->lock);
    out.clear();
    if (object == kAudioObjectSystemObject && address.selector == HALProperty::hardwareDevices) {
        for (const DeviceInfo& d : impl->current.devices) out.push_back(d.id);
        return HALStatus::noError;
    }
    const DeviceInfo* device = impl->findLocked(object);
    if (!device) return HALStatus::badObject;
    if (address.selector != HALProperty::deviceStreams) return HALStatus::unknownProperty;
    // Only sources carry a stream id. A sink, or a source asked with output scope, answers an
    // empty list with noError rather than an error.
    if (device->isSource && address.scope != HALScope::output) out.push_back(device->stream);
    return HALStatus::noError;
}

OSStatus PulseAudioHAL::uint32Property(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                       std::uint32_t& out) {
    std::lock_guard guard(impl->lock);
    if (object == kAudioObjectSystemObject) {
        if (address.selector == HALProperty::defaultInputDevice) {
            // Gives kAudioObjectUnknown with noError when the default's name is not in the device
            // list, for instance when the default source is a sink's monitor, which the snapshot
            // leaves out.
            out = impl->idOfLocked(true, impl->current.defaultSource);
            return HALStatus::noError;
        }
        if (address.selector == HALProperty::defaultOutputDevice) {
            out = impl->idOfLocked(false, impl->current.defaultSink);
            return HALStatus::noError;
        }
        return HALStatus::unknownProperty;
    }
    const DeviceInfo* device = impl->findLocked(object);
    if (address.selector == HALProperty::deviceIsAlive) {
        // A device the server no longer lists is dead, not unknown: the capture asks after it went.
        bool known = device != nullptr;
        // The id table keeps entries of vanished devices, so a device seen once answers 0 here
        // while an id never handed out is badObject. Only device ids are compared; a stream id
        // does not count.
        for (const auto& [key, value] : impl->ids) known = known || value.first == object;
        if (!known) return HALStatus::badObject;
        out = device ? 1 : 0;
        return HALStatus::noError;
    }
    if (!device) return HALStatus::badObject;
    if (address.selector == HALProperty::transportType) {
        out = device->transport;
        return HALStatus::noError;
    }
    return HALStatus::unknownProperty;
}

OSStatus PulseAudioHAL::float64Property(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                        double& out) {
    std::lock_guard guard(impl->lock);
    const DeviceInfo* device = impl->findLocked(object);
    if (!device) return HALStatus::badObject;
    if (address.selector != HALProperty::nominalSampleRate) return HALStatus::unknownProperty;
    out = device->rate;
    return HALStatus::noError;
}

OSStatus PulseAudioHAL::stringProperty(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                       std::optional<std::string>& out) {
    std::lock_guard guard(impl->lock);
    const DeviceInfo* device = impl->findLocked(object);
    if (!device) return HALStatus::badObject;
    if (address.selector == HALProperty::deviceUID) {
        out = device->name;
        return HALStatus::noError;
    }
    if (address.selector == HALProperty::objectName) {
        out = device->description;
        return HALStatus::noError;
    }
    return HALStatus::unknownProperty;
}

OSStatus PulseAudioHAL::streamFormat(AudioStreamID stream, const AudioObjectPropertyAddress& address,
                                     AudioStreamBasicDescription& out) {
    std::lock_guard guard(impl->lock);
    // Matches sources only, so a sink's stream id of 0 never finds a device.
    const DeviceInfo* device = impl->findStreamLocked(stream);
    if (!device) return HALStatus::badObject;
    if (address.selector != HALProperty::streamVirtualFormat) return HALStatus::unknownProperty;
    out = pulse::floatFormat(device->rate, device->channels);
    return HALStatus::noError;
}

OSStatus PulseAudioHAL::streamConfiguration(AudioDeviceID deviceID, std::uint32_t scope,
                                            std::vector<std::uint32_t>& channelsPerBuffer) {
    std::lock_guard guard(impl->lock);
    channelsPerBuffer.clear();
    const DeviceInfo* device = impl->findLocked(deviceID);
    if (!device) return HALStatus::badObject;
    // Every scope other than output counts as input. A stereo sink answers {2} for output scope
    // and an empty list for the others, with noError.
    const bool wantsInput = scope != HALScope::output;
    if (device->isSource == wantsInput && device->channels > 0) channelsPerBuffer.push_back(device->channels);
    return HALStatus::noError;
}

OSStatus PulseAudioHAL::setUInt32Property(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                          std::uint32_t value) {
    if (object != kAudioObjectSystemObject) return HALStatus::unknownProperty;
    const bool input = address.selector == HALProperty::defaultInputDevice;
    if (!input && address.selector != HALProperty::defaultOutputDevice) return HALStatus::unknownProperty;
    // The name is copied out so the mutex is released before the loop lock is taken; holding both
    // in that order could deadlock with the loop thread installing a snapshot.
    std::string name;
    {
        std::lock_guard guard(impl->lock);
        const DeviceInfo* device = impl->findLocked(value);
        if (!device) return HALStatus::badDevice;
        if (device->isSource != input) return HALStatus::illegalOperation;
        name = device->name;
    }
    struct Result {
        bool done = false;
        bool success = false;
        pa_threaded_mainloop* loop;
    } result{false, false, impl->loop};
    auto onDone = [](pa_context*, int success, void* user) {
        auto* r = static_cast<Result*>(user);
        r->done = true;
        r->success = success != 0;
        pa_threaded_mainloop_signal(r->loop, 0);
    };
    {
        Impl::LoopLock guard(impl->loop);
        // While the server is away the context is null or still connecting, so the request fails
        // at once instead of waiting for a reconnect.
        if (!impl->context || pa_context_get_state(impl->context) != PA_CONTEXT_READY) return HALStatus::unspecified;
        pa_operation* op = input ? pa_context_set_default_source(impl->context, name.c_str(), onDone, &result)
                                 : pa_context_set_default_sink(impl->context, name.c_str(), onDone, &result);
        // A null operation returns from here immediately and leaves success false, so it is
        // reported like a refusal by the server.
        impl->await(op);
    }
    if (!result.success) {
        log(fmt::format("PulseAudio 기본 {} 장치 지정 실패: {}", input ? "입력" : "출력", name));
        return HALStatus::unspecified;
    }
    // The copy is updated at once, so a read right after this call sees the new default without
    // waiting for a refresh. The flag carries the outcome out of the block because firing takes
    // the same non-recursive mutex.
    bool changed = false;
    {
        std::lock_guard guard(impl->lock);
        std::string& slot = input ? impl->current.defaultSource : impl->current.defaultSink;
        changed = slot != name;
        slot = name;
    }
    // The server's own change event finds the copy already current and fires nothing twice.
    if (changed) impl->fire(kAudioObjectSystemObject, {address.selector});
    return HALStatus::noError;
}

// The object must be in the current snapshot: a vanished device is refused here even though its
// liveness can still be read. A notice reaches the listener only if its object and whole address
// equal the fired ones, not just the selector.
OSStatus PulseAudioHAL::addPropertyListener(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                            std::shared_ptr<DispatchQueue> queue, PropertyListener listener) {
    if (!listener) return HALStatus::illegalOperation;
    std::lock_guard guard(impl->lock);
    if (object != kAudioObjectSystemObject && !impl->findLocked(object) && !impl->findStreamLocked(object))
        return HALStatus::badObject;
    impl->listeners.push_back({object, address, std::move(queue), std::move(listener)});
    return HALStatus::noError;
}

// Removes one entry matching all four arguments, so a listener added twice must be removed twice.
// Calls already posted to a queue hold their own copy of the block and can still run afterwards.
OSStatus PulseAudioHAL::removePropertyListener(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                               std::shared_ptr<DispatchQueue> queue, PropertyListener listener) {
    std::lock_guard guard(impl->lock);
    auto& all = impl->listeners;
    const auto it = std::find_if(all.begin(), all.end(), [&](const Impl::Listener& l) {
        return l.object == object && l.address == address && l.queue == queue && l.block == listener;
    });
    if (it == all.end()) return HALStatus::unknownProperty;
    all.erase(it);
    return HALStatus::noError;
}

bool PulseAudioHAL::isConnected() const {
    std::lock_guard guard(impl->lock);
    return impl->connected;
}

// Takes the two locks one after the other, never nested. The address string belongs to the
// context, so it is formatted while the loop lock is still held; without a context only the last
// known server name is returned.
std::string PulseAudioHAL::serverDescription() const {
    std::string server;
    {
        std::lock_guard guard(impl->lock);
        server = impl->current.serverName;
    }
    Impl::LoopLock guard(impl->loop);
    const char* where = impl->context ? pa_context_get_server(impl->context) : nullptr;
    return where ? fmt::format("{} ({})", server, where) : server;
}

}  // namespace qor::platform
