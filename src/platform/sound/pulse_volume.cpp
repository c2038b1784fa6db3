/*
 * Reads and changes the default sink's volume and mute through the asynchronous PulseAudio API,
 * made blocking by turning a private main loop on the caller's thread. A public call builds a
 * Connection, looks up the default sink into a SinkState snapshot, then converts that snapshot to
 * a result or sends changes addressed to the sink's name. One deadline, fixed when the Connection
 * is built, covers connecting, lookups and changes together. Nothing is kept between calls, so the
 * sink is looked up afresh.
 */
#include "platform/sound/pulse_volume.h"

#include "platform/log/log_sink.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

namespace qor::platform {

namespace {

/// One connection with its own (non-threaded) main loop, driven by this thread until each
/// operation is done or the deadline passes.
class Connection final {
public:
    // The deadline is absolute and not renewed per step: with 2.0 s, a connect that takes 0.5 s
    // leaves 1.5 s for the later waits. On failure the constructor just returns with `ready`
    // false, so callers must check isReady() before using the context.
    explicit Connection(double timeoutSec)
        : deadline(std::chrono::steady_clock::now() +
                   std::chrono::microseconds(static_cast<long long>(timeoutSec * 1e6))) {
        loop = pa_mainloop_new();
        if (!loop) return;
        context = pa_context_new(pa_mainloop_get_api(loop), "Velmora Qor volume");
        if (!context) return;
        // Without NOAUTOSPAWN the client library may start a server itself when none is running.
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return;
        while (true) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (state == PA_CONTEXT_READY) {
                ready = true;
                return;
            }
            if (!PA_CONTEXT_IS_GOOD(state) || !iterate()) return;
        }
    }
    ~Connection() {
        // The context goes first because it still uses the loop's API while disconnecting.
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        if (loop) pa_mainloop_free(loop);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isReady() const { return ready; }
    pa_context* get() const { return context; }

    /// Runs the loop until `operation` is done; false on time-out or a lost connection.
    bool wait(pa_operation* operation) {
        // The library returns a null operation when a request could not be issued; otherwise this
        // method takes over the caller's reference and drops it below.
        if (!operation) return false;
        bool ok = true;
        while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
            if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) || !iterate()) {
                ok = false;
                break;
            }
        }
        // Cancelling keeps the callback from running later, when the caller's locals that `data`
        // points to are gone.
        if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) pa_operation_cancel(operation);
        pa_operation_unref(operation);
        return ok;
    }

private:
    // One bounded turn of the loop: the poll never waits past the deadline.
    bool iterate() {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // The timeout is an int in microseconds, so one turn is capped at 1,000,000 (one second)
        // and the callers loop for longer waits.
        if (pa_mainloop_prepare(loop, static_cast<int>(std::min<long long>(left.count(), 1000000))) < 0) return false;
        if (pa_mainloop_poll(loop) < 0) return false;
        return pa_mainloop_dispatch(loop) >= 0;
    }

    std::chrono::steady_clock::time_point deadline;
    pa_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    bool ready = false;
};

struct SinkState {
    bool found = false;
    std::string name;
    pa_cvolume volume{};
    bool muted = false;
};

std::optional<SinkState> defaultSink(Connection& connection) {
    std::string sinkName;
    const auto onServer = [](pa_context*, const pa_server_info* info, void* data) {
        // `info` belongs to the library and is valid only during the callback, hence the copy.
        if (info && info->default_sink_name) *static_cast<std::string*>(data) = info->default_sink_name;
    };
    if (!connection.wait(pa_context_get_server_info(connection.get(), onServer, &sinkName)) || sinkName.empty()) {
        return std::nullopt;
    }
    SinkState state;
    state.name = sinkName;
    const auto onSink = [](pa_context*, const pa_sink_info* info, int eol, void* data) {
        // A sink query ends with an extra call that has a non-zero `eol` and carries no sink; an
        // unknown name gives only that call and leaves `found` false.
        if (eol != 0 || !info) return;
        auto& out = *static_cast<SinkState*>(data);
        out.found = true;
        out.volume = info->volume;
        out.muted = info->mute != 0;
    };
    if (!connection.wait(pa_context_get_sink_info_by_name(connection.get(), sinkName.c_str(), onSink, &state)) ||
        !state.found) {
        return std::nullopt;
    }
    return state;
}

// Takes the loudest channel: with PA_VOLUME_NORM at 65536, channels of 32768 and 16384 give 50. An
// amplified sink gives more than 100.
int percentOf(const pa_cvolume& volume) {
    return static_cast<int>(std::lround(100.0 * pa_cvolume_max(&volume) / PA_VOLUME_NORM));
}

template <typename Start>
bool succeeded(Connection& connection, Start start) {
    // Starts at 0, so an operation that ended without an answer counts as refused.
    int success = 0;
    const pa_context_success_cb_t onDone = [](pa_context*, int ok, void* data) { *static_cast<int*>(data) = ok; };
    return connection.wait(start(onDone, &success)) && success != 0;
}

// Moves the sink to `target` percent keeping its balance, and unmutes it as a volume key does:
// a muted sink at a new level would still be silent.
bool applyLevel(Connection& connection, const SinkState& sink, int target) {
    pa_cvolume volume = sink.volume;
    const auto level = static_cast<pa_volume_t>(std::lround(std::clamp(target, 0, 100) / 100.0 * PA_VOLUME_NORM));
    // Scaling sets the loudest channel to `level` and the rest in proportion: 65536/32768 at
    // target 50 becomes 32768/16384. A fully silent sink has no proportion to keep, so its
    // channels are set equal.
    if (pa_cvolume_max(&volume) == PA_VOLUME_MUTED) pa_cvolume_set(&volume, volume.channels, level);
    else pa_cvolume_scale(&volume, level);
    const bool set = succeeded(connection, [&](pa_context_success_cb_t done, void* data) {
        return pa_context_set_sink_volume_by_name(connection.get(), sink.name.c_str(), &volume, done, data);
    });
    // Sent even when the volume change failed, and skipped when the snapshot was not muted.
    const bool unmuted = !sink.muted || succeeded(connection, [&](pa_context_success_cb_t done, void* data) {
        return pa_context_set_sink_mute_by_name(connection.get(), sink.name.c_str(), 0, done, data);
    });
    return set && unmuted;
}

void logUnavailable(const char* what) { log(std::string("PulseAudio 볼륨 제어 실패: ") + what); }

}  // namespace

std::optional<int> PulseVolume::volumePercent() const {
    Connection connection(timeoutSec);
    if (!connection.isReady()) return std::nullopt;
    const auto sink = defaultSink(connection);
    if (!sink) return std::nullopt;
    return percentOf(sink->volume);
}

std::optional<bool> PulseVolume::muted() const {
    Connection connection(timeoutSec);
    if (!connection.isReady()) return std::nullopt;
    const auto sink = defaultSink(connection);
    if (!sink) return std::nullopt;
    return sink->muted;
}

namespace {

// Opens a connection, reads the default sink and applies `change` to it; logs why not.
template <typename Change>
bool changeDefaultSink(double timeoutSec, Change change) {
    Connection connection(timeoutSec);
    if (!connection.isReady()) {
        logUnavailable("서버 없음");
        return false;
    }
    const auto sink = defaultSink(connection);
    if (!sink) {
        logUnavailable("기본 출력 없음");
        return false;
    }
    if (change(connection, *sink)) return true;
    logUnavailable("설정 거부");
    return false;
}

}  // namespace

bool PulseVolume::stepVolumePercent(int delta) const {
    // Starts from the loudest channel of the snapshot, and applyLevel clamps the sum: 95 with
    // delta 10 ends at 100, and so does 130 with delta -10.
    return changeDefaultSink(timeoutSec, [delta](Connection& connection, const SinkState& sink) {
        return applyLevel(connection, sink, percentOf(sink.volume) + delta);
    });
}

bool PulseVolume::setVolumePercent(int percent) const {
    return changeDefaultSink(timeoutSec, [percent](Connection& connection, const SinkState& sink) {
        return applyLevel(connection, sink, percent);
    });
}

bool PulseVolume::setMuted(bool mute) const {
    return changeDefaultSink(timeoutSec, [mute](Connection& connection, const SinkState& sink) {
        return succeeded(connection, [&](pa_context_success_cb_t done, void* data) {
            return pa_context_set_sink_mute_by_name(connection.get(), sink.name.c_str(), mute ? 1 : 0, done, data);
        });
    });
}

}  // namespace qor::platform
