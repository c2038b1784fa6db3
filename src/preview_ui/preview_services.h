#pragma once

#include <memory>

namespace qor {

class PreviewSink;
struct PreviewDisplayConfig;

/// The application's live preview: the controller with the floating overlay window, for the
/// coordinator's services. Installs the Qt screen list on first use.
/// Queue: main (the coordinator is made there).
namespace PreviewServices {
std::shared_ptr<PreviewSink> makeLivePreview(bool enabled, const PreviewDisplayConfig& display);
}  // namespace PreviewServices

}  // namespace qor
