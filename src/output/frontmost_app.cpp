#include "output/frontmost_app.h"

#include "platform/desktop/desktop.h"
#include "platform/desktop/workspace.h"
#include "platform/dispatch/dispatch_queue.h"

#include <atomic>

namespace qor {

namespace {

std::atomic<FrontmostApp*> installedTracker{nullptr};

std::optional<std::string> bundleIDOf(const std::optional<platform::RunningApplication>& app) {
    if (!app) return std::nullopt;
    return app->bundleID;
}

}  // namespace

FrontmostApp& FrontmostApp::shared() {
    if (FrontmostApp* tracker = installedTracker.load()) return *tracker;
    // Never destroyed on purpose: other threads may still ask while the process exits.
    static FrontmostApp* const instance = new FrontmostApp();
    return *instance;
}

void FrontmostApp::install(FrontmostApp* tracker) { installedTracker.store(tracker); }

FrontmostApp::FrontmostApp(platform::Workspace* workspace) : workspace(workspace) {}

FrontmostApp::~FrontmostApp() {
    if (started && workspace) workspace->removeActivationObserver(observerId);
}

void FrontmostApp::start() {
    if (started) return;
    started = true;
    if (!workspace) workspace = &platform::Desktop::current().workspace();
    setBundleID(bundleIDOf(workspace->frontmostApplication()));
    observerId = workspace->addActivationObserver(
        [this, alive = std::weak_ptr<int>(lifetime)](const std::optional<platform::RunningApplication>& app) {
            if (alive.expired()) return;
            appActivated(app);
        });
}

std::optional<std::string> FrontmostApp::bundleID() const {
    std::lock_guard guard(lock);
    return cachedBundleID;
}

void FrontmostApp::setBundleID(std::optional<std::string> value) {
    std::lock_guard guard(lock);
    cachedBundleID = std::move(value);
}

void FrontmostApp::appActivated(const std::optional<platform::RunningApplication>& app) {
    std::optional<std::string> value = bundleIDOf(app);
    // A notification without an application still tells us something changed.
    if (!value) value = bundleIDOf(workspace->frontmostApplication());
    setBundleID(std::move(value));
    if (!onChange) return;
    platform::DispatchQueue::main().async([callback = onChange, alive = std::weak_ptr<int>(lifetime)] {
        if (alive.expired()) return;
        callback();
    });
}

}  // namespace qor
