#pragma once

// The state behind PulseAudioHAL, shared by the two files that implement it: devices, properties
// and listeners in pulse_audio_hal.cpp, record and playback streams in
// pulse_audio_hal_streams.cpp. Included by those two files only.

#include "platform/audio_hal/pulse_audio_hal.h"

#include "platform/dispatch/dispatch_queue.h"
#include "platform/log/log_sink.h"

#include <fmt/format.h>
#include <pulse/pulseaudio.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

namespace qor::platform {

namespace pulse {

inline constexpr double kReconnectDelaySec = 2.0;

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
std::uint32_t transportOf(pa_proplist* props);
/// The 32-bit float layout every record stream delivers.
AudioStreamBasicDescription floatFormat(double rate, std::uint32_t channels);

}  // namespace pulse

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
        // The layout asked for with requestIOProcFormat (guarded by the HAL's lock); unset, the
        // stream carries the source's own.
        std::optional<pa_sample_spec> requested;
        pa_stream* stream = nullptr;  // touched under the main-loop lock
        Impl* owner = nullptr;
        // Main-loop lock: what the stream carried while it still has its opening fragments.
        std::size_t openingBytes = 0;
        std::size_t openingLimitBytes = 0;
        std::uint32_t fragmentBytes = 0;

        struct Delivery {
            IOProcBlock* block;
            const AudioBuffer* buffer;
        };

        /// Loop thread, once per record fragment.
        void deliver(const void* data, std::size_t bytes) {
            const AudioBuffer buffer{channels, static_cast<std::uint32_t>(bytes), data};
            if (!queue) {
                (*block)(std::span<const AudioBuffer>(&buffer, 1));
                return;
            }
            // hot path: the loop thread is awake for the fragment anyway; the block runs here as
            // an item of the capture's I/O queue whenever that queue is idle (one short lock),
            // so a fragment costs one wake-up instead of two. The main-loop lock held around
            // this keeps the proc alive, and closing the stream under it ends every delivery.
            Delivery delivery{block.get(), &buffer};
            const auto run = [](void* context) {
                const auto* d = static_cast<const Delivery*>(context);
                (*d->block)(std::span<const AudioBuffer>(d->buffer, 1));
            };
            if (queue->runHereIfIdle(run, &delivery)) return;
            // The queue is busy: the server's fragment lives only until it is dropped, so the
            // bytes travel to the queue in a buffer of their own.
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
        // The drain under way (loop lock), cancelled with the stream: a stopped playback is
        // freed once its stream closes, and the server's answer to the drain may come after.
        pa_operation* drain = nullptr;
    };

    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;  // main-loop lock
    bool refreshing = false;        // main-loop lock: a refresh is collecting
    bool refreshAgain = false;      // main-loop lock: an event came while collecting
    int pendingQueries = 0;         // main-loop lock
    pulse::Snapshot collecting;            // main-loop lock
    bool firstSnapshot = false;     // main-loop lock
    bool stopping = false;          // main-loop lock
    pa_time_event* reconnectTimer = nullptr;

    std::shared_ptr<DispatchQueue> notifyQueue = DispatchQueue::serial("com.velmora.qor.pulse-notify");

    mutable std::mutex lock;  // guards everything below
    pulse::Snapshot current;
    bool connected = false;
    std::map<std::pair<bool, std::string>, std::pair<AudioDeviceID, AudioStreamID>> ids;
    AudioObjectID nextObject = 100;
    std::vector<Listener> listeners;
    std::map<IOProcID, std::shared_ptr<Proc>> procs;
    IOProcID nextProc = 1;
    std::map<PlaybackID, std::shared_ptr<Playback>> playbacks;
    PlaybackID nextPlayback = 1;

    // ---- Lookups (lock held) ----

    const pulse::DeviceInfo* findLocked(AudioObjectID id) const {
        for (const pulse::DeviceInfo& d : current.devices)
            if (d.id == id) return &d;
        return nullptr;
    }
    const pulse::DeviceInfo* findStreamLocked(AudioStreamID id) const {
        for (const pulse::DeviceInfo& d : current.devices)
            if (d.isSource && d.stream == id) return &d;
        return nullptr;
    }
    AudioObjectID idOfLocked(bool isSource, const std::string& name) const {
        for (const pulse::DeviceInfo& d : current.devices)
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
    void install(pulse::Snapshot next, bool nowConnected) {
        pulse::Snapshot previous;
        {
            std::lock_guard guard(lock);
            for (pulse::DeviceInfo& d : next.devices) {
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
        auto find = [](const pulse::Snapshot& s, AudioDeviceID id) -> const pulse::DeviceInfo* {
            for (const pulse::DeviceInfo& d : s.devices)
                if (d.id == id) return &d;
            return nullptr;
        };
        bool listChanged = previous.devices.size() != next.devices.size();
        for (const pulse::DeviceInfo& old : previous.devices) {
            const pulse::DeviceInfo* now = find(next, old.id);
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
        auto defaultID = [](const pulse::Snapshot& s, bool isSource) {
            const std::string& name = isSource ? s.defaultSource : s.defaultSink;
            for (const pulse::DeviceInfo& d : s.devices)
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
        collecting = pulse::Snapshot{};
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
                              [](const pulse::DeviceInfo& d) { return d.isSource; });
        refreshing = false;
        install(std::move(collecting), true);
        collecting = pulse::Snapshot{};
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
        pulse::DeviceInfo d;
        d.isSource = true;
        d.name = info->name ? info->name : "";
        d.description = info->description ? info->description : d.name;
        d.rate = info->sample_spec.rate;
        d.channels = info->sample_spec.channels;
        d.transport = pulse::transportOf(info->proplist);
        if (!d.name.empty()) self->collecting.devices.push_back(std::move(d));
    }

    static void onSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* user) {
        auto* self = static_cast<Impl*>(user);
        if (eol) {
            self->queryDone();
            return;
        }
        if (!info) return;
        pulse::DeviceInfo d;
        d.name = info->name ? info->name : "";
        d.description = info->description ? info->description : d.name;
        d.rate = info->sample_spec.rate;
        d.channels = info->sample_spec.channels;
        d.transport = pulse::transportOf(info->proplist);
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
                        pulse::kReconnectDelaySec));
        self->refreshing = false;
        self->refreshAgain = false;
        self->install(pulse::Snapshot{}, false);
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
        pa_timeval_add(&when, static_cast<pa_usec_t>(pulse::kReconnectDelaySec * PA_USEC_PER_SEC));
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
            if (proc->openingBytes < proc->openingLimitBytes) widenWhenOpened(s, *proc, bytes);
        }
    }

    /// Loop thread: counts the stream's opening bytes and, past the opening, asks for the
    /// steady fragment size (the server keeps the old one if it refuses).
    static void widenWhenOpened(pa_stream* s, Proc& proc, std::size_t bytes) {
        proc.openingBytes += bytes;
        if (proc.openingBytes < proc.openingLimitBytes) return;
        pa_buffer_attr attr;
        std::memset(&attr, 0xFF, sizeof attr);
        attr.fragsize = proc.fragmentBytes;
        if (pa_operation* op = pa_stream_set_buffer_attr(s, &attr, nullptr, nullptr)) pa_operation_unref(op);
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
        p->drain = pa_stream_drain(s, &Impl::onDrained, p);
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
        if (p.drain) {
            // No answer reaches the playback after this, even one already on its way.
            pa_operation_cancel(p.drain);
            pa_operation_unref(p.drain);
            p.drain = nullptr;
        }
        if (!p.stream) return;
        pa_stream_set_write_callback(p.stream, nullptr, nullptr);
        pa_stream_disconnect(p.stream);
        pa_stream_unref(p.stream);
        p.stream = nullptr;
    }
};

}  // namespace qor::platform
