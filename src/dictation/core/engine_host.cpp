#include "dictation/core/engine_host.h"

#include "dictation/engines/engine_factory.h"
#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/log_line.h"

namespace qor {

std::shared_ptr<EngineHost> EngineHost::create(EngineMaker makeEngine, WakeObserver observeDidWake) {
    return std::shared_ptr<EngineHost>(new EngineHost(std::move(makeEngine), std::move(observeDidWake)));
}

EngineHost::EngineHost(EngineMaker maker, WakeObserver wakeObserver)
    : makeEngine(std::move(maker)),
      observeDidWake(std::move(wakeObserver)),
      keepWarmQueue(platform::DispatchQueue::serial("com.velmora.qor.keepwarm")) {}

EngineHost::~EngineHost() { stopKeepWarm(); }

// MARK: generations

int EngineHost::beginLoad() {
    std::shared_ptr<STTEngine> overtaken;
    int generation = 0;
    {
        std::lock_guard guard(lock);
        generation = ++loadGeneration;
        overtaken = loading.lock();
        loading.reset();
    }
    // The older load's result will be dropped: its download need not go on.
    if (overtaken) overtaken->cancelLoad();
    return generation;
}

bool EngineHost::isLatestLoad(int generation) const {
    std::lock_guard guard(lock);
    return generation == loadGeneration;
}

bool EngineHost::isLoadPending() const {
    std::lock_guard guard(lock);
    return loadPending;
}

void EngineHost::setLoadPending(bool pending) {
    std::lock_guard guard(lock);
    loadPending = pending;
}

void EngineHost::clearLoadPendingIfLatest(int generation) {
    std::lock_guard guard(lock);
    if (generation == loadGeneration) loadPending = false;
}

// MARK: the engine

std::shared_ptr<STTEngine> EngineHost::make(EngineType type, const Settings& record, EngineProgress progress) {
    std::shared_ptr<STTEngine> made;
    if (makeEngine) made = makeEngine(type, record, progress);
    if (!made) made = EngineFactory::make(type, record, std::move(progress));
    std::lock_guard guard(lock);
    loading = made;
    return made;
}

std::shared_ptr<STTEngine> EngineHost::current() const {
    std::lock_guard guard(lock);
    return engine;
}

void EngineHost::install(std::shared_ptr<STTEngine> newEngine) {
    std::lock_guard guard(lock);
    engine = std::move(newEngine);
}

// MARK: keep-warm

void EngineHost::startKeepWarm(std::function<bool()> isIdle) {
    {
        std::lock_guard guard(lock);
        if (keepWarmRunning) return;
        keepWarmRunning = true;
        keepWarmIsIdle = std::move(isIdle);
    }
    armKeepWarm();
    if (wakeObserverRemoval || !observeDidWake) return;
    const std::weak_ptr<EngineHost> weak = weak_from_this();
    wakeObserverRemoval = observeDidWake([weak] {
        auto self = weak.lock();
        if (!self) return;
        logLine("절전 해제 감지 — 엔진 강제 keep-warm");
        self->requestKeepWarm(true);
    });
}

void EngineHost::stopKeepWarm() {
    std::shared_ptr<platform::DispatchWorkItem> timer;
    {
        std::lock_guard guard(lock);
        keepWarmRunning = false;
        timer.swap(keepWarmTimer);
    }
    if (timer) timer->cancel();
    if (wakeObserverRemoval) {
        auto removal = std::move(wakeObserverRemoval);
        wakeObserverRemoval = nullptr;
        removal();
    }
}

/// Queue: any. Schedules the next tick 30 s from now on the keep-warm queue.
void EngineHost::armKeepWarm() {
    const std::weak_ptr<EngineHost> weak = weak_from_this();
    auto item = keepWarmQueue->asyncAfter(kKeepWarmIntervalSec, [weak] {
        auto self = weak.lock();
        if (!self) return;
        {
            std::lock_guard guard(self->lock);
            if (!self->keepWarmRunning) return;
        }
        self->keepWarmTick();
        self->armKeepWarm();
    });
    {
        std::lock_guard guard(lock);
        if (keepWarmRunning) {
            keepWarmTimer = item;
            return;
        }
    }
    item->cancel();
}

void EngineHost::keepWarmTick() {
    std::function<bool()> isIdle;
    {
        std::lock_guard guard(lock);
        isIdle = keepWarmIsIdle;
    }
    if (isIdle && isIdle() && !isLoadPending()) requestKeepWarm(false);
}

void EngineHost::requestKeepWarm(bool force) {
    auto engineNow = current();
    if (!engineNow) return;
    engineNow->warmupIfIdle(platform::uptime(), force, platform::DispatchQueue::global(platform::QoS::utility), {});
}

}  // namespace qor
