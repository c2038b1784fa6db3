#pragma once

#include <string>

namespace qor {

/// Why a server's model list could not be had.
/// Queue: a plain value.
struct ModelCatalogError {
    enum class Kind { http, noKey, invalidURL, unauthorized, badResponse, network };

    Kind kind = Kind::network;
    int status = 0;  // http only

    static ModelCatalogError http(int status) { return {Kind::http, status}; }
    static ModelCatalogError of(Kind kind) { return {kind, 0}; }

    /// The text the settings window shows (loadModelsHTTPFmt, errNoKey, errServerURLBad,
    /// errUnauthorized, errEmptyResponse, loadModelsNetwork), in the interface language.
    std::string reason() const;
    std::string errorDescription() const { return reason(); }

    bool operator==(const ModelCatalogError&) const = default;
};

}  // namespace qor
