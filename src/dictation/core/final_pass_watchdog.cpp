#include "dictation/core/final_pass_watchdog.h"

#include "dictation/engines/stt_engine.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/log_line.h"

#include <fmt/format.h>

#include <utility>

namespace qor {

std::weak_ptr<FinalPassWatchdog> FinalPassWatchdog::start(STTEngine* engine, platform::DispatchQueue& queue,
                                                          double limitSec, std::function<void()> onTimeout) {
    auto watchdog = std::make_shared<FinalPassWatchdog>(queue, limitSec, std::move(onTimeout));
    const std::weak_ptr<FinalPassWatchdog> weak = watchdog;
    if (!engine) {
        watchdog->arm();
        return weak;
    }
    // The waiter owns the watchdog until the load ends; the engine runs it at once when it
    // decodes now.
    const bool waits = engine->whenReady([watchdog] { watchdog->arm(); });
    if (waits) {
        logLine(fmt::format("최종 전사: 모델 로딩이 끝나길 기다림 — 응답 제한({:.0f}s)은 로딩이 끝난 뒤부터", limitSec));
    }
    return weak;
}

FinalPassWatchdog::FinalPassWatchdog(platform::DispatchQueue& queue, double limitSec, std::function<void()> onTimeout)
    : queue(queue), limitSec(limitSec), onTimeout(std::move(onTimeout)) {}

void FinalPassWatchdog::arm() {
    std::lock_guard guard(lock);
    if (!onTimeout || armed) return;  // ended already, or armed
    armed = true;
    // The timer's work owns the watchdog; the watchdog only points at the work, to cancel it.
    timer = queue.asyncAfter(limitSec, [self = shared_from_this()] { self->fire(); });
}

void FinalPassWatchdog::fire() {
    std::function<void()> run;
    {
        std::lock_guard guard(lock);
        run = std::move(onTimeout);
        onTimeout = nullptr;
    }
    if (run) run();
}

void FinalPassWatchdog::cancel() {
    std::function<void()> gone;
    std::shared_ptr<platform::DispatchWorkItem> item;
    {
        std::lock_guard guard(lock);
        gone = std::move(onTimeout);
        onTimeout = nullptr;
        item = timer.lock();
    }
    if (item) item->cancel();
    // `gone`, and the pass it may hold, goes here, outside the lock.
}

}  // namespace qor
