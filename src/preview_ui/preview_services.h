#pragma once

#include <memory>

namespace qor {

class PreviewOverlay;
class PreviewSink;
struct PreviewDisplayConfig;

/// The application's live preview: the controller with the floating overlay window, for the
/// coordinator's services. Installs the Qt screen list and the system speech transcriber
/// (PocketSphinx, when its model is installed) on first use.
/// Queue: main (the coordinator is made there).
namespace PreviewServices {
/// The application's capsule window: Qt's screens, and the glass capsule drawn by Qt.
std::unique_ptr<PreviewOverlay> makeOverlay();
std::shared_ptr<PreviewSink> makeLivePreview(bool enabled, const PreviewDisplayConfig& display);
}  // namespace PreviewServices

}  // namespace qor
