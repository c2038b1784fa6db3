#pragma once

namespace qor::platform {

/// Whether this process is trusted to control the computer (synthetic events, other
/// applications' elements).
/// Queue: any (implementations are thread-safe).
class Accessibility {
public:
    /// Where the user grants trust: in the desktop's settings, or in a dialog the desktop shows
    /// whenever it is asked (a desktop portal's consent), which a prompt asks for again.
    enum class TrustGrant { settings, consentDialog };

    virtual ~Accessibility() = default;

    virtual bool isProcessTrusted() const = 0;
    /// Same answer; with `prompt` an untrusted process also asks the user to grant trust.
    virtual bool isProcessTrustedWithPrompt(bool prompt) = 0;
    virtual TrustGrant trustGrant() const { return TrustGrant::settings; }
};

}  // namespace qor::platform
