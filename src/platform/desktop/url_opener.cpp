/*
 * Checks an address's form, then routes it by scheme: settings addresses start a panel directly,
 * while web and mail addresses go to xdg-open on a background queue. Callers reach an opener
 * through current(), which prefers the installed one over a lazily built default. The recording
 * variant applies the same form check but no scheme filter.
 */
#include "platform/desktop/url_opener.h"

#include "platform/desktop/settings_panels.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/log/log_sink.h"
#include "platform/process/process_runner.h"

#include <atomic>

namespace qor::platform {

namespace {

std::atomic<URLOpener*> installedOpener{nullptr};

bool isSchemeChar(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first) return letter;
    return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool hasScheme(std::string_view url, std::string_view scheme) {
    return url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme;
}

}  // namespace

bool URLOpener::isValidAddress(std::string_view url) {
    const auto colon = url.find(':');
    // A bare "mailto:" has its colon at 6 and size 7, so 6 + 1 >= 7 refuses it.
    if (colon == std::string_view::npos || colon == 0 || colon + 1 >= url.size()) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        if (!isSchemeChar(url[i], i == 0)) return false;
    }
    for (const char c : url) {
        // Where char is signed, UTF-8 bytes such as 0xC3 would be negative without this cast and
        // be refused as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) return false;
    }
    return true;
}

URLOpener& URLOpener::current() {
    if (URLOpener* opener = installedOpener.load()) return *opener;
    // Never deleted, so the returned reference stays valid even while other statics are destroyed
    // at exit.
    static XdgURLOpener* const fallback = new XdgURLOpener();
    return *fallback;
}

void URLOpener::install(URLOpener* opener) { installedOpener.store(opener); }

bool XdgURLOpener::open(const std::string& url) {
    if (!isValidAddress(url)) return false;
    if (isSystemSettingsAddress(url)) {
        // Started here rather than on a queue, so the answer says whether the panel opened.
        const auto panel = desktopSettingsPanel(url);
        if (!panel) {
            log("설정 패널 없음: " + url);
            return false;
        }
        return ProcessRunner::shared().spawnDetached(*panel);
    }
    if (!hasScheme(url, "https:") && !hasScheme(url, "http:") && !hasScheme(url, "mailto:")) return false;
    // The lambda copies url because it can run after this call has returned; the true below means
    // queued, not opened.
    DispatchQueue::global(QoS::utility).async([url] {
        ProcessRequest request;
        request.executable = "xdg-open";
        request.arguments = {url};
        request.timeoutSec = 30.0;
        (void)ProcessRunner::shared().run(request);  // the runner logs a missing program
    });
    return true;
}

bool RecordingURLOpener::open(const std::string& url) {
    if (!isValidAddress(url)) return false;
    std::lock_guard guard(lock);
    urls.push_back(url);
    return true;
}

std::vector<std::string> RecordingURLOpener::opened() const {
    std::lock_guard guard(lock);
    return urls;
}

}  // namespace qor::platform
