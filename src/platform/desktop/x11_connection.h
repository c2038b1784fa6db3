#pragma once

namespace qor::platform {

/// Readies Xlib for connections used from several threads (once per process) and, for our
/// connections that do not go through the X11 desktop, installs the handlers that keep a failed
/// request or a lost server from ending the process (each connection then marks itself lost
/// through its own exit handler): windows come and go between a notice and a look at them, so
/// a missing window or drawable is expected and not logged. False when Xlib cannot run
/// threaded.
bool prepareXlib();

}  // namespace qor::platform
