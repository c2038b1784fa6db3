#include "platform/desktop/session_bus.h"

#include "platform/process/process_runner.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace qor::platform::SessionBus {

bool mayAnswer() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        struct stat found {};
        if (::stat((std::string(runtime) + "/bus").c_str(), &found) == 0 && S_ISSOCK(found.st_mode)) return true;
    }
    // D-Bus runs its own copy first, then looks along PATH.
    return !findExecutable("/usr/bin/dbus-launch").empty() || !findExecutable("dbus-launch").empty();
}

}  // namespace qor::platform::SessionBus
