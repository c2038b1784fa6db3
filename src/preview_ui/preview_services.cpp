#include "preview_ui/preview_services.h"

#include "platform/speech/pocketsphinx_transcriber.h"
#include "preview/live_preview.h"
#include "preview_ui/preview_overlay.h"
#include "preview_ui/qt_glass.h"
#include "preview_ui/qt_screen_list.h"

namespace qor {

std::unique_ptr<PreviewOverlay> PreviewServices::makeOverlay() {
    QtScreenList::installShared();
    return std::make_unique<PreviewOverlay>(QtGlass::registry());
}

std::shared_ptr<PreviewSink> PreviewServices::makeLivePreview(bool enabled, const PreviewDisplayConfig& display) {
    // The words of a take that does not stream (the cloud engine's) come from the system's
    // transcriber: installed here, at start, when its model is there.
    platform::installPocketSphinxIfAvailable();
    return LivePreview::create(enabled, display, makeOverlay());
}

}  // namespace qor
