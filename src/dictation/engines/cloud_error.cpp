/*
 * Turns a cloud failure into a sentence in the interface language; only the HTTP kind puts its
 * status into the text.
 */
#include "dictation/engines/cloud_error.h"

#include "settings/ui_strings.h"

namespace qor {

std::string CloudError::errorDescription() const {
    switch (kind) {
    case Kind::invalidURL: return UIStrings::t(LKey::errServerURLBad);
    case Kind::http: return UIStrings::t(LKey::errHTTPFmt, status);
    case Kind::noKey: return UIStrings::t(LKey::errNoKey);
    case Kind::unauthorized: return UIStrings::t(LKey::errUnauthorized);
    case Kind::emptyResponse: return UIStrings::t(LKey::errEmptyResponse);
    case Kind::webPage: return UIStrings::t(LKey::errCloudWebPage);
    }
    // Reached only by a value outside the enum, since each kind returns above.
    return {};
}

}  // namespace qor
