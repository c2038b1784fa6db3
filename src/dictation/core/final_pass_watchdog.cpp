#include "dictation/core/final_pass_watchdog.h"

#include "dictation/engines/stt_engine.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/log_line.h"

#include <fmt/format.h>

#include <utility>

namespace qor {

std::shared_ptr<FinalPassWatchdog> FinalPassWatchdog::start(STTEngine* engine, platform::DispatchQueue& queue,
                                                            double limitSec, std::function<void()> onTimeout) {
    auto watchdog = std::make_shared<FinalPassWatchdog>(queue, limitSec, std::move(onTimeout));
    if (!engine) {
        watchdog->arm();
        return watchdog;
    }
    const bool waits = engine->whenReady([weak = std::weak_ptr<FinalPassWatchdog>(watchdog)] {
        if (auto self = weak.lock()) self->arm();
    });
    if (waits) {
        logLine(fmt::format("최종 전사: 모델 로딩이 끝나길 기다림 — 응답 제한({:.0f}s)은 로딩이 끝난 뒤부터", limitSec));
    }
    return watchdog;
}

FinalPassWatchdog::FinalPassWatchdog(platform::DispatchQueue& queue, double limitSec, std::function<void()> onTimeout)
    : queue(queue), limitSec(limitSec), onTimeout(std::move(onTimeout)) {}

void FinalPassWatchdog::arm() {
    std::lock_guard guard(lock);
    if (!onTimeout || timer) return;  // ended already, or armed
    timer = queue.asyncAfter(limitSec, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->fire();
    });
}

void FinalPassWatchdog::fire() {
    std::function<void()> run;
    {
        std::lock_guard guard(lock);
        run = std::move(onTimeout);
        onTimeout = nullptr;
        timer.reset();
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
        item = std::move(timer);
    }
    if (item) item->cancel();
    // `gone` (and the pass it may hold) is let go of here, outside the lock.
}

}  // namespace qor
