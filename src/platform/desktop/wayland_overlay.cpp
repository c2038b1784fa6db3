#include "platform/desktop/wayland_overlay.h"

#include "wlr-layer-shell-unstable-v1-client.h"

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace qor::platform {

namespace {

/// One shared-memory picture the compositor may still be reading until it releases it.
struct Buffer {
    wl_buffer* buffer = nullptr;
    void* data = MAP_FAILED;
    std::size_t bytes = 0;
    int width = 0;
    int height = 0;
    bool busy = false;
};

}  // namespace

struct WaylandOverlay::Impl {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    std::uint32_t layerShellVersion = 0;

    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    bool configured = false;
    bool closed = false;
    std::optional<std::pair<int, int>> size;
    std::vector<std::unique_ptr<Buffer>> buffers;

    ~Impl() {
        destroySurface();
        for (auto& b : buffers) release(*b);
        if (layerShell) {
            if (layerShellVersion >= 3) zwlr_layer_shell_v1_destroy(layerShell);
            else wl_proxy_destroy(reinterpret_cast<wl_proxy*>(layerShell));
        }
        if (shm) wl_shm_destroy(shm);
        if (compositor) wl_compositor_destroy(compositor);
        if (registry) wl_registry_destroy(registry);
        if (display) wl_display_disconnect(display);
    }

    static void release(Buffer& b) {
        if (b.buffer) wl_buffer_destroy(b.buffer);
        if (b.data != MAP_FAILED) ::munmap(b.data, b.bytes);
        b.buffer = nullptr;
        b.data = MAP_FAILED;
    }

    void destroySurface() {
        if (layer) zwlr_layer_surface_v1_destroy(layer);
        if (surface) wl_surface_destroy(surface);
        layer = nullptr;
        surface = nullptr;
        configured = false;
        closed = false;
        size.reset();
    }

    /// Reads and handles whatever the compositor sent, without waiting; false once the
    /// connection is broken.
    bool pump() {
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0) return false;
        }
        wl_display_flush(display);
        pollfd p{wl_display_get_fd(display), POLLIN, 0};
        if (::poll(&p, 1, 0) > 0) {
            if (wl_display_read_events(display) < 0) return false;
        } else {
            wl_display_cancel_read(display);
        }
        return wl_display_dispatch_pending(display) >= 0;
    }

    /// A free buffer of this size, made when none is: the compositor keeps reading a busy one.
    Buffer* bufferFor(int width, int height) {
        for (auto& b : buffers)
            if (!b->busy && b->width == width && b->height == height) return b.get();
        // Free ones of another size go; two busy ones at most are kept besides the new one.
        buffers.erase(std::remove_if(buffers.begin(), buffers.end(),
                                     [&](const std::unique_ptr<Buffer>& b) {
                                         if (b->busy) return false;
                                         release(*b);
                                         return true;
                                     }),
                      buffers.end());
        const int stride = width * 4;
        auto made = std::make_unique<Buffer>();
        made->bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
        const int fd = ::memfd_create("qor-overlay", MFD_CLOEXEC);
        if (fd < 0) return nullptr;
        if (::ftruncate(fd, static_cast<off_t>(made->bytes)) != 0) {
            ::close(fd);
            return nullptr;
        }
        made->data = ::mmap(nullptr, made->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (made->data == MAP_FAILED) {
            ::close(fd);
            return nullptr;
        }
        wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(made->bytes));
        made->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_ARGB8888);
        wl_shm_pool_destroy(pool);
        ::close(fd);
        made->width = width;
        made->height = height;
        static const wl_buffer_listener listener = {
            [](void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; },
        };
        wl_buffer_add_listener(made->buffer, &listener, made.get());
        buffers.push_back(std::move(made));
        return buffers.back().get();
    }

    bool makeSurface() {
        surface = wl_compositor_create_surface(compositor);
        // The pointer passes through to the windows beneath.
        wl_region* none = wl_compositor_create_region(compositor);
        wl_surface_set_input_region(surface, none);
        wl_region_destroy(none);
        layer = zwlr_layer_shell_v1_get_layer_surface(layerShell, surface, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY,
                                                      "velmora-qor");
        static const zwlr_layer_surface_v1_listener listener = {
            [](void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width, std::uint32_t height) {
                auto* self = static_cast<Impl*>(data);
                zwlr_layer_surface_v1_ack_configure(layer, serial);
                self->configured = true;
                self->size = std::make_pair(static_cast<int>(width), static_cast<int>(height));
            },
            [](void* data, zwlr_layer_surface_v1*) { static_cast<Impl*>(data)->closed = true; },
        };
        zwlr_layer_surface_v1_add_listener(layer, &listener, this);
        zwlr_layer_surface_v1_set_anchor(layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
        // Placed from the output's own edge, whatever panels keep room for themselves.
        zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
        return true;
    }
};

std::unique_ptr<WaylandOverlay> WaylandOverlay::open(const char* socket, std::string* why) {
    auto impl = std::make_unique<Impl>();
    impl->display = wl_display_connect(socket);
    if (!impl->display) {
        if (why) *why = "컴포지터에 연결할 수 없음";
        return nullptr;
    }
    impl->registry = wl_display_get_registry(impl->display);
    static const wl_registry_listener listener = {
        [](void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
            auto* self = static_cast<Impl*>(data);
            const std::string_view id(interface);
            if (id == wl_compositor_interface.name && !self->compositor) {
                self->compositor = static_cast<wl_compositor*>(
                    wl_registry_bind(registry, name, &wl_compositor_interface, std::min<std::uint32_t>(version, 4)));
            } else if (id == wl_shm_interface.name && !self->shm) {
                self->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
            } else if (id == zwlr_layer_shell_v1_interface.name && !self->layerShell) {
                self->layerShellVersion = std::min<std::uint32_t>(version, 4);
                self->layerShell = static_cast<zwlr_layer_shell_v1*>(
                    wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, self->layerShellVersion));
            }
        },
        [](void*, wl_registry*, std::uint32_t) {},
    };
    wl_registry_add_listener(impl->registry, &listener, impl.get());
    if (wl_display_roundtrip(impl->display) < 0 || !impl->compositor || !impl->shm || !impl->layerShell) {
        if (why) *why = "레이어 셸 없음 (zwlr_layer_shell_v1)";
        return nullptr;
    }
    return std::unique_ptr<WaylandOverlay>(new WaylandOverlay(std::move(impl)));
}

WaylandOverlay::WaylandOverlay(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}

WaylandOverlay::~WaylandOverlay() = default;

bool WaylandOverlay::show(const std::uint8_t* pixels, int width, int height, int stride, int x, int y) {
    Impl& i = *impl;
    if (!pixels || width <= 0 || height <= 0 || stride < width * 4) return false;
    if (!i.pump()) return false;
    if (i.closed) i.destroySurface();  // the compositor took it away (its output went): a new one
    const bool fresh = !i.surface;
    if (fresh) i.makeSurface();
    zwlr_layer_surface_v1_set_size(i.layer, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    zwlr_layer_surface_v1_set_margin(i.layer, std::max(y, 0), 0, 0, std::max(x, 0));
    if (fresh) {
        // The first buffer may come only after the compositor's first configure, which answers
        // this commit; a compositor that does not send it within a few round trips never will.
        wl_surface_commit(i.surface);
        for (int trip = 0; trip < 5 && !i.configured && !i.closed; ++trip) {
            if (wl_display_roundtrip(i.display) < 0) return false;
        }
        if (!i.configured || i.closed) {
            i.destroySurface();
            return false;
        }
    }
    Buffer* b = i.bufferFor(width, height);
    if (!b) return false;
    for (int row = 0; row < height; ++row)
        std::memcpy(static_cast<std::uint8_t*>(b->data) + static_cast<std::size_t>(row) * width * 4,
                    pixels + static_cast<std::size_t>(row) * stride, static_cast<std::size_t>(width) * 4);
    b->busy = true;
    wl_surface_attach(i.surface, b->buffer, 0, 0);
    wl_surface_damage_buffer(i.surface, 0, 0, width, height);
    wl_surface_commit(i.surface);
    return wl_display_flush(i.display) >= 0 || errno == EAGAIN;
}

void WaylandOverlay::hide() {
    Impl& i = *impl;
    if (!i.surface) return;
    i.destroySurface();
    wl_display_flush(i.display);
    i.pump();
}

bool WaylandOverlay::shown() const { return impl->surface && impl->configured && !impl->closed; }

std::optional<std::pair<int, int>> WaylandOverlay::configuredSize() const {
    impl->pump();
    return impl->size;
}

}  // namespace qor::platform
