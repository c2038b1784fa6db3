#pragma once

namespace qor::ui {

/// The process-wide GL context the card pages share with the web engine.
///
/// Linking the web engine makes the Qt application create that context while it starts, which
/// loads the GL driver (with a software rasteriser, some 50 MB of it resident) into a process
/// that may show no card all day; every page it holds makes each of its wake-ups dearer, the
/// capture's sixteen a second among them. `deferSharedGlContext` puts the shared context in
/// place uncreated, so the engine leaves it alone, and `createSharedGlContext` makes it real
/// when the first card page is built.
///
/// Called before the QApplication is constructed; later calls do nothing.
void deferSharedGlContext();
/// Creates the deferred shared context if nothing has yet; before any web view or profile is
/// made, on the main thread. Without a deferred context (another application object, or GL
/// already up) it does nothing. A context the driver refuses leaves the pages on the engine's
/// software path, as an eager one would have.
void createSharedGlContext();

}  // namespace qor::ui
