#pragma once

#include <glib.h>

#include <string>

namespace qor::platform {

/// The text of a GLib error for a log line, clearing the error.
inline std::string takeErrorMessage(GError*& error) {
    std::string text = error && error->message ? error->message : "unknown error";
    g_clear_error(&error);
    return text;
}

}  // namespace qor::platform
