#pragma once

#include "dictation/engines/engine_type.h"
#include "dictation/engines/stt_engine.h"

#include <functional>
#include <memory>
#include <mutex>

namespace qor {

namespace platform {
class DispatchQueue;
class DispatchWorkItem;
}  // namespace platform
struct Settings;

/// Where the dictation core's recogniser lives: the engine in use, the load generations (a
/// newer load makes an older one's result stale and cancels its download), whether an engine
/// switch is still loading, and the keep-warm timer that warms the engine every 30 s while the
/// pipeline is idle and at once after the machine wakes. Which engine to load and what to do
/// when a load fails (the fallbacks) is the coordinator's; the host only holds the answers.
/// Queue: any for the engine and the generations (guarded by lock); the keep-warm tick runs on
/// "com.velmora.qor.keepwarm"; `startKeepWarm` and `stopKeepWarm` on main.
/// Shared by `Coordinator` with the keep-warm timer, which holds it weakly.
class EngineHost final : public std::enable_shared_from_this<EngineHost> {
public:
    using EngineMaker = std::function<std::shared_ptr<STTEngine>(EngineType, const Settings&, EngineProgress)>;
    using WakeObserver = std::function<std::function<void()>(std::function<void()> onWake)>;

    static constexpr double kKeepWarmIntervalSec = 30.0;

    /// `makeEngine` makes every engine (empty: `EngineFactory::make`); `observeDidWake`
    /// registers the after-sleep warm-up (empty: none).
    static std::shared_ptr<EngineHost> create(EngineMaker makeEngine, WakeObserver observeDidWake);
    ~EngineHost();
    EngineHost(const EngineHost&) = delete;
    EngineHost& operator=(const EngineHost&) = delete;

    // Generations (any thread).
    /// Starts a load: its generation, now the latest; the engine of the load it overtakes is
    /// told to stop loading.
    int beginLoad();
    bool isLatestLoad(int generation) const;
    /// Whether an engine switch is still loading.
    bool isLoadPending() const;
    void setLoadPending(bool pending);
    void clearLoadPendingIfLatest(int generation);

    /// A new (unloaded) engine of `type` for `record`, remembered as the newest load's.
    std::shared_ptr<STTEngine> make(EngineType type, const Settings& record, EngineProgress progress);
    /// The engine in use (any thread); null only before the first is installed.
    std::shared_ptr<STTEngine> current() const;
    void install(std::shared_ptr<STTEngine> engine);

    // Keep-warm.
    /// Main queue. Ticks every 30 s until `stopKeepWarm`; a tick warms the engine when `isIdle`
    /// says the pipeline is idle and no switch is loading. A second start does nothing.
    void startKeepWarm(std::function<bool()> isIdle);
    /// Main queue. Cancels the timer and the after-sleep registration.
    void stopKeepWarm();
    /// "com.velmora.qor.keepwarm" (or a test's thread): one tick of the timer.
    void keepWarmTick();
    /// Warms the current engine on a utility queue unless it decoded lately (`force`: at once).
    void requestKeepWarm(bool force);

private:
    EngineHost(EngineMaker makeEngine, WakeObserver observeDidWake);
    void armKeepWarm();

    const EngineMaker makeEngine;
    const WakeObserver observeDidWake;
    const std::shared_ptr<platform::DispatchQueue> keepWarmQueue;  // "com.velmora.qor.keepwarm"

    mutable std::mutex lock;
    std::shared_ptr<STTEngine> engine;  // guarded by lock
    int loadGeneration = 0;             // guarded by lock
    bool loadPending = false;           // guarded by lock
    std::weak_ptr<STTEngine> loading;   // guarded by lock: the newest load's engine
    bool keepWarmRunning = false;                               // guarded by lock
    std::shared_ptr<platform::DispatchWorkItem> keepWarmTimer;  // guarded by lock
    std::function<bool()> keepWarmIsIdle;                       // guarded by lock
    std::function<void()> wakeObserverRemoval;                  // main
};

}  // namespace qor
