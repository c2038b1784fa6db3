#pragma once

#include "support/test_platform.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qor::testing {

/// Whether the compositor offers wlroots' data-control manager beside the standard one.
enum class WlrootsDataControl {
    absent,
    /// announced before the standard one; a client that binds it is counted, and served nothing
    announcedFirst,
};

/// A compositor of the tests' own for the standard data-control protocol, which none of the
/// compositors installed here offers: a libwayland server in this process, on a socket in a
/// folder of its own, offering a seat (without input devices) and ext_data_control_manager_v1
/// (version 1) and nothing else. It keeps the seat's selection as a compositor does (sources
/// that are set, offers announced to every data device, the replaced source cancelled), and
/// stands in for the session's other clients: they copy, clear and paste through it.
/// Queue: any. The server runs on a thread of its own; every call is carried out there, and
/// waits for it.
class PrivateDataControlCompositor final {
public:
    explicit PrivateDataControlCompositor(WlrootsDataControl wlroots = WlrootsDataControl::absent);
    ~PrivateDataControlCompositor();
    PrivateDataControlCompositor(const PrivateDataControlCompositor&) = delete;
    PrivateDataControlCompositor& operator=(const PrivateDataControlCompositor&) = delete;

    bool running() const { return started; }
    const std::string& failure() const { return why; }
    /// The absolute path of its Wayland socket (a WAYLAND_DISPLAY value).
    const std::string& socket() const { return socketPath; }

    /// Another client copies `items` ((mime type, contents), offered in that order; contents
    /// of less than 64 KiB, written at once); the source that held the selection is cancelled.
    void copy(std::vector<std::pair<std::string, std::string>> items);
    /// Another client clears the selection; the source that held it is cancelled.
    void clear();
    /// The mime types of the selection now, in the order offered; empty when there is none.
    std::vector<std::string> selectionMimeTypes();
    /// Whether a source of a data-control client holds the selection.
    bool clientHoldsSelection();
    /// Another client pastes `mimeType`: what the selection's owner sent before it closed its
    /// end; nullopt when no selection offers that type or the owner sent nothing for 120 s.
    /// With `hangUpAfter`, the reader goes away once it has that many bytes.
    std::optional<std::string> paste(const std::string& mimeType, std::size_t hangUpAfter = kReadAll);
    /// Removes the data-control manager's global; the objects made through it stay until
    /// their clients destroy them.
    void removeDataControl();
    /// Ends every data device with "finished".
    void finishDevices();
    /// How many data-control objects (managers, devices, sources, offers) clients still hold.
    std::size_t dataControlObjects();
    /// How many times a client bound wlroots' manager.
    int wlrootsBinds();

    static constexpr std::size_t kReadAll = static_cast<std::size_t>(-1);

    struct State;

private:
    /// Runs `work` on the server's thread and waits until it has.
    void call(const std::function<void(State&)>& work);
    void serve();

    TempDir folder;
    std::string socketPath;
    std::string why;
    bool started = false;
    std::unique_ptr<State> state;
    std::mutex tasksLock;
    std::vector<std::function<void()>> tasks;  // guarded by tasksLock
    std::thread thread;
};

}  // namespace qor::testing
