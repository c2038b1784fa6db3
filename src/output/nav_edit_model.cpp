#include "output/nav_edit_model.h"

#include "platform/text/text.h"

namespace qor::NavEditModel {

NavEditDraft normalize(NavEditDraft draft) {
    namespace Text = platform::Text;
    draft.name = Text::trim(draft.name);
    draft.bundleID = Text::trim(draft.bundleID);
    draft.param = Text::trim(draft.param);
    if (draft.tmuxWindow) draft.tmuxWindow = Text::trim(*draft.tmuxWindow);
    if (draft.kind != "app" && draft.kind != "windowTitle" && draft.kind != "itermTab") draft.kind = "app";
    if (draft.kind == "itermTab") {
        if (draft.bundleID.empty()) draft.bundleID = kItermBundleID;
        if (draft.tmuxWindow && draft.tmuxWindow->empty()) draft.tmuxWindow.reset();
    } else if (draft.kind == "windowTitle") {
        draft.tmuxWindow.reset();
    } else {
        draft.param.clear();
        draft.tmuxWindow.reset();
    }
    return draft;
}

std::optional<NavTarget> makeTarget(const NavEditDraft& input) {
    const NavEditDraft draft = normalize(input);
    if (draft.name.empty() || draft.bundleID.empty()) return std::nullopt;
    NavTarget target;
    target.name = draft.name;
    target.kind = draft.kind;
    target.bundleID = draft.bundleID;
    target.param = draft.param;
    target.tmuxWindow = draft.tmuxWindow;
    return target;
}

}  // namespace qor::NavEditModel
