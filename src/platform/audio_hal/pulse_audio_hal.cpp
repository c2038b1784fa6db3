#include "platform/audio_hal/pulse_audio_hal.h"

#include "platform/dispatch/dispatch_queue.h"
#include "platform/log/log_sink.h"

#include <fmt/format.h>
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

namespace qor::platform {

namespace {

constexpr double kReconnectDelaySec = 2.0;
// About 20 ms of audio per record fragment: short enough for the capture's watchdog and
// level meters, long enough that the server wakes us rarely.
constexpr double kFragmentSec = 0.02;
constexpr double kPlaybackBufferSec = 0.1;

struct DeviceInfo {
    AudioDeviceID id = 0;
    AudioStreamID stream = 0;  // sources only
    bool isSource = false;
    std::string name;
    std::string description;
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;
    std::uint32_t transport = HALTransport::virtualDevice;
};

struct Snapshot {
    std::vector<DeviceInfo> devices;  // sources first, then sinks, each in server order
    std::string defaultSource;
    std::string defaultSink;
    std::string serverName;
};

/// Transport kind from the device's properties ("device.bus", "device.form_factor", "device.api").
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

}  // namespace

struct PulseAudioHAL::Impl {
    struct Listener {
        AudioObjectID object = 0;
        AudioObjectPropertyAddress address;
        std::shared_ptr<DispatchQueue> queue;
        PropertyListener block;
    };
    struct Proc {
        IOProcID id = 0;
        AudioDeviceID device = 0;
        std::shared_ptr<DispatchQueue> queue;
        std::shared_ptr<IOProcBlock> block;
        std::uint32_t channels = 0;
        pa_stream* stream = nullptr;  // touched under the main-loop lock
        Impl* owner = nullptr;

        /// Loop thread, once per record fragment.
        void deliver(const void* data, std::size_t bytes) {
            const AudioBuffer buffer{channels, static_cast<std::uint32_t>(bytes), data};
            if (!queue) {
                (*block)(std::span<const AudioBuffer>(&buffer, 1));
                return;
            }
            // hot path: the server's fragment lives only until it is dropped, so the bytes
            // travel to the capture's I/O queue in a buffer of their own (one per ~20 ms).
            auto owned = std::make_shared<std::vector<std::uint8_t>>(static_cast<const std::uint8_t*>(data),
                                                                      static_cast<const std::uint8_t*>(data) + bytes);
            queue->async([block = block, owned, count = channels] {
                const AudioBuffer b{count, static_cast<std::uint32_t>(owned->size()), owned->data()};
                (*block)(std::span<const AudioBuffer>(&b, 1));
            });
        }
    };
    struct Playback {
        PlaybackID id = 0;
        pa_stream* stream = nullptr;
        std::vector<float> samples;
        std::size_t written = 0;  // bytes
        std::function<void()> onPlayedBack;
        Impl* owner = nullptr;
    };

    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;  // main-loop lock
    bool refreshing = false;        // main-loop lock: a refresh is collecting
    bool refreshAgain = false;      // main-loop lock: an event came while collecting
    int pendingQueries = 0;         // main-loop lock
    Snapshot collecting;            // main-loop lock
    bool firstSnapshot = false;     // main-loop lock
    bool stopping = false;          // main-loop lock
    pa_time_event* reconnectTimer = nullptr;

    std::shared_ptr<DispatchQueue> notifyQueue = DispatchQueue::serial("com.velmora.qor.pulse-notify");

    mutable std::mutex lock;  // guards everything below
    Snapshot current;
    bool connected = false;
    std::map<std::pair<bool, std::string>, std::pair<AudioDeviceID, AudioStreamID>> ids;
    AudioObjectID nextObject = 100;
    std::vector<Listener> listeners;
    std::map<IOProcID, std::shared_ptr<Proc>> procs;
    IOProcID nextProc = 1;
    std::map<PlaybackID, std::shared_ptr<Playback>> playbacks;
    PlaybackID nextPlayback = 1;

    // ---- Lookups (lock held) ----

    const DeviceInfo* findLocked(AudioObjectID id) const {
        for (const DeviceInfo& d : current.devices)
            if (d.id == id) return &d;
        return nullptr;
    }
    const DeviceInfo* findStreamLocked(AudioStreamID id) const {
        for (const DeviceInfo& d : current.devices)
            if (d.isSource && d.stream == id) return &d;
        return nullptr;
    }
    AudioObjectID idOfLocked(bool isSource, const std::string& name) const {
        for (const DeviceInfo& d : current.devices)
            if (d.isSource == isSource && d.name == name) return d.id;
        return kAudioObjectUnknown;
    }

    // ---- Locking the client library's loop from any thread ----

    struct LoopLock {
        explicit LoopLock(pa_threaded_mainloop* loop) : loop(pa_threaded_mainloop_in_thread(loop) ? nullptr : loop) {
            if (this->loop) pa_threaded_mainloop_lock(this->loop);
        }
        ~LoopLock() {
            if (loop) pa_threaded_mainloop_unlock(loop);
        }
        pa_threaded_mainloop* loop;
    };

    /// Waits (main-loop lock held, not on the loop's thread) for an operation to finish.
    void await(pa_operation* op) {
        if (!op) return;
        while (pa_operation_get_state(op) == PA_OPERATION_RUNNING && !pa_threaded_mainloop_in_thread(loop))
            pa_threaded_mainloop_wait(loop);
        pa_operation_unref(op);
    }

    // ---- Listeners ----

    void fire(AudioObjectID object, const AudioObjectPropertyAddress& address) {
        std::vector<Listener> matching;
        {
            std::lock_guard guard(lock);
            for (const Listener& l : listeners)
                if (l.object == object && l.address == address) matching.push_back(l);
        }
        for (const Listener& l : matching) {
            auto call = [block = l.block, address] { (*block)(std::span<const AudioObjectPropertyAddress>(&address, 1)); };
            (l.queue ? l.queue : notifyQueue)->async(std::move(call));
        }
    }

    /// Installs a finished snapshot and fires what changed. Loop thread.
    void install(Snapshot next, bool nowConnected) {
        Snapshot previous;
        {
            std::lock_guard guard(lock);
            for (DeviceInfo& d : next.devices) {
                auto key = std::make_pair(d.isSource, d.name);
                auto it = ids.find(key);
                if (it == ids.end()) {
                    const AudioDeviceID device = nextObject++;
                    const AudioStreamID stream = d.isSource ? nextObject++ : 0;
                    it = ids.emplace(key, std::make_pair(device, stream)).first;
                }
                d.id = it->second.first;
                d.stream = it->second.second;
            }
            previous = std::move(current);
            current = next;
            connected = nowConnected;
        }
        auto find = [](const Snapshot& s, AudioDeviceID id) -> const DeviceInfo* {
            for (const DeviceInfo& d : s.devices)
                if (d.id == id) return &d;
            return nullptr;
        };
        bool listChanged = previous.devices.size() != next.devices.size();
        for (const DeviceInfo& old : previous.devices) {
            const DeviceInfo* now = find(next, old.id);
            if (!now) {
                listChanged = true;
                fire(old.id, {HALProperty::deviceIsAlive});
                continue;
            }
            if (now->rate != old.rate || now->channels != old.channels) {
                fire(old.id, {HALProperty::nominalSampleRate});
                fire(old.id, {HALProperty::streamConfiguration, old.isSource ? HALScope::input : HALScope::output});
                if (old.isSource) fire(old.stream, {HALProperty::streamVirtualFormat});
            }
        }
        if (listChanged) fire(kAudioObjectSystemObject, {HALProperty::hardwareDevices});
        auto defaultID = [](const Snapshot& s, bool isSource) {
            const std::string& name = isSource ? s.defaultSource : s.defaultSink;
            for (const DeviceInfo& d : s.devices)
                if (d.isSource == isSource && d.name == name) return d.id;
            return kAudioObjectUnknown;
        };
        if (defaultID(previous, true) != defaultID(next, true))
            fire(kAudioObjectSystemObject, {HALProperty::defaultInputDevice});
        if (defaultID(previous, false) != defaultID(next, false))
            fire(kAudioObjectSystemObject, {HALProperty::defaultOutputDevice});
    }

    // ---- Refreshing the copy of the server's state (loop thread) ----

    void refresh() {
        if (!context || pa_context_get_state(context) != PA_CONTEXT_READY) return;
        if (refreshing) {
            refreshAgain = true;
            return;
        }
        refreshing = true;
        collecting = Snapshot{};
        pendingQueries = 3;
        auto drop = [](pa_operation* op) {
            if (op) pa_operation_unref(op);
        };
        drop(pa_context_get_server_info(context, &Impl::onServerInfo, this));
        drop(pa_context_get_source_info_list(context, &Impl::onSourceInfo, this));
        drop(pa_context_get_sink_info_list(context, &Impl::onSinkInfo, this));
    }

    void queryDone() {
        if (--pendingQueries > 0) return;
        // Sources first, then sinks: the order the list is read in.
        std::stable_partition(collecting.devices.begin(), collecting.devices.end(),
                              [](const DeviceInfo& d) { return d.isSource; });
        refreshing = false;
        install(std::move(collecting), true);
        collecting = Snapshot{};
        firstSnapshot = true;
        pa_threaded_mainloop_signal(loop, 0);
        if (refreshAgain) {
            refreshAgain = false;
            refresh();
        }
    }

    static void onServerInfo(pa_context*, const pa_server_info* info, void* user) {
        auto* self = static_cast<Impl*>(user);
        if (info) {
            self->collecting.defaultSource = info->default_source_name ? info->default_source_name : "";
            self->collecting.defaultSink = info->default_sink_name ? info->default_sink_name : "";
            self->collecting.serverName = fmt::format("{} {}", info->server_name ? info->server_name : "?",
                                                      info->server_version ? info->server_version : "");
        }
        self->queryDone();
    }

    static void onSourceInfo(pa_context*, const pa_source_info* info, int eol, void* user) {
        auto* self = static_cast<Impl*>(user);
        if (eol) {
            self->queryDone();
            return;
        }
        // A sink's monitor plays back what the speakers play: never a microphone.
        if (!info || info->monitor_of_sink != PA_INVALID_INDEX) return;
        DeviceInfo d;
        d.isSource = true;
        d.name = info->name ? info->name : "";
        d.description = info->description ? info->description : d.name;
        d.rate = info->sample_spec.rate;
        d.channels = info->sample_spec.channels;
        d.transport = transportOf(info->proplist);
        if (!d.name.empty()) self->collecting.devices.push_back(std::move(d));
    }

    static void onSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* user) {
        auto* self = static_cast<Impl*>(user);
        if (eol) {
            self->queryDone();
            return;
        }
        if (!info) return;
        DeviceInfo d;
        d.name = info->name ? info->name : "";
        d.description = info->description ? info->description : d.name;
        d.rate = info->sample_spec.rate;
        d.channels = info->sample_spec.channels;
        d.transport = transportOf(info->proplist);
        if (!d.name.empty()) self->collecting.devices.push_back(std::move(d));
    }

    static void onSubscription(pa_context*, pa_subscription_event_type_t, std::uint32_t, void* user) {
        static_cast<Impl*>(user)->refresh();
    }

    static void onContextState(pa_context* c, void* user) {
        auto* self = static_cast<Impl*>(user);
        const pa_context_state_t state = pa_context_get_state(c);
        pa_threaded_mainloop_signal(self->loop, 0);
        if (c != self->context) return;
        if (state == PA_CONTEXT_READY) {
            pa_context_set_subscribe_callback(c, &Impl::onSubscription, self);
            const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE |
                                                                  PA_SUBSCRIPTION_MASK_SERVER);
            if (pa_operation* op = pa_context_subscribe(c, mask, nullptr, nullptr)) pa_operation_unref(op);
            if (self->firstSnapshot) log("PulseAudio 서버에 다시 연결됨");
            self->refresh();
            return;
        }
        if (state != PA_CONTEXT_FAILED && state != PA_CONTEXT_TERMINATED) return;
        if (self->stopping || !self->firstSnapshot) return;
        bool wasConnected = false;
        {
            std::lock_guard guard(self->lock);
            wasConnected = self->connected;
        }
        if (!wasConnected) {
            // Another attempt while the server is still away: no new line, no new notices.
            self->scheduleReconnect();
            return;
        }
        log(fmt::format("PulseAudio 서버 연결 끊김({}) → 장치 없음, {}초 뒤 다시 연결", pa_strerror(pa_context_errno(c)),
                        kReconnectDelaySec));
        self->refreshing = false;
        self->refreshAgain = false;
        self->install(Snapshot{}, false);
        self->scheduleReconnect();
    }

    // ---- Connecting (loop lock held) ----

    bool startContext() {
        pa_proplist* props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Velmora Qor");
        pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "com.velmora.qor");
        context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), "Velmora Qor", props);
        pa_proplist_free(props);
        if (!context) return false;
        pa_context_set_state_callback(context, &Impl::onContextState, this);
        return pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
    }

    void dropContext() {
        if (!context) return;
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
    }

    void scheduleReconnect() {
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
        if (reconnectTimer) api->time_free(reconnectTimer);
        timeval when;
        pa_gettimeofday(&when);
        pa_timeval_add(&when, static_cast<pa_usec_t>(kReconnectDelaySec * PA_USEC_PER_SEC));
        reconnectTimer = api->time_new(api, &when, &Impl::onReconnectTimer, this);
    }

    static void onReconnectTimer(pa_mainloop_api* api, pa_time_event* event, const timeval*, void* user) {
        auto* self = static_cast<Impl*>(user);
        api->time_free(event);
        self->reconnectTimer = nullptr;
        if (self->stopping) return;
        self->dropContext();
        if (!self->startContext()) {
            self->dropContext();
            self->scheduleReconnect();
            return;
        }
        // A failed attempt comes back through onContextState, which schedules the next one.
    }

    // ---- Recording ----

    static void onRead(pa_stream* s, std::size_t, void* user) {
        auto* proc = static_cast<Proc*>(user);
        for (;;) {
            const void* data = nullptr;
            std::size_t bytes = 0;
            if (pa_stream_peek(s, &data, &bytes) < 0 || bytes == 0) return;
            if (data) proc->deliver(data, bytes);
            pa_stream_drop(s);
        }
    }

    static void onStreamState(pa_stream*, void* user) {
        pa_threaded_mainloop_signal(static_cast<Proc*>(user)->owner->loop, 0);
    }

    void closeRecordLocked(Proc& proc) {
        if (!proc.stream) return;
        pa_stream_set_read_callback(proc.stream, nullptr, nullptr);
        pa_stream_set_state_callback(proc.stream, nullptr, nullptr);
        pa_stream_disconnect(proc.stream);
        pa_stream_unref(proc.stream);
        proc.stream = nullptr;
    }

    // ---- Playback (loop thread) ----

    static void onWrite(pa_stream* s, std::size_t length, void* user) {
        auto* p = static_cast<Playback*>(user);
        const std::size_t total = p->samples.size() * sizeof(float);
        const std::size_t n = std::min(length, total - p->written);
        if (n > 0) {
            pa_stream_write(s, reinterpret_cast<const std::uint8_t*>(p->samples.data()) + p->written, n, nullptr, 0,
                            PA_SEEK_RELATIVE);
            p->written += n;
        }
        if (p->written < total) return;
        pa_stream_set_write_callback(s, nullptr, nullptr);
        if (pa_operation* op = pa_stream_drain(s, &Impl::onDrained, p)) pa_operation_unref(op);
    }

    static void onDrained(pa_stream*, int success, void* user) {
        auto* p = static_cast<Playback*>(user);
        Impl* self = p->owner;
        std::function<void()> done;
        std::shared_ptr<Playback> keep;
        {
            std::lock_guard guard(self->lock);
            const auto it = self->playbacks.find(p->id);
            if (it == self->playbacks.end()) return;
            keep = it->second;
            self->playbacks.erase(it);
            if (success) done = std::move(p->onPlayedBack);
        }
        self->closePlaybackLocked(*keep);
        if (done) done();
    }

    void closePlaybackLocked(Playback& p) {
        if (!p.stream) return;
        pa_stream_set_write_callback(p.stream, nullptr, nullptr);
        pa_stream_disconnect(p.stream);
        pa_stream_unref(p.stream);
        p.stream = nullptr;
    }
};

PulseAudioHAL::PulseAudioHAL() : impl(std::make_unique<Impl>()) {}

std::unique_ptr<PulseAudioHAL> PulseAudioHAL::connect(double timeoutSec) {
    std::unique_ptr<PulseAudioHAL> hal(new PulseAudioHAL());
    Impl& i = *hal->impl;
    i.loop = pa_threaded_mainloop_new();
    if (!i.loop) return nullptr;
    pa_threaded_mainloop_set_name(i.loop, "qor-pulse");
    if (pa_threaded_mainloop_start(i.loop) < 0) {
        pa_threaded_mainloop_free(i.loop);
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
        struct Timeout {
            bool fired = false;
            pa_threaded_mainloop* loop;
        } timeout{false, i.loop};
        pa_time_event* timer = api->time_new(api, &when, [](pa_mainloop_api*, pa_time_event*, const timeval*, void* user) {
            auto* t = static_cast<Timeout*>(user);
            t->fired = true;
            pa_threaded_mainloop_signal(t->loop, 0);
        }, &timeout);
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(i.context);
            if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED || timeout.fired) break;
            if (state == PA_CONTEXT_READY && i.firstSnapshot) break;
            pa_threaded_mainloop_wait(i.loop);
        }
        api->time_free(timer);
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
        impl->stopping = true;
        if (impl->reconnectTimer) {
            pa_threaded_mainloop_get_api(impl->loop)->time_free(impl->reconnectTimer);
            impl->reconnectTimer = nullptr;
        }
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
    if (device->isSource && address.scope != HALScope::output) out.push_back(device->stream);
    return HALStatus::noError;
}

OSStatus PulseAudioHAL::uint32Property(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                       std::uint32_t& out) {
    std::lock_guard guard(impl->lock);
    if (object == kAudioObjectSystemObject) {
        if (address.selector == HALProperty::defaultInputDevice) {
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
    const DeviceInfo* device = impl->findStreamLocked(stream);
    if (!device) return HALStatus::badObject;
    if (address.selector != HALProperty::streamVirtualFormat) return HALStatus::unknownProperty;
    out = floatFormat(device->rate, device->channels);
    return HALStatus::noError;
}

OSStatus PulseAudioHAL::streamConfiguration(AudioDeviceID deviceID, std::uint32_t scope,
                                            std::vector<std::uint32_t>& channelsPerBuffer) {
    std::lock_guard guard(impl->lock);
    channelsPerBuffer.clear();
    const DeviceInfo* device = impl->findLocked(deviceID);
    if (!device) return HALStatus::badObject;
    const bool wantsInput = scope != HALScope::output;
    if (device->isSource == wantsInput && device->channels > 0) channelsPerBuffer.push_back(device->channels);
    return HALStatus::noError;
}

OSStatus PulseAudioHAL::setUInt32Property(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                          std::uint32_t value) {
    if (object != kAudioObjectSystemObject) return HALStatus::unknownProperty;
    const bool input = address.selector == HALProperty::defaultInputDevice;
    if (!input && address.selector != HALProperty::defaultOutputDevice) return HALStatus::unknownProperty;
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
        if (!impl->context || pa_context_get_state(impl->context) != PA_CONTEXT_READY) return HALStatus::unspecified;
        pa_operation* op = input ? pa_context_set_default_source(impl->context, name.c_str(), onDone, &result)
                                 : pa_context_set_default_sink(impl->context, name.c_str(), onDone, &result);
        impl->await(op);
    }
    if (!result.success) {
        log(fmt::format("PulseAudio 기본 {} 장치 지정 실패: {}", input ? "입력" : "출력", name));
        return HALStatus::unspecified;
    }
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

OSStatus PulseAudioHAL::addPropertyListener(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                            std::shared_ptr<DispatchQueue> queue, PropertyListener listener) {
    if (!listener) return HALStatus::illegalOperation;
    std::lock_guard guard(impl->lock);
    if (object != kAudioObjectSystemObject && !impl->findLocked(object) && !impl->findStreamLocked(object))
        return HALStatus::badObject;
    impl->listeners.push_back({object, address, std::move(queue), std::move(listener)});
    return HALStatus::noError;
}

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
    deviceStop(deviceID, procID);
    std::lock_guard guard(impl->lock);
    return impl->procs.erase(procID) ? HALStatus::noError : HALStatus::illegalOperation;
}

OSStatus PulseAudioHAL::deviceStart(AudioDeviceID deviceID, IOProcID procID) {
    std::shared_ptr<Impl::Proc> proc;
    DeviceInfo device;
    {
        std::lock_guard guard(impl->lock);
        const auto it = impl->procs.find(procID);
        const DeviceInfo* found = impl->findLocked(deviceID);
        if (it == impl->procs.end() || !found || it->second->device != deviceID) return HALStatus::badDevice;
        proc = it->second;
        device = *found;
    }
    Impl::LoopLock guard(impl->loop);
    if (proc->stream) return HALStatus::noError;
    if (!impl->context || pa_context_get_state(impl->context) != PA_CONTEXT_READY) return HALStatus::badDevice;
    pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, device.rate, static_cast<std::uint8_t>(device.channels)};
    if (!pa_sample_spec_valid(&spec)) return HALStatus::badDevice;
    pa_stream* stream = pa_stream_new(impl->context, "Velmora Qor capture", &spec, nullptr);
    if (!stream) return HALStatus::unspecified;
    proc->channels = device.channels;
    proc->stream = stream;
    pa_stream_set_state_callback(stream, &Impl::onStreamState, proc.get());
    pa_stream_set_read_callback(stream, &Impl::onRead, proc.get());
    pa_buffer_attr attr;
    std::memset(&attr, 0xFF, sizeof attr);  // every field "server's choice" ...
    attr.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(static_cast<pa_usec_t>(kFragmentSec * PA_USEC_PER_SEC), &spec));
    // The source must not be swapped under us: when it goes, the capture hears of it and chooses.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(stream, device.name.c_str(), &attr, flags) < 0) {
        impl->closeRecordLocked(*proc);
        return HALStatus::badDevice;
    }
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_READY) break;
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED || pa_threaded_mainloop_in_thread(impl->loop)) {
            log(fmt::format("PulseAudio 녹음 스트림 열기 실패: {} ({})", device.name,
                            pa_strerror(pa_context_errno(impl->context))));
            impl->closeRecordLocked(*proc);
            return HALStatus::badDevice;
        }
        pa_threaded_mainloop_wait(impl->loop);
    }
    return HALStatus::noError;
}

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

PulseAudioHAL::PlaybackID PulseAudioHAL::play(AudioDeviceID deviceID, std::vector<float> interleaved, double rate,
                                              std::uint32_t channels, std::function<void()> onPlayedBack) {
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
        impl->playbacks[playback->id] = playback;
    }
    pa_stream_set_write_callback(stream, &Impl::onWrite, playback.get());
    // A short server buffer: the played-back report comes soon after the last sample sounds
    // instead of after the server's two-second default.
    pa_buffer_attr attr;
    std::memset(&attr, 0xFF, sizeof attr);
    attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(static_cast<pa_usec_t>(kPlaybackBufferSec * PA_USEC_PER_SEC), &spec));
    if (pa_stream_connect_playback(stream, sink ? sink->c_str() : nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr,
                                   nullptr) < 0) {
        log(fmt::format("PulseAudio 재생 실패: {}", pa_strerror(pa_context_errno(impl->context))));
        std::lock_guard lock(impl->lock);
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
        impl->playbacks.erase(it);
    }
    Impl::LoopLock guard(impl->loop);
    impl->closePlaybackLocked(*playback);
}

bool PulseAudioHAL::isConnected() const {
    std::lock_guard guard(impl->lock);
    return impl->connected;
}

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
