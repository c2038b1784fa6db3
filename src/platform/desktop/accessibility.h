#pragma once

namespace qor::platform {

/// Whether this process is trusted to control the computer (synthetic events, other
/// applications' elements).
/// Queue: any (implementations are thread-safe).
class Accessibility {
public:
    virtual ~Accessibility() = default;

    virtual bool isProcessTrusted() const = 0;
    /// Same answer; with `prompt` an untrusted process also asks the user to grant trust.
    virtual bool isProcessTrustedWithPrompt(bool prompt) = 0;
};

}  // namespace qor::platform
