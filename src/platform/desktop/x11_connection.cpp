#include "platform/desktop/x11_connection.h"

#include "platform/log/log_sink.h"

#include <fmt/format.h>

#include <X11/Xlib.h>

namespace qor::platform {

bool prepareXlib() {
    static const bool ready = [] {
        if (XInitThreads() == 0) return false;
        // Xlib's own handler ends the process; each connection marks itself lost instead.
        XSetIOErrorHandler([](Display*) -> int {
            log("X11 디스플레이 연결 끊김");
            return 0;
        });
        XSetErrorHandler([](Display*, XErrorEvent* e) -> int {
            if (e->error_code == BadWindow || e->error_code == BadDrawable) return 0;
            log(fmt::format("X11 요청 오류(코드 {}, 요청 {})", e->error_code, e->request_code));
            return 0;
        });
        return true;
    }();
    return ready;
}

}  // namespace qor::platform
