/*
 * Models audio devices in memory and answers property queries, IOProc calls and listener
 * registrations from one State guarded by a single mutex. Methods that change a device or a
 * default do so under the lock, release it, and then call fire to tell matching listeners. Audio
 * enters through deliverFrames, which samples a function, encodes it in each stream's format and
 * hands the buffers to deliver, or through deliver directly. deliver passes them to the started
 * procs of a live device, on their queue or on the calling thread. Counters and ID getters expose
 * the state for inspection.
 */
#include "platform/audio_hal/simulated_audio_hal.h"

#include "platform/dispatch/dispatch_queue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qor::platform {

// streamIDs and spec.inputStreams run in parallel: streamIDs[i] names inputStreams[i]. Anything
// that adds or drops a stream must change both, and the streams map in State as well.
struct SimulatedAudioHAL::Device {
    AudioDeviceID id = 0;
    SimulatedDeviceSpec spec;
    std::vector<AudioStreamID> streamIDs;
    // Cleared by removeDevice shortly before the device leaves the list, or by setAliveFlag while
    // it stays listed.
    bool alive = true;
    // Counts successful deviceStart calls, including repeated starts of one proc; stopping does
    // not lower it.
    std::size_t starts = 0;
};

// deliver copies Procs out of the map, and the shared block lets each copy call the same callable
// without copying it. The device is held by ID because Device objects move when the vector
// changes.
struct SimulatedAudioHAL::Proc {
    AudioDeviceID device = 0;
    std::shared_ptr<DispatchQueue> queue;
    std::shared_ptr<IOProcBlock> block;
    bool started = false;
};

// All four fields together identify a registration; removal has to present the same ones.
struct SimulatedAudioHAL::Listener {
    AudioObjectID object = 0;
    AudioObjectPropertyAddress address;
    std::shared_ptr<DispatchQueue> queue;
    PropertyListener block;
};

struct SimulatedAudioHAL::State {
    // Not recursive: fire and deliver lock it themselves, so they must be called after the caller
    // has released it.
    mutable std::mutex lock;
    std::vector<Device> devices;  // in list order
    // Maps a stream ID to its device and its index in that device's inputStreams.
    std::map<AudioStreamID, std::pair<AudioDeviceID, std::size_t>> streams;
    std::map<IOProcID, Proc> procs;
    std::vector<Listener> listeners;
    // Devices and streams draw from the same counter, so their IDs do not collide. A first device
    // with two input streams becomes 40 with streams 41 and 42, and the next device is 43. IDs of
    // removed devices are not handed out again.
    AudioObjectID nextObject = 40;
    IOProcID nextProc = 1;
    AudioObjectID defaultInput = kAudioObjectUnknown;
    AudioObjectID defaultOutput = kAudioObjectUnknown;

    // The pointer leads into the devices vector, so it holds only under the lock and until a
    // device is added or erased.
    Device* find(AudioObjectID id) {
        for (Device& d : devices)
            if (d.id == id) return &d;
        return nullptr;
    }
    const Device* find(AudioObjectID id) const {
        for (const Device& d : devices)
            if (d.id == id) return &d;
        return nullptr;
    }
};

namespace {

enum class SampleKind { float32, float64, int16, int24, int32, none };

// Looks only at the float flag and the bit depth. Anything without the float flag counts as a
// signed integer, and a 16-bit float gives none.
SampleKind kindOf(const AudioStreamBasicDescription& f) {
    const std::uint32_t bits = f.mBitsPerChannel;
    if (f.mFormatFlags & kAudioFormatFlagIsFloat) return bits == 32 ? SampleKind::float32 : bits == 64 ? SampleKind::float64 : SampleKind::none;
    switch (bits) {
        case 16: return SampleKind::int16;
        case 24: return SampleKind::int24;
        case 32: return SampleKind::int32;
        default: return SampleKind::none;
    }
}

std::size_t bytesOf(SampleKind kind, const AudioStreamBasicDescription& f) {
    switch (kind) {
        case SampleKind::float32: return 4;
        case SampleKind::float64: return 8;
        case SampleKind::int16: return 2;
        case SampleKind::int24: return 3;
        case SampleKind::int32: return 4;
        // An unsupported depth still gets a width of at least one byte, so buffers keep a size: 20
        // bits give 2 bytes and 4 bits give 1.
        case SampleKind::none: return std::max<std::uint32_t>(f.mBitsPerChannel / 8, 1);
    }
    return 1;
}

std::int64_t scaled(float x, double full) {
    // NaN would pass through clamp unchanged and has no defined integer value, so it becomes
    // silence.
    double v = std::isnan(x) ? 0.0 : std::clamp(static_cast<double>(x), -1.0, 1.0) * full;
    v = std::round(v);
    // Signed integers reach one step further down than up. With full = 32768, an input of -1.0
    // gives -32768, while 1.0 scales to 32768 and is cut to 32767; 0.5 gives 16384. Working in
    // double keeps full - 1 exact for 32-bit samples too, where a float would round it back up.
    return static_cast<std::int64_t>(std::clamp(v, -full, full - 1));
}

// Writes the little-endian bytes of one sample, then reverses them for big endian.
void put(std::vector<std::uint8_t>& out, SampleKind kind, float x, bool bigEndian, std::size_t width) {
    // Eight bytes hold the widest kind, float64. The zero fill is what a sample of kind none
    // writes out.
    std::uint8_t bytes[8] = {};
    switch (kind) {
        case SampleKind::float32: std::memcpy(bytes, &x, 4); break;
        case SampleKind::float64: { const double d = x; std::memcpy(bytes, &d, 8); break; }
        case SampleKind::int16: { const auto v = static_cast<std::int16_t>(scaled(x, 32768.0)); std::memcpy(bytes, &v, 2); break; }
        case SampleKind::int24: {
            const auto v = static_cast<std::int32_t>(scaled(x, 8388608.0));
            // The value fits in 24 bits, so the top byte is only sign extension and can be
            // dropped: -0.5 scales to -4194304, stored as 00 00 C0.
            bytes[0] = static_cast<std::uint8_t>(v & 0xFF);
            bytes[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
            bytes[2] = static_cast<std::uint8_t>((v >> 16) & 0xFF);
            break;
        }
        case SampleKind::int32: { const auto v = static_cast<std::int32_t>(scaled(x, 2147483648.0)); std::memcpy(bytes, &v, 4); break; }
        case SampleKind::none: break;
    }
    // Only the bytes in use are reversed; turning all eight would move the padding to the front.
    if (bigEndian) std::reverse(bytes, bytes + width);
    out.insert(out.end(), bytes, bytes + width);
}

}  // namespace

AudioStreamBasicDescription makePCMFormat(double rate, std::uint32_t channels, std::uint32_t bitsPerSample,
                                          bool isFloat, bool bigEndian, bool nonInterleaved) {
    AudioStreamBasicDescription f;
    f.mSampleRate = rate;
    f.mFormatID = kAudioFormatLinearPCM;
    f.mFormatFlags = (isFloat ? kAudioFormatFlagIsFloat : kAudioFormatFlagIsSignedInteger) | kAudioFormatFlagIsPacked |
                     (bigEndian ? kAudioFormatFlagIsBigEndian : 0u) | (nonInterleaved ? kAudioFormatFlagIsNonInterleaved : 0u);
    const std::uint32_t bytes = bitsPerSample / 8;
    // Sizes describe one buffer. 16-bit stereo has 4 bytes per frame when interleaved and 2 when
    // not, because each channel then has its own buffer; mChannelsPerFrame stays 2 in both cases.
    f.mBytesPerFrame = nonInterleaved ? bytes : bytes * channels;
    f.mBytesPerPacket = f.mBytesPerFrame;
    f.mFramesPerPacket = 1;
    f.mChannelsPerFrame = channels;
    f.mBitsPerChannel = bitsPerSample;
    return f;
}

SimulatedAudioHAL::SimulatedAudioHAL() : state(std::make_unique<State>()) {}
SimulatedAudioHAL::~SimulatedAudioHAL() = default;

OSStatus SimulatedAudioHAL::objectList(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                       std::vector<AudioObjectID>& out) {
    std::lock_guard guard(state->lock);
    out.clear();
    if (object == kAudioObjectSystemObject && address.selector == HALProperty::hardwareDevices) {
        for (const Device& d : state->devices) out.push_back(d.id);
        return HALStatus::noError;
    }
    const Device* device = state->find(object);
    if (!device) return HALStatus::badObject;
    if (address.selector != HALProperty::deviceStreams) return HALStatus::unknownProperty;
    // Only input streams are modelled as objects, so the output scope succeeds with an empty list,
    // even for a device with output channels.
    if (address.scope == HALScope::output) return HALStatus::noError;
    out = device->streamIDs;
    return HALStatus::noError;
}

OSStatus SimulatedAudioHAL::uint32Property(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                           std::uint32_t& out) {
    std::lock_guard guard(state->lock);
    if (object == kAudioObjectSystemObject) {
        // With no default set this still succeeds and yields kAudioObjectUnknown.
        if (address.selector == HALProperty::defaultInputDevice) { out = state->defaultInput; return HALStatus::noError; }
        if (address.selector == HALProperty::defaultOutputDevice) { out = state->defaultOutput; return HALStatus::noError; }
        return HALStatus::unknownProperty;
    }
    const Device* device = state->find(object);
    if (!device) return HALStatus::badObject;
    if (address.selector == HALProperty::deviceIsAlive) { out = device->alive ? 1 : 0; return HALStatus::noError; }
    if (address.selector == HALProperty::transportType) { out = device->spec.transport; return HALStatus::noError; }
    return HALStatus::unknownProperty;
}

OSStatus SimulatedAudioHAL::float64Property(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                            double& out) {
    std::lock_guard guard(state->lock);
    const Device* device = state->find(object);
    if (!device) return HALStatus::badObject;
    if (address.selector != HALProperty::nominalSampleRate) return HALStatus::unknownProperty;
    out = device->spec.nominalRate;
    return HALStatus::noError;
}

OSStatus SimulatedAudioHAL::stringProperty(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                           std::optional<std::string>& out) {
    std::lock_guard guard(state->lock);
    const Device* device = state->find(object);
    if (!device) return HALStatus::badObject;
    if (address.selector == HALProperty::deviceUID) {
        // Lets a spec imitate a device whose UID cannot be read. A missing name below fails the
        // same way, and out is left untouched in both cases.
        if (!device->spec.uidReadable) return HALStatus::unknownProperty;
        out = device->spec.uid;
        return HALStatus::noError;
    }
    if (address.selector == HALProperty::objectName) {
        if (!device->spec.name) return HALStatus::unknownProperty;
        out = device->spec.name;
        return HALStatus::noError;
    }
    return HALStatus::unknownProperty;
}

OSStatus SimulatedAudioHAL::streamFormat(AudioStreamID stream, const AudioObjectPropertyAddress& address,
                                         AudioStreamBasicDescription& out) {
    std::lock_guard guard(state->lock);
    const auto it = state->streams.find(stream);
    if (it == state->streams.end()) return HALStatus::badObject;
    if (address.selector != HALProperty::streamVirtualFormat) return HALStatus::unknownProperty;
    const Device* device = state->find(it->second.first);
    if (!device) return HALStatus::badObject;
    // The stored index stays valid because the number of inputStreams does not change after
    // addDevice.
    const SimulatedStream& s = device->spec.inputStreams[it->second.second];
    if (!s.formatReadable) return HALStatus::unknownProperty;
    out = s.format;
    return HALStatus::noError;
}

// Lists the channel count of each buffer, in the layout encode produces: an interleaved stereo
// stream adds one entry of 2, a non-interleaved one adds two entries of 1. A scope other than
// output is answered as input.
OSStatus SimulatedAudioHAL::streamConfiguration(AudioDeviceID deviceID, std::uint32_t scope,
                                                std::vector<std::uint32_t>& channelsPerBuffer) {
    std::lock_guard guard(state->lock);
    channelsPerBuffer.clear();
    const Device* device = state->find(deviceID);
    if (!device) return HALStatus::badObject;
    if (scope == HALScope::output) {
        if (device->spec.outputChannels > 0) channelsPerBuffer.push_back(device->spec.outputChannels);
        return HALStatus::noError;
    }
    for (const SimulatedStream& s : device->spec.inputStreams) {
        if (s.format.mFormatFlags & kAudioFormatFlagIsNonInterleaved) {
            for (std::uint32_t c = 0; c < s.format.mChannelsPerFrame; ++c) channelsPerBuffer.push_back(1);
        } else {
            channelsPerBuffer.push_back(s.format.mChannelsPerFrame);
        }
    }
    return HALStatus::noError;
}

OSStatus SimulatedAudioHAL::setUInt32Property(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                              std::uint32_t value) {
    {
        std::lock_guard guard(state->lock);
        if (object != kAudioObjectSystemObject) return HALStatus::unknownProperty;
        // The value is a device ID and is checked before the selector, so an unknown device gives
        // badDevice whatever the property. This also means a default cannot be cleared here.
        const Device* device = state->find(value);
        if (!device) return HALStatus::badDevice;
        if (address.selector == HALProperty::defaultOutputDevice) {
            // A default must be able to serve its direction: output needs output channels, and
            // input needs at least one input stream.
            if (device->spec.outputChannels == 0) return HALStatus::illegalOperation;
            state->defaultOutput = value;
        } else if (address.selector == HALProperty::defaultInputDevice) {
            if (device->spec.inputStreams.empty()) return HALStatus::illegalOperation;
            state->defaultInput = value;
        } else {
            return HALStatus::unknownProperty;
        }
    }
    // Sent even when the default was already this device. Scope and element are normalized, so the
    // caller's own values do not decide which listeners match.
    fire(kAudioObjectSystemObject, {address.selector, HALScope::global, kAudioObjectPropertyElementMain});
    return HALStatus::noError;
}

OSStatus SimulatedAudioHAL::addPropertyListener(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                                std::shared_ptr<DispatchQueue> queue, PropertyListener listener) {
    if (!listener) return HALStatus::illegalOperation;
    std::lock_guard guard(state->lock);
    // The object may be the system object, a device or a stream, but must exist at this moment.
    // Registering the same listener twice stores two entries, and each is called.
    if (object != kAudioObjectSystemObject && !state->find(object) && !state->streams.count(object))
        return HALStatus::badObject;
    state->listeners.push_back({object, address, std::move(queue), std::move(listener)});
    return HALStatus::noError;
}

OSStatus SimulatedAudioHAL::removePropertyListener(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                                   std::shared_ptr<DispatchQueue> queue, PropertyListener listener) {
    std::lock_guard guard(state->lock);
    auto& all = state->listeners;
    // Matches on the queue and the listener as well as the address, and removes just the first
    // match, so a listener added twice needs two removals.
    const auto it = std::find_if(all.begin(), all.end(), [&](const Listener& l) {
        return l.object == object && l.address == address && l.queue == queue && l.block == listener;
    });
    if (it == all.end()) return HALStatus::unknownProperty;
    all.erase(it);
    return HALStatus::noError;
}

OSStatus SimulatedAudioHAL::createIOProc(AudioDeviceID deviceID, std::shared_ptr<DispatchQueue> queue,
                                         IOProcBlock block, IOProcID& out) {
    std::lock_guard guard(state->lock);
    Device* device = state->find(deviceID);
    if (!device || !device->alive) return HALStatus::badDevice;
    // A status set in the spec or by setIOFailures is returned as it is, before an ID is used up.
    if (device->spec.createIOProcStatus != HALStatus::noError) return device->spec.createIOProcStatus;
    out = state->nextProc++;
    state->procs[out] = Proc{deviceID, std::move(queue), std::make_shared<IOProcBlock>(std::move(block)), false};
    return HALStatus::noError;
}

OSStatus SimulatedAudioHAL::destroyIOProc(AudioDeviceID, IOProcID proc) {
    std::lock_guard guard(state->lock);
    // A block that deliver has already copied or queued can still run after this, since the copy
    // shares ownership of it.
    return state->procs.erase(proc) ? HALStatus::noError : HALStatus::illegalOperation;
}

OSStatus SimulatedAudioHAL::deviceStart(AudioDeviceID deviceID, IOProcID proc) {
    std::lock_guard guard(state->lock);
    Device* device = state->find(deviceID);
    const auto it = state->procs.find(proc);
    if (!device || !device->alive || it == state->procs.end()) return HALStatus::badDevice;
    // The failure leaves the proc stopped if it was stopped, and the start is not counted.
    if (device->spec.startStatus != HALStatus::noError) return device->spec.startStatus;
    it->second.started = true;
    ++device->starts;
    return HALStatus::noError;
}

// Does not look at the device, so a proc can still be stopped after its device was removed.
OSStatus SimulatedAudioHAL::deviceStop(AudioDeviceID, IOProcID proc) {
    std::lock_guard guard(state->lock);
    const auto it = state->procs.find(proc);
    if (it == state->procs.end()) return HALStatus::illegalOperation;
    it->second.started = false;
    return HALStatus::noError;
}

AudioDeviceID SimulatedAudioHAL::addDevice(SimulatedDeviceSpec spec) {
    AudioDeviceID id;
    {
        std::lock_guard guard(state->lock);
        id = state->nextObject++;
        Device device;
        device.id = id;
        for (std::size_t i = 0; i < spec.inputStreams.size(); ++i) {
            const AudioStreamID stream = state->nextObject++;
            device.streamIDs.push_back(stream);
            // Records the index together with the new device's ID; the streams are numbered right
            // after the device.
            state->streams[stream] = {id, i};
        }
        // Moved only after the loop above has read inputStreams; the other way round the device
        // would get no stream IDs.
        device.spec = std::move(spec);
        state->devices.push_back(std::move(device));
    }
    // Sent after the device is complete and the lock is free, so a listener can query it at once.
    fire(kAudioObjectSystemObject, {HALProperty::hardwareDevices});
    return id;
}

void SimulatedAudioHAL::removeDevice(AudioDeviceID deviceID) {
    // Carry the outcome out of the second locked block, because listeners may only be called after
    // it.
    bool wasInput = false, wasOutput = false;
    {
        std::lock_guard guard(state->lock);
        Device* device = state->find(deviceID);
        if (!device) return;
        device->alive = false;
    }
    // Sent while the device is still listed, so a listener can read its properties and see it as
    // not alive. The lock is free in between, which is why the next block searches by ID and keeps
    // no pointer.
    fire(deviceID, {HALProperty::deviceIsAlive});
    {
        std::lock_guard guard(state->lock);
        auto& all = state->devices;
        all.erase(std::remove_if(all.begin(), all.end(), [&](const Device& d) { return d.id == deviceID; }), all.end());
        for (auto it = state->streams.begin(); it != state->streams.end();)
            it = it->second.first == deviceID ? state->streams.erase(it) : std::next(it);
        // Procs are stopped but stay registered, and listeners stay too, so their owners can still
        // destroy and remove them after the device has gone.
        for (auto& [id, proc] : state->procs)
            if (proc.device == deviceID) proc.started = false;
        // The default falls back to none; no other device is chosen in its place.
        if (state->defaultInput == deviceID) { state->defaultInput = kAudioObjectUnknown; wasInput = true; }
        if (state->defaultOutput == deviceID) { state->defaultOutput = kAudioObjectUnknown; wasOutput = true; }
    }
    // The device list is announced before the defaults, so a listener for a default already sees
    // the list without the device.
    fire(kAudioObjectSystemObject, {HALProperty::hardwareDevices});
    if (wasInput) fire(kAudioObjectSystemObject, {HALProperty::defaultInputDevice});
    if (wasOutput) fire(kAudioObjectSystemObject, {HALProperty::defaultOutputDevice});
}

void SimulatedAudioHAL::setDefaultInput(AudioDeviceID device) {
    {
        std::lock_guard guard(state->lock);
        // Takes the ID unchecked, unlike setUInt32Property, so kAudioObjectUnknown clears the
        // default.
        state->defaultInput = device;
    }
    fire(kAudioObjectSystemObject, {HALProperty::defaultInputDevice});
}

void SimulatedAudioHAL::setDefaultOutput(AudioDeviceID device) {
    {
        std::lock_guard guard(state->lock);
        state->defaultOutput = device;
    }
    fire(kAudioObjectSystemObject, {HALProperty::defaultOutputDevice});
}

void SimulatedAudioHAL::setStreamFormat(AudioDeviceID deviceID, std::size_t streamIndex,
                                        const AudioStreamBasicDescription& format) {
    AudioStreamID stream = 0;
    {
        std::lock_guard guard(state->lock);
        Device* device = state->find(deviceID);
        if (!device || streamIndex >= device->spec.inputStreams.size()) return;
        device->spec.inputStreams[streamIndex].format = format;
        // Listeners for the format are registered on the stream, so its ID is kept for use after
        // the lock is released.
        stream = device->streamIDs[streamIndex];
    }
    fire(stream, {HALProperty::streamVirtualFormat});
}

void SimulatedAudioHAL::setNominalRate(AudioDeviceID deviceID, double rate) {
    {
        std::lock_guard guard(state->lock);
        Device* device = state->find(deviceID);
        if (!device) return;
        // Changes only the device's nominal rate; the mSampleRate in its stream formats stays as
        // it was.
        device->spec.nominalRate = rate;
    }
    fire(deviceID, {HALProperty::nominalSampleRate});
}

// Calls the listeners without changing anything, for a notification that no state change stands
// behind.
void SimulatedAudioHAL::notify(AudioObjectID object, const AudioObjectPropertyAddress& address) {
    fire(object, address);
}

// Affects later createIOProc and deviceStart calls only; procs already started go on receiving
// audio. Passing noError for both lifts the failures.
void SimulatedAudioHAL::setIOFailures(AudioDeviceID deviceID, OSStatus createStatus, OSStatus startStatus) {
    std::lock_guard guard(state->lock);
    if (Device* device = state->find(deviceID)) {
        device->spec.createIOProcStatus = createStatus;
        device->spec.startStatus = startStatus;
    }
}

void SimulatedAudioHAL::setAliveFlag(AudioDeviceID deviceID, bool alive) {
    std::lock_guard guard(state->lock);
    // Changes the flag silently, where removeDevice would notify. Started procs keep their mark,
    // so deliveries resume once the flag is set again.
    if (Device* device = state->find(deviceID)) device->alive = alive;
}

void SimulatedAudioHAL::fire(AudioObjectID object, const AudioObjectPropertyAddress& address) {
    // Listeners are copied and then called without the lock, so they may query this object or add
    // and remove listeners. One removed in the meantime can still get this call.
    std::vector<Listener> matching;
    {
        std::lock_guard guard(state->lock);
        for (const Listener& l : state->listeners)
            if (l.object == object && l.address == address) matching.push_back(l);
    }
    for (const Listener& l : matching) {
        // The address is captured by value, since a queued call can run after the caller's
        // temporary is gone. The span covers that copy and is valid only during the call.
        auto call = [block = l.block, address] { (*block)(std::span<const AudioObjectPropertyAddress>(&address, 1)); };
        if (l.queue) l.queue->async(call);
        else call();
    }
}

// Returns how many started procs the buffers went to; for those with a queue the block may not
// have run yet.
std::size_t SimulatedAudioHAL::deliver(AudioDeviceID deviceID, std::vector<SimulatedBuffer> buffers) {
    std::vector<Proc> targets;
    {
        std::lock_guard guard(state->lock);
        const Device* device = state->find(deviceID);
        if (!device || !device->alive) return 0;
        for (const auto& [id, proc] : state->procs)
            if (proc.device == deviceID && proc.started) targets.push_back(proc);
    }
    // One shared, constant copy serves all targets and lives until the last queued call has
    // finished.
    auto owned = std::make_shared<const std::vector<SimulatedBuffer>>(std::move(buffers));
    for (const Proc& proc : targets) {
        auto call = [block = proc.block, owned] {
            std::vector<AudioBuffer> list;
            // An empty buffer is passed as null with size 0. The pointers lead into the shared
            // bytes, so a block has to copy what it wants to keep after it returns.
            for (const SimulatedBuffer& b : *owned)
                list.push_back({b.channels, static_cast<std::uint32_t>(b.bytes.size()), b.bytes.empty() ? nullptr : b.bytes.data()});
            (*block)(list);
        };
        if (proc.queue) proc.queue->async(call);
        else call();
    }
    return targets.size();
}

std::size_t SimulatedAudioHAL::deliverFrames(AudioDeviceID deviceID, std::size_t frames,
                                             const std::function<float(std::size_t, std::size_t)>& sample) {
    // The formats are copied out so that sample, which is the caller's code, runs without the
    // lock.
    std::vector<AudioStreamBasicDescription> formats;
    {
        std::lock_guard guard(state->lock);
        const Device* device = state->find(deviceID);
        if (!device) return 0;
        for (const SimulatedStream& s : device->spec.inputStreams) formats.push_back(s.format);
    }
    std::vector<SimulatedBuffer> buffers;
    // sample sees channels numbered across the whole device: with a mono stream followed by a
    // stereo one, the first asks for channel 0 and the second for 1 and 2.
    std::size_t channelBase = 0;
    for (const AudioStreamBasicDescription& f : formats) {
        std::vector<std::vector<float>> channels(f.mChannelsPerFrame, std::vector<float>(frames));
        for (std::size_t c = 0; c < f.mChannelsPerFrame; ++c)
            for (std::size_t j = 0; j < frames; ++j) channels[c][j] = sample(channelBase + c, j);
        channelBase += f.mChannelsPerFrame;
        for (SimulatedBuffer& b : encode(f, channels)) buffers.push_back(std::move(b));
    }
    // A device that exists but is not alive gets this far; deliver then returns 0.
    return deliver(deviceID, std::move(buffers));
}

std::vector<SimulatedBuffer> SimulatedAudioHAL::encode(const AudioStreamBasicDescription& format,
                                                       const std::vector<std::vector<float>>& channels) {
    const SampleKind kind = kindOf(format);
    const std::size_t width = bytesOf(kind, format);
    const bool bigEndian = format.mFormatFlags & kAudioFormatFlagIsBigEndian;
    // The first channel sets the frame count. Interleaving reads that many samples from each
    // channel, so none may be shorter.
    const std::size_t frames = channels.empty() ? 0 : channels.front().size();
    std::vector<SimulatedBuffer> out;
    if (format.mFormatFlags & kAudioFormatFlagIsNonInterleaved) {
        // One mono buffer per channel, in channel order.
        for (const std::vector<float>& channel : channels) {
            SimulatedBuffer b;
            b.channels = 1;
            b.bytes.reserve(frames * width);
            for (float x : channel) put(b.bytes, kind, x, bigEndian, width);
            out.push_back(std::move(b));
        }
        return out;
    }
    SimulatedBuffer b;
    b.channels = static_cast<std::uint32_t>(channels.size());
    b.bytes.reserve(frames * width * channels.size());
    // Frame by frame, with one sample from each channel: stereo comes out as L0 R0 L1 R1. With no
    // channels the result is still one buffer, empty and with a channel count of 0.
    for (std::size_t j = 0; j < frames; ++j)
        for (const std::vector<float>& channel : channels) put(b.bytes, kind, channel[j], bigEndian, width);
    out.push_back(std::move(b));
    return out;
}

std::vector<AudioObjectID> SimulatedAudioHAL::streamIDs(AudioDeviceID deviceID) const {
    std::lock_guard guard(state->lock);
    const Device* device = state->find(deviceID);
    return device ? device->streamIDs : std::vector<AudioObjectID>{};
}

// Counts procs marked as started, even while the device's alive flag is off; removing the device
// brings this to 0.
std::size_t SimulatedAudioHAL::startedProcs(AudioDeviceID deviceID) const {
    std::lock_guard guard(state->lock);
    return static_cast<std::size_t>(std::count_if(state->procs.begin(), state->procs.end(), [&](const auto& p) {
        return p.second.device == deviceID && p.second.started;
    }));
}

// Includes stopped procs, and those of a removed device until they are destroyed, so a leftover
// proc shows up here.
std::size_t SimulatedAudioHAL::liveProcs(AudioDeviceID deviceID) const {
    std::lock_guard guard(state->lock);
    return static_cast<std::size_t>(std::count_if(state->procs.begin(), state->procs.end(),
                                                  [&](const auto& p) { return p.second.device == deviceID; }));
}

// Works for devices, streams and the system object, and still counts listeners left on a removed
// object.
std::size_t SimulatedAudioHAL::listenerCount(AudioObjectID object) const {
    std::lock_guard guard(state->lock);
    return static_cast<std::size_t>(std::count_if(state->listeners.begin(), state->listeners.end(),
                                                  [&](const Listener& l) { return l.object == object; }));
}

std::size_t SimulatedAudioHAL::totalListenerCount() const {
    std::lock_guard guard(state->lock);
    return state->listeners.size();
}

std::size_t SimulatedAudioHAL::startCount(AudioDeviceID deviceID) const {
    std::lock_guard guard(state->lock);
    const Device* device = state->find(deviceID);
    // The counter goes away with the device, so this reads 0 after removal.
    return device ? device->starts : 0;
}

AudioObjectID SimulatedAudioHAL::defaultInput() const {
    std::lock_guard guard(state->lock);
    return state->defaultInput;
}

AudioObjectID SimulatedAudioHAL::defaultOutput() const {
    std::lock_guard guard(state->lock);
    return state->defaultOutput;
}

}  // namespace qor::platform
