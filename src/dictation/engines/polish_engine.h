#pragma once

#include "dictation/engines/polish_preset.h"

#include <string>

namespace qor {

/// One chat-model rewrite of a final dictation text. The polish never costs the user the
/// dictation: every problem (no key, bad URL, time-out, HTTP error, unreadable reply) gives the
/// text back unchanged, with one log line saying why. The polish key is sent when one is
/// stored; failing it, the cloud key, but only to a polish server on the cloud server's host.
/// Queue: any; `polish` blocks its caller for at most `timeout` + 2 s.
struct PolishEngine {
    std::string baseURL;       // settings `polishBaseURL`
    std::string model;         // settings `polishModel`
    PolishPreset preset = PolishPreset::grammar;
    std::string customPrompt;  // settings `polishCustomPrompt`
    double timeout = 10.0;     // seconds, request and session
    std::string cloudBaseURL;  // settings `cloudBaseURL`: the only host the cloud key may go to

    /// The polished text, or `text` unchanged.
    std::string polish(const std::string& text) const;
};

}  // namespace qor
