#include "platform/desktop/wayland_data_control.h"

#include <iterator>

#include <wayland-client.h>

#include "ext-data-control-v1-client.h"
#include "wlr-data-control-unstable-v1-client.h"

namespace qor::platform {

namespace {

// Both protocols number their requests alike, and their events too: one opcode and one listener
// layout serve either. The glue generated from each description must agree.
constexpr std::uint32_t kCreateDataSource = EXT_DATA_CONTROL_MANAGER_V1_CREATE_DATA_SOURCE;
constexpr std::uint32_t kGetDataDevice = EXT_DATA_CONTROL_MANAGER_V1_GET_DATA_DEVICE;
constexpr std::uint32_t kManagerDestroy = EXT_DATA_CONTROL_MANAGER_V1_DESTROY;
constexpr std::uint32_t kSetSelection = EXT_DATA_CONTROL_DEVICE_V1_SET_SELECTION;
constexpr std::uint32_t kDeviceDestroy = EXT_DATA_CONTROL_DEVICE_V1_DESTROY;
constexpr std::uint32_t kOffer = EXT_DATA_CONTROL_SOURCE_V1_OFFER;
constexpr std::uint32_t kSourceDestroy = EXT_DATA_CONTROL_SOURCE_V1_DESTROY;
constexpr std::uint32_t kReceive = EXT_DATA_CONTROL_OFFER_V1_RECEIVE;
constexpr std::uint32_t kOfferDestroy = EXT_DATA_CONTROL_OFFER_V1_DESTROY;
static_assert(kCreateDataSource == ZWLR_DATA_CONTROL_MANAGER_V1_CREATE_DATA_SOURCE &&
              kGetDataDevice == ZWLR_DATA_CONTROL_MANAGER_V1_GET_DATA_DEVICE &&
              kManagerDestroy == ZWLR_DATA_CONTROL_MANAGER_V1_DESTROY &&
              kSetSelection == ZWLR_DATA_CONTROL_DEVICE_V1_SET_SELECTION &&
              kDeviceDestroy == ZWLR_DATA_CONTROL_DEVICE_V1_DESTROY && kOffer == ZWLR_DATA_CONTROL_SOURCE_V1_OFFER &&
              kSourceDestroy == ZWLR_DATA_CONTROL_SOURCE_V1_DESTROY && kReceive == ZWLR_DATA_CONTROL_OFFER_V1_RECEIVE &&
              kOfferDestroy == ZWLR_DATA_CONTROL_OFFER_V1_DESTROY);
static_assert(sizeof(WaylandDataControl::DeviceEvents) == sizeof(ext_data_control_device_v1_listener) &&
              sizeof(WaylandDataControl::DeviceEvents) == sizeof(zwlr_data_control_device_v1_listener) &&
              sizeof(WaylandDataControl::SourceEvents) == sizeof(ext_data_control_source_v1_listener) &&
              sizeof(WaylandDataControl::SourceEvents) == sizeof(zwlr_data_control_source_v1_listener) &&
              sizeof(WaylandDataControl::OfferEvents) == sizeof(ext_data_control_offer_v1_listener) &&
              sizeof(WaylandDataControl::OfferEvents) == sizeof(zwlr_data_control_offer_v1_listener));

// In the order they are preferred: the standard protocol is the one compositors keep up; a
// compositor that offers both has wlroots' only for older clients.
const WaylandDataControl kProtocols[] = {
    {ext_data_control_manager_v1_interface, ext_data_control_device_v1_interface,
     ext_data_control_source_v1_interface, ext_data_control_offer_v1_interface},
    {zwlr_data_control_manager_v1_interface, zwlr_data_control_device_v1_interface,
     zwlr_data_control_source_v1_interface, zwlr_data_control_offer_v1_interface},
};

template <class Events>
void addListener(wl_proxy* object, const Events& events, void* data) {
    // libwayland calls a listener's entries by the event's signature, whatever their C type.
    wl_proxy_add_listener(object, reinterpret_cast<void (**)(void)>(const_cast<Events*>(&events)), data);
}

void destroyWith(wl_proxy* object, std::uint32_t opcode) {
    wl_proxy_marshal_flags(object, opcode, nullptr, wl_proxy_get_version(object), WL_MARSHAL_FLAG_DESTROY);
}

}  // namespace

const WaylandDataControl* WaylandDataControl::forGlobal(std::string_view interface) {
    for (const WaylandDataControl& protocol : kProtocols)
        if (protocol.managerName() == interface) return &protocol;
    return nullptr;
}

bool WaylandDataControl::isPreferredTo(const WaylandDataControl& other) const {
    return std::distance(std::begin(kProtocols), this) < std::distance(std::begin(kProtocols), &other);
}

std::string_view WaylandDataControl::managerName() const { return managerInterface.name; }

wl_proxy* WaylandDataControl::bindManager(wl_registry* registry, std::uint32_t name) const {
    return static_cast<wl_proxy*>(wl_registry_bind(registry, name, &managerInterface, 1));
}

wl_proxy* WaylandDataControl::getDataDevice(wl_proxy* manager, wl_seat* seat) const {
    return wl_proxy_marshal_flags(manager, kGetDataDevice, &deviceInterface, wl_proxy_get_version(manager), 0, nullptr,
                                  seat);
}

wl_proxy* WaylandDataControl::createDataSource(wl_proxy* manager) const {
    return wl_proxy_marshal_flags(manager, kCreateDataSource, &sourceInterface, wl_proxy_get_version(manager), 0,
                                  nullptr);
}

void WaylandDataControl::destroyManager(wl_proxy* manager) { destroyWith(manager, kManagerDestroy); }

void WaylandDataControl::setSelection(wl_proxy* device, wl_proxy* source) {
    wl_proxy_marshal_flags(device, kSetSelection, nullptr, wl_proxy_get_version(device), 0, source);
}

void WaylandDataControl::destroyDevice(wl_proxy* device) { destroyWith(device, kDeviceDestroy); }

void WaylandDataControl::offer(wl_proxy* source, const char* mimeType) {
    wl_proxy_marshal_flags(source, kOffer, nullptr, wl_proxy_get_version(source), 0, mimeType);
}

void WaylandDataControl::destroySource(wl_proxy* source) { destroyWith(source, kSourceDestroy); }

void WaylandDataControl::receive(wl_proxy* offer, const char* mimeType, int fd) {
    wl_proxy_marshal_flags(offer, kReceive, nullptr, wl_proxy_get_version(offer), 0, mimeType, fd);
}

void WaylandDataControl::destroyOffer(wl_proxy* offer) { destroyWith(offer, kOfferDestroy); }

void WaylandDataControl::listen(wl_proxy* device, const DeviceEvents& events, void* data) {
    addListener(device, events, data);
}
void WaylandDataControl::listen(wl_proxy* source, const SourceEvents& events, void* data) {
    addListener(source, events, data);
}
void WaylandDataControl::listen(wl_proxy* offer, const OfferEvents& events, void* data) {
    addListener(offer, events, data);
}

}  // namespace qor::platform
