#include "platform/desktop/x11_screenshot.h"

#include "platform/image/png_writer.h"
#include "platform/log/log_sink.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace qor::platform {

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

DisplayHandle openDisplay(const std::string& name) {
    DisplayHandle display(XOpenDisplay(name.empty() ? nullptr : name.c_str()));
    if (!display) log("스크린샷 실패: X 서버에 연결할 수 없음");
    return display;
}

// The channel of a pixel under `mask`, scaled to eight bits.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1UL)) ++shift;
    const unsigned long bits = mask >> shift;
    const unsigned long value = (pixel & mask) >> shift;
    return static_cast<std::uint8_t>(bits == 0xFF ? value : value * 255 / bits);
}

ScreenshotOutcome save(Display* display, int x, int y, int width, int height, const std::filesystem::path& file) {
    const Window root = DefaultRootWindow(display);
    XImage* grabbed = XGetImage(display, root, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                AllPlanes, ZPixmap);
    if (!grabbed) {
        log("스크린샷 실패: 화면을 읽을 수 없음");
        return ScreenshotOutcome::failed;
    }
    RGBImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    std::size_t at = 0;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(grabbed, column, row);
            image.pixels[at++] = channel(pixel, grabbed->red_mask);
            image.pixels[at++] = channel(pixel, grabbed->green_mask);
            image.pixels[at++] = channel(pixel, grabbed->blue_mask);
        }
    }
    XDestroyImage(grabbed);
    return writePNG(image, file) ? ScreenshotOutcome::saved : ScreenshotOutcome::failed;
}

}  // namespace

ScreenshotOutcome X11Screenshot::captureScreen(const std::filesystem::path& file) const {
    const DisplayHandle display = openDisplay(displayName);
    if (!display) return ScreenshotOutcome::failed;
    const int screen = DefaultScreen(display.get());
    return save(display.get(), 0, 0, DisplayWidth(display.get(), screen), DisplayHeight(display.get(), screen), file);
}

ScreenshotOutcome X11Screenshot::captureRegion(const std::filesystem::path& file) const {
    const DisplayHandle display = openDisplay(displayName);
    if (!display) return ScreenshotOutcome::failed;
    Display* d = display.get();
    const Window root = DefaultRootWindow(d);
    const Cursor cross = XCreateFontCursor(d, XC_crosshair);
    // The pick owns the pointer and the keyboard until it ends, so the drag and Escape come
    // to us and not to the application under the pointer.
    // Another client may hold the pointer for a moment (a menu closing as the command was
    // spoken): the grab is tried again for up to a second before the pick gives up.
    const auto grabUntil = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    int pointer = AlreadyGrabbed;
    int keyboard = AlreadyGrabbed;
    // The keyboard first: once the pointer is held, Escape already comes to the pick.
    while (true) {
        if (keyboard != GrabSuccess) keyboard = XGrabKeyboard(d, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        if (keyboard == GrabSuccess && pointer != GrabSuccess) {
            pointer = XGrabPointer(d, root, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                   GrabModeAsync, GrabModeAsync, None, cross, CurrentTime);
        }
        if ((pointer == GrabSuccess && keyboard == GrabSuccess) || std::chrono::steady_clock::now() >= grabUntil) break;
        (void)::poll(nullptr, 0, 20);
    }
    const auto release = [&] {
        XUngrabPointer(d, CurrentTime);
        XUngrabKeyboard(d, CurrentTime);
        XFreeCursor(d, cross);
        XSync(d, False);
    };
    if (pointer != GrabSuccess || keyboard != GrabSuccess) {
        release();
        log("스크린샷 실패: 포인터를 잡을 수 없음");
        return ScreenshotOutcome::failed;
    }
    XSync(d, False);

    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long long>(pickTimeoutSec * 1000));
    bool pressed = false;
    int startX = 0, startY = 0;
    while (true) {
        while (XPending(d) > 0) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type == KeyPress && XLookupKeysym(&event.xkey, 0) == XK_Escape) {
                release();
                return ScreenshotOutcome::cancelled;
            }
            if (event.type == ButtonPress && event.xbutton.button == Button3) {
                release();
                return ScreenshotOutcome::cancelled;
            }
            if (event.type == ButtonPress && event.xbutton.button == Button1) {
                pressed = true;
                startX = event.xbutton.x_root;
                startY = event.xbutton.y_root;
            }
            if (event.type == ButtonRelease && event.xbutton.button == Button1 && pressed) {
                const int endX = event.xbutton.x_root;
                const int endY = event.xbutton.y_root;
                release();
                const int screen = DefaultScreen(d);
                const int left = std::clamp(std::min(startX, endX), 0, DisplayWidth(d, screen));
                const int top = std::clamp(std::min(startY, endY), 0, DisplayHeight(d, screen));
                const int right = std::clamp(std::max(startX, endX), 0, DisplayWidth(d, screen));
                const int bottom = std::clamp(std::max(startY, endY), 0, DisplayHeight(d, screen));
                // A click without a drag picks nothing.
                if (right - left < 1 || bottom - top < 1) return ScreenshotOutcome::cancelled;
                return save(d, left, top, right - left, bottom - top, file);
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            release();
            log("스크린샷 취소: 영역 선택 시간 초과");
            return ScreenshotOutcome::cancelled;
        }
        pollfd wait{ConnectionNumber(d), POLLIN, 0};
        (void)::poll(&wait, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    }
}

}  // namespace qor::platform
