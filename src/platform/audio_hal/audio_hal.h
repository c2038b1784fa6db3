#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qor::platform {

class DispatchQueue;

using AudioObjectID = std::uint32_t;
using AudioDeviceID = AudioObjectID;
using AudioStreamID = AudioObjectID;
using OSStatus = std::int32_t;

/// A four-character code as the audio services spell selectors, scopes and statuses.
constexpr std::uint32_t fourCC(const char (&code)[5]) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

inline constexpr AudioObjectID kAudioObjectUnknown = 0;
inline constexpr AudioObjectID kAudioObjectSystemObject = 1;

namespace HALStatus {
inline constexpr OSStatus noError = 0;
inline constexpr OSStatus unknownProperty = static_cast<OSStatus>(fourCC("who?"));
inline constexpr OSStatus badObject = static_cast<OSStatus>(fourCC("!obj"));
inline constexpr OSStatus badDevice = static_cast<OSStatus>(fourCC("!dev"));
inline constexpr OSStatus illegalOperation = static_cast<OSStatus>(fourCC("nope"));
inline constexpr OSStatus unspecified = static_cast<OSStatus>(fourCC("what"));
}  // namespace HALStatus

namespace HALScope {
inline constexpr std::uint32_t global = fourCC("glob");
inline constexpr std::uint32_t input = fourCC("inpt");
inline constexpr std::uint32_t output = fourCC("outp");
}  // namespace HALScope

inline constexpr std::uint32_t kAudioObjectPropertyElementMain = 0;

namespace HALProperty {
inline constexpr std::uint32_t hardwareDevices = fourCC("dev#");
inline constexpr std::uint32_t defaultInputDevice = fourCC("dIn ");
inline constexpr std::uint32_t defaultOutputDevice = fourCC("dOut");
inline constexpr std::uint32_t deviceStreams = fourCC("stm#");
inline constexpr std::uint32_t streamConfiguration = fourCC("slay");
inline constexpr std::uint32_t nominalSampleRate = fourCC("nsrt");
inline constexpr std::uint32_t deviceIsAlive = fourCC("livn");
inline constexpr std::uint32_t transportType = fourCC("tran");
inline constexpr std::uint32_t deviceUID = fourCC("uid ");
inline constexpr std::uint32_t objectName = fourCC("lnam");
inline constexpr std::uint32_t streamVirtualFormat = fourCC("sfmt");
}  // namespace HALProperty

namespace HALTransport {
inline constexpr std::uint32_t builtIn = fourCC("bltn");
inline constexpr std::uint32_t usb = fourCC("usb ");
inline constexpr std::uint32_t bluetooth = fourCC("blue");
inline constexpr std::uint32_t bluetoothLE = fourCC("blea");
inline constexpr std::uint32_t virtualDevice = fourCC("virt");
}  // namespace HALTransport

struct AudioObjectPropertyAddress {
    std::uint32_t selector = 0;
    std::uint32_t scope = HALScope::global;
    std::uint32_t element = kAudioObjectPropertyElementMain;
    bool operator==(const AudioObjectPropertyAddress&) const = default;
};

inline constexpr std::uint32_t kAudioFormatLinearPCM = fourCC("lpcm");
inline constexpr std::uint32_t kAudioFormatFlagIsFloat = 0x1;
inline constexpr std::uint32_t kAudioFormatFlagIsBigEndian = 0x2;
inline constexpr std::uint32_t kAudioFormatFlagIsSignedInteger = 0x4;
inline constexpr std::uint32_t kAudioFormatFlagIsPacked = 0x8;
inline constexpr std::uint32_t kAudioFormatFlagIsNonInterleaved = 0x20;

/// The layout of one stream's samples (the 40-byte description the HAL reports).
struct AudioStreamBasicDescription {
    double mSampleRate = 0;
    std::uint32_t mFormatID = 0;
    std::uint32_t mFormatFlags = 0;
    std::uint32_t mBytesPerPacket = 0;
    std::uint32_t mFramesPerPacket = 0;
    std::uint32_t mBytesPerFrame = 0;
    std::uint32_t mChannelsPerFrame = 0;
    std::uint32_t mBitsPerChannel = 0;
    std::uint32_t mReserved = 0;
    bool operator==(const AudioStreamBasicDescription&) const = default;
};

/// One buffer of an I/O callback: `mNumberChannels` interleaved channels in `mDataByteSize`
/// bytes. The data belongs to the HAL and is valid only during the callback.
struct AudioBuffer {
    std::uint32_t mNumberChannels = 0;
    std::uint32_t mDataByteSize = 0;
    const void* mData = nullptr;
};

/// Called with the addresses that changed, on the queue given at registration.
using PropertyListenerBlock = std::function<void(std::span<const AudioObjectPropertyAddress>)>;
/// Listeners are registered and removed by identity: the pointer is the identity.
using PropertyListener = std::shared_ptr<const PropertyListenerBlock>;

/// The device's input buffers of one I/O cycle.
using IOProcBlock = std::function<void(std::span<const AudioBuffer> input)>;
using IOProcID = std::uint64_t;

/// Our layer over the host's audio hardware services: device and property queries, property
/// listeners, I/O callbacks and device start/stop, each answering with a status (0 = success).
/// The simulated implementation is what tests and this host use.
/// Queue: any (implementations are thread-safe and never call out under their own lock).
class AudioHAL {
public:
    virtual ~AudioHAL() = default;

    /// Object lists: the system's devices ('dev#') or a device's streams in a scope ('stm#').
    virtual OSStatus objectList(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                std::vector<AudioObjectID>& out) = 0;
    /// 32-bit properties: default devices, alive, transport type.
    virtual OSStatus uint32Property(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                    std::uint32_t& out) = 0;
    virtual OSStatus float64Property(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                     double& out) = 0;
    /// String properties (UID, name); `out` is nullopt when the property holds no string.
    virtual OSStatus stringProperty(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                    std::optional<std::string>& out) = 0;
    /// A stream's virtual format ('sfmt').
    virtual OSStatus streamFormat(AudioStreamID stream, const AudioObjectPropertyAddress& address,
                                  AudioStreamBasicDescription& out) = 0;
    /// A device's stream configuration in a scope ('slay'): channels per buffer; an empty list
    /// is a property of size 0.
    virtual OSStatus streamConfiguration(AudioDeviceID device, std::uint32_t scope,
                                         std::vector<std::uint32_t>& channelsPerBuffer) = 0;
    virtual OSStatus setUInt32Property(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                       std::uint32_t value) = 0;

    virtual OSStatus addPropertyListener(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                         std::shared_ptr<DispatchQueue> queue, PropertyListener listener) = 0;
    /// Removes the registration with exactly this object, address, queue and listener.
    virtual OSStatus removePropertyListener(AudioObjectID object, const AudioObjectPropertyAddress& address,
                                            std::shared_ptr<DispatchQueue> queue, PropertyListener listener) = 0;

    /// `queue` null: the block runs on the HAL's own I/O thread.
    virtual OSStatus createIOProc(AudioDeviceID device, std::shared_ptr<DispatchQueue> queue,
                                  IOProcBlock block, IOProcID& out) = 0;
    virtual OSStatus destroyIOProc(AudioDeviceID device, IOProcID proc) = 0;
    /// Asks for the proc's buffers in `format` (one interleaved buffer) from its next
    /// `deviceStart` on, converted from the device's own layout by the audio server. A HAL that
    /// cannot convert answers `HALStatus::illegalOperation` and keeps delivering the layout the
    /// device's streams report.
    virtual OSStatus requestIOProcFormat(AudioDeviceID, IOProcID, const AudioStreamBasicDescription&) {
        return HALStatus::illegalOperation;
    }
    virtual OSStatus deviceStart(AudioDeviceID device, IOProcID proc) = 0;
    virtual OSStatus deviceStop(AudioDeviceID device, IOProcID proc) = 0;

    /// The HAL in use: the one installed, else a process-wide simulated HAL with no devices.
    static AudioHAL& current();
    /// Installs `hal` (not owned; it must outlive its use). nullptr restores the default.
    static void install(AudioHAL* hal);
};

}  // namespace qor::platform
