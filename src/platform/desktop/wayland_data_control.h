#pragma once

// The data-control protocols, wlroots' own (zwlr_data_control_manager_v1) and the standard one
// taken from it (ext_data_control_manager_v1): the same requests, events and arguments in the
// same order, under other names. One clipboard code path serves both: it holds the objects as
// plain proxies, sends the requests through this table, and hears the events through one
// listener layout, while every object keeps the interface of the protocol it belongs to.
// Included only by the wayland_desktop*.cpp files.

#include <cstdint>
#include <string_view>

struct wl_interface;
struct wl_proxy;
struct wl_registry;
struct wl_seat;

namespace qor::platform {

/// One data-control protocol, known by its manager global's interface name.
/// Queue: a constant table; its requests go out from the calling thread, and its listeners
/// are called on the thread that dispatches the connection's events.
class WaylandDataControl final {
public:
    /// The protocol whose manager global is called `interface`; nullptr for any other global.
    static const WaylandDataControl* forGlobal(std::string_view interface);
    /// Whether this protocol is to be bound rather than `other` when the compositor offers both.
    bool isPreferredTo(const WaylandDataControl& other) const;
    /// The manager's interface name ("ext_data_control_manager_v1").
    std::string_view managerName() const;

    /// Binds the manager global `name` (version 1, which has all the desktop uses).
    wl_proxy* bindManager(wl_registry* registry, std::uint32_t name) const;
    wl_proxy* getDataDevice(wl_proxy* manager, wl_seat* seat) const;
    wl_proxy* createDataSource(wl_proxy* manager) const;
    static void destroyManager(wl_proxy* manager);
    static void setSelection(wl_proxy* device, wl_proxy* source);
    static void destroyDevice(wl_proxy* device);
    static void offer(wl_proxy* source, const char* mimeType);
    static void destroySource(wl_proxy* source);
    static void receive(wl_proxy* offer, const char* mimeType, int fd);
    static void destroyOffer(wl_proxy* offer);

    /// The events of each object, in the protocols' order; `data` is the listener's own.
    struct DeviceEvents {
        void (*dataOffer)(void* data, wl_proxy* device, wl_proxy* offer);  // a new offer, its own
        void (*selection)(void* data, wl_proxy* device, wl_proxy* offer);  // may be null
        void (*finished)(void* data, wl_proxy* device);
        void (*primarySelection)(void* data, wl_proxy* device, wl_proxy* offer);  // may be null
    };
    struct SourceEvents {
        void (*send)(void* data, wl_proxy* source, const char* mimeType, std::int32_t fd);
        void (*cancelled)(void* data, wl_proxy* source);
    };
    struct OfferEvents {
        void (*offer)(void* data, wl_proxy* offer, const char* mimeType);
    };
    static void listen(wl_proxy* device, const DeviceEvents& events, void* data);
    static void listen(wl_proxy* source, const SourceEvents& events, void* data);
    static void listen(wl_proxy* offer, const OfferEvents& events, void* data);

    const wl_interface& managerInterface;
    const wl_interface& deviceInterface;
    const wl_interface& sourceInterface;
    const wl_interface& offerInterface;
};

}  // namespace qor::platform
