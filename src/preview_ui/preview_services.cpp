#include "preview_ui/preview_services.h"

#include "preview/live_preview.h"
#include "preview_ui/preview_overlay.h"
#include "preview_ui/qt_screen_list.h"

namespace qor {

std::shared_ptr<PreviewSink> PreviewServices::makeLivePreview(bool enabled, const PreviewDisplayConfig& display) {
    QtScreenList::installShared();
    return LivePreview::create(enabled, display, std::make_unique<PreviewOverlay>());
}

}  // namespace qor
