/*
 * Registers and unregisters the application's login item, and runs such requests off the caller's
 * thread. The functions in `LaunchAtLogin` ask the platform for the status each time instead of
 * remembering it. `LaunchAtLoginApplier` numbers its requests under `lock`, runs them on its
 * queue, drops those that are no longer the newest, and posts results to the main queue. Both the
 * applying and the reading step can be replaced through `make`.
 */
#include "settings/launch_at_login.h"

#include "platform/dispatch/dispatch_queue.h"
#include "platform/login_item/login_item.h"
#include "settings/log_line.h"

namespace qor {

using platform::LoginItemService;
using platform::LoginItemStatus;

namespace LaunchAtLogin {

namespace {

const char* statusName(LoginItemStatus status) {
    switch (status) {
        case LoginItemStatus::notRegistered: return "notRegistered";
        case LoginItemStatus::enabled: return "enabled";
        case LoginItemStatus::requiresApproval: return "requiresApproval";
        case LoginItemStatus::notFound: return "notFound";
    }
    return "unknown";
}

}  // namespace

const char* statusString() { return statusName(LoginItemService::current().status()); }

bool isEnabled() { return LoginItemService::current().status() == LoginItemStatus::enabled; }

// Acts only on a difference: desired with `requiresApproval` tries to register again, while not
// desired with `notFound` does nothing. Results are dropped because failures are already logged.
void sync(bool desired) {
    const bool enabled = isEnabled();
    if (desired && !enabled) (void)enable();
    else if (!desired && enabled) (void)disable();
}

bool enable() {
    LoginItemService& item = LoginItemService::current();
    // Tested before the status, so a copy that is not installed gets false even when the item is
    // enabled.
    if (!item.isInstalledCopy()) {
        logLine("자동 실행 등록 건너뜀: 설치본 아님(" + item.bundlePath().string() + ")");
        return false;
    }
    if (item.status() == LoginItemStatus::enabled) return true;
    if (const auto error = item.registerItem()) {
        logLine("로그인 시 자동 실행: 등록 실패 — " + *error);
        return false;
    }
    // The status is read again after registering, so the log shows what the platform made of it,
    // for instance `requiresApproval`.
    logLine(std::string("로그인 시 자동 실행: 등록 성공 (status=") + statusString() + ")");
    return true;
}

bool disable() {
    LoginItemService& item = LoginItemService::current();
    if (item.status() != LoginItemStatus::enabled) return true;
    if (const auto error = item.unregisterItem()) {
        logLine("로그인 시 자동 실행: 해제 실패 — " + *error);
        return false;
    }
    logLine(std::string("로그인 시 자동 실행: 해제 성공 (status=") + statusString() + ")");
    return true;
}

}  // namespace LaunchAtLogin

std::shared_ptr<LaunchAtLoginApplier> LaunchAtLoginApplier::make(std::shared_ptr<platform::DispatchQueue> queue,
                                                                 Apply apply, Read read) {
    if (!queue) queue = platform::DispatchQueue::serial("com.velmora.qor.launch-at-login");
    if (!apply) apply = &LaunchAtLoginApplier::systemApply;
    if (!read) read = &LaunchAtLogin::isEnabled;
    // The constructor is private, which rules out `std::make_shared`; shared ownership is required
    // because `weak_from_this` is used for the queued blocks.
    return std::shared_ptr<LaunchAtLoginApplier>(
        new LaunchAtLoginApplier(std::move(queue), std::move(apply), std::move(read)));
}

LaunchAtLoginApplier::LaunchAtLoginApplier(std::shared_ptr<platform::DispatchQueue> queue, Apply apply, Read read)
    : apply(std::move(apply)), read(std::move(read)), queue(std::move(queue)) {}

bool LaunchAtLoginApplier::systemApply(bool desired) {
    if (desired) (void)LaunchAtLogin::enable();
    else (void)LaunchAtLogin::disable();
    // Reports the status rather than the result of `enable` or `disable`, so an item left at
    // `requiresApproval` gives false although registering returned no error.
    return LaunchAtLogin::isEnabled();
}

void LaunchAtLoginApplier::request(bool desired, std::function<void(bool enabled)> completion) {
    std::uint64_t generation = 0;
    {
        std::lock_guard guard(lock);
        // The number decides which request wins. With on, off, on queued as 1, 2, 3 behind a busy
        // queue, `enqueued` is 3, so blocks 1 and 2 return early and only 3 is applied.
        generation = ++enqueued;
    }
    // The weak pointer keeps queued work from prolonging the applier's life; once it is gone, the
    // block ends without calling the completion.
    queue->async([weak = weak_from_this(), generation, desired, completion = std::move(completion)] {
        auto self = weak.lock();
        if (!self) return;
        {
            std::lock_guard guard(self->lock);
            if (self->enqueued != generation) return;  // a newer request is queued behind this one
        }
        // `lock` is released by now, so a slow platform call doesn't block callers of `request`. A
        // request made from here on leaves this one running and queues its own block.
        const bool enabled = self->apply(desired);
        if (completion) platform::DispatchQueue::main().async([completion, enabled] { completion(enabled); });
    });
}

void LaunchAtLoginApplier::readEffective(std::function<void(bool enabled)> completion) {
    // Takes no number, so a read never cancels a waiting request.
    queue->async([weak = weak_from_this(), completion = std::move(completion)] {
        auto self = weak.lock();
        if (!self) return;
        const bool enabled = self->read();
        if (completion) platform::DispatchQueue::main().async([completion, enabled] { completion(enabled); });
    });
}

}  // namespace qor
