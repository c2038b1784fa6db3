/*
 * Turns the cause of a failed model list request into a text from the interface strings; the HTTP
 * case alone also formats its status number into the text.
 */
#include "dictation/engines/model_catalog_error.h"

#include "settings/ui_strings.h"

namespace qor {

std::string ModelCatalogError::reason() const {
    switch (kind) {
    case Kind::http: return UIStrings::t(LKey::loadModelsHTTPFmt, status);
    case Kind::noKey: return UIStrings::t(LKey::errNoKey);
    case Kind::invalidURL: return UIStrings::t(LKey::errServerURLBad);
    case Kind::unauthorized: return UIStrings::t(LKey::errUnauthorized);
    case Kind::badResponse: return UIStrings::t(LKey::errEmptyResponse);
    case Kind::network: return UIStrings::t(LKey::loadModelsNetwork);
    }
    // Reached only when kind holds a value outside the enumeration.
    return {};
}

}  // namespace qor
