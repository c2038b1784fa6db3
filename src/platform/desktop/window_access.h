#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace qor::platform {

/// Another application's windows as the accessibility API shows them: the window list with
/// titles ("AXWindows", "AXTitle"), the focused and main window, and raising one ("AXRaise"
/// plus "AXMain"). Every read fails while the process is not trusted.
/// Queue: any (implementations are thread-safe); calls are made from the calling thread.
class WindowAccess {
public:
    virtual ~WindowAccess() = default;

    /// The titles of the application's windows, front to back; nullopt when the list cannot be
    /// read (not trusted, no such process). A window without a title gives "".
    virtual std::optional<std::vector<std::string>> windowTitles(int pid) = 0;
    /// The title of the focused window ("AXFocusedWindow"), or nullopt when there is none or
    /// it cannot be read.
    virtual std::optional<std::string> focusedWindowTitle(int pid) = 0;
    /// The title of the main window ("AXMainWindow"), or nullopt.
    virtual std::optional<std::string> mainWindowTitle(int pid) = 0;
    /// Raises the window at `index` of `windowTitles` and makes it the main window; false when
    /// it cannot.
    virtual bool raiseWindow(int pid, std::size_t index) = 0;
};

}  // namespace qor::platform
