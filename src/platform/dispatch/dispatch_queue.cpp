#include "platform/dispatch/dispatch_queue.h"

#include "platform/clock/clock.h"
#include "platform/log/log_sink.h"

#include <fmt/format.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace qor::platform {

void DispatchWorkItem::perform() {
    if (isCancelled() || !work) return;
    work();
}

struct DispatchQueue::Impl : std::enable_shared_from_this<DispatchQueue::Impl> {
    std::string label;
    Kind kind;

    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> items;  // threaded mode only
    bool workerStarted = false;
    bool closing = false;
    int runningWorkers = 0;
    int idleWorkers = 0;   // workers started or waiting, not running an item
    int totalWorkers = 0;  // workers started (concurrent queues)
    bool runningElsewhere = false;  // serial queues: an item runs on another thread (runHereIfIdle)

    Impl(std::string label, Kind kind) : label(std::move(label)), kind(kind) {}

    void enqueue(std::function<void()> work);
    void runWorker();
    /// A worker could not be started (the machine has no thread to give): the counts are put
    /// back, and when the queue has no worker at all its items run on the calling thread.
    void workerStartFailed(const std::system_error& error);
    void drainHere();
};

namespace {

thread_local const DispatchQueue::Impl* currentQueue = nullptr;

struct CurrentQueueScope {
    const DispatchQueue::Impl* previous;
    explicit CurrentQueueScope(const DispatchQueue::Impl* impl) : previous(currentQueue) {
        currentQueue = impl;
    }
    ~CurrentQueueScope() { currentQueue = previous; }
};

std::atomic<DispatchRuntime::Mode> runtimeMode{DispatchRuntime::Mode::threaded};

// Manual mode keeps one FIFO of every queue's work, so a pump runs items in the exact order
// they were submitted; one thread runs them, so serial queues stay serial by construction.
struct ManualRuntime {
    std::mutex lock;
    std::deque<std::pair<std::shared_ptr<DispatchQueue::Impl>, std::function<void()>>> pending;
};

ManualRuntime& manualRuntime() {
    static ManualRuntime* const instance = new ManualRuntime();
    return *instance;
}

struct MainLoop {
    std::mutex lock;
    std::condition_variable wake;
    bool stopRequested = false;
    std::function<void()> wakeup;
};

MainLoop& mainLoop() {
    static MainLoop* const instance = new MainLoop();
    return *instance;
}

// A global queue starts a worker whenever an item would otherwise wait for a busy one, so work
// that blocks (a socket connection waiting minutes for a reply) never starves the items behind
// it; the cap only bounds a runaway.
constexpr int kMaxGlobalWorkers = 64;

}  // namespace

void DispatchQueue::Impl::enqueue(std::function<void()> work) {
    if (runtimeMode.load() == DispatchRuntime::Mode::manual) {
        {
            auto& runtime = manualRuntime();
            std::lock_guard guard(runtime.lock);
            runtime.pending.emplace_back(shared_from_this(), std::move(work));
        }
        // A test waiting for a worker thread's reply is told that main-queue work arrived.
        if (kind == Kind::main) {
            auto& loop = mainLoop();
            std::function<void()> wakeup;
            {
                std::lock_guard guard(loop.lock);
                wakeup = loop.wakeup;
            }
            if (wakeup) wakeup();
        }
        return;
    }
    if (kind == Kind::main) {
        {
            std::lock_guard guard(lock);
            items.push_back(std::move(work));
        }
        auto& loop = mainLoop();
        std::function<void()> wakeup;
        {
            std::lock_guard guard(loop.lock);
            wakeup = loop.wakeup;
        }
        loop.wake.notify_all();
        if (wakeup) wakeup();
        return;
    }
    bool startWorker = false;
    {
        std::lock_guard guard(lock);
        items.push_back(std::move(work));
        if (kind == Kind::concurrent) {
            // Every idle worker takes one waiting item; start another when they cannot cover all.
            if (static_cast<int>(items.size()) > idleWorkers && totalWorkers < kMaxGlobalWorkers) {
                ++totalWorkers;
                ++idleWorkers;  // counts as idle from now on, so a burst starts no extra ones
                startWorker = true;
            }
        } else if (!workerStarted) {
            workerStarted = true;
            ++idleWorkers;
            startWorker = true;
        }
    }
    if (startWorker) {
        // The worker keeps the state alive until the queue is closed and drained.
        try {
            std::thread([self = shared_from_this()] { self->runWorker(); }).detach();
        } catch (const std::system_error& error) {
            workerStartFailed(error);
            return;
        }
    }
    wake.notify_one();
}

void DispatchQueue::Impl::workerStartFailed(const std::system_error& error) {
    bool noWorker = false;
    {
        std::lock_guard guard(lock);
        --idleWorkers;
        if (kind == Kind::concurrent) {
            --totalWorkers;
            noWorker = totalWorkers == 0;
        } else {
            workerStarted = false;  // the next item tries again
            noWorker = true;
        }
    }
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true)) {
        platform::log(fmt::format("작업 큐 {}: 스레드를 만들지 못함({}) — 부른 스레드에서 실행", label, error.what()));
    }
    if (noWorker) {
        drainHere();
    } else {
        wake.notify_one();  // a worker of this queue takes it when it is free
    }
}

void DispatchQueue::Impl::drainHere() {
    {
        std::lock_guard guard(lock);
        // An item already running here (or on a worker) drains what it queues when it returns.
        if (runningElsewhere || runningWorkers > 0) return;
        runningElsewhere = true;
    }
    CurrentQueueScope scope(this);
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard guard(lock);
            if (items.empty()) {
                runningElsewhere = false;
                break;
            }
            work = std::move(items.front());
            items.pop_front();
        }
        if (work) work();
    }
    wake.notify_one();
}

void DispatchQueue::Impl::runWorker() {
    CurrentQueueScope scope(this);
    // The label's last part names the thread (at most 15 bytes), so a profile tells them apart.
    const std::string shortName = label.substr(label.find_last_of('.') + 1, 15);
    pthread_setname_np(pthread_self(), shortName.c_str());
    std::unique_lock guard(lock);
    for (;;) {
        wake.wait(guard, [this] { return (closing || !items.empty()) && !runningElsewhere; });
        --idleWorkers;
        if (items.empty()) return;  // closing and drained
        auto work = std::move(items.front());
        items.pop_front();
        ++runningWorkers;
        guard.unlock();
        if (work) work();
        guard.lock();
        --runningWorkers;
        ++idleWorkers;
    }
}

DispatchQueue::DispatchQueue(std::string label, Kind kind)
    : queueLabel(label), queueKind(kind), impl(std::make_shared<Impl>(std::move(label), kind)) {}

DispatchQueue::~DispatchQueue() {
    // Work already queued still runs; the worker exits once it has drained it.
    {
        std::lock_guard guard(impl->lock);
        impl->closing = true;
    }
    impl->wake.notify_all();
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(std::string label) {
    return std::shared_ptr<DispatchQueue>(new DispatchQueue(std::move(label), Kind::serial));
}

DispatchQueue& DispatchQueue::main() {
    static DispatchQueue* const instance = new DispatchQueue("com.apple.main-thread", Kind::main);
    return *instance;
}

DispatchQueue& DispatchQueue::global(QoS qos) {
    static DispatchQueue* const queues[] = {
        new DispatchQueue("com.velmora.qor.global.user-interactive", Kind::concurrent),
        new DispatchQueue("com.velmora.qor.global.user-initiated", Kind::concurrent),
        new DispatchQueue("com.velmora.qor.global.utility", Kind::concurrent),
        new DispatchQueue("com.velmora.qor.global.background", Kind::concurrent),
    };
    return *queues[static_cast<int>(qos)];
}

void DispatchQueue::async(std::function<void()> work) {
    std::weak_ptr<Impl> weak = impl;
    impl->enqueue([weak, work = std::move(work)] {
        auto self = weak.lock();
        CurrentQueueScope scope(self.get());
        work();
    });
}

void DispatchQueue::async(std::shared_ptr<DispatchWorkItem> item) {
    async([item = std::move(item)] { item->perform(); });
}

void DispatchQueue::sync(const std::function<void()>& work) {
    if (runtimeMode.load() == DispatchRuntime::Mode::manual) {
        // Run this queue's earlier work first, then the block, all on the calling thread.
        std::vector<std::function<void()>> earlier;
        {
            auto& runtime = manualRuntime();
            std::lock_guard guard(runtime.lock);
            for (auto it = runtime.pending.begin(); it != runtime.pending.end();) {
                if (it->first.get() == impl.get()) {
                    earlier.push_back(std::move(it->second));
                    it = runtime.pending.erase(it);
                } else {
                    ++it;
                }
            }
        }
        CurrentQueueScope scope(impl.get());
        for (auto& item : earlier) item();
        work();
        return;
    }
    if (isCurrent()) {  // would wait for itself; run inline instead of deadlocking
        work();
        return;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    impl->enqueue([&] {
        CurrentQueueScope scope(impl.get());
        work();
        done.set_value();
    });
    finished.wait();
}

std::shared_ptr<DispatchWorkItem> DispatchQueue::asyncAfter(double delaySec, std::function<void()> work) {
    auto item = std::make_shared<DispatchWorkItem>(std::move(work));
    asyncAfter(delaySec, item);
    return item;
}

void DispatchQueue::asyncAfter(double delaySec, std::shared_ptr<DispatchWorkItem> item) {
    Clock& clock = Clock::current();
    const double deadline = clock.uptime() + std::max(0.0, delaySec);
    std::weak_ptr<Impl> weak = impl;
    clock.schedule(deadline, [weak, item = std::move(item)] {
        auto target = weak.lock();
        if (!target || item->isCancelled()) return;
        target->enqueue([weak, item] {
            auto self = weak.lock();
            CurrentQueueScope scope(self.get());
            item->perform();
        });
    });
}

namespace {

struct Repeating {
    std::weak_ptr<DispatchQueue::Impl> queue;
    std::shared_ptr<DispatchWorkItem> item;
    double interval = 0;
    std::atomic<bool> tickWaiting{false};
};

void armRepeating(const std::shared_ptr<Repeating>& repeating, double deadline) {
    Clock::current().schedule(deadline, [repeating, deadline] {
        auto target = repeating->queue.lock();
        if (!target || repeating->item->isCancelled()) return;
        const double now = Clock::current().uptime();
        const double next = deadline + repeating->interval;
        armRepeating(repeating, next > now ? next : now + repeating->interval);
        if (repeating->tickWaiting.exchange(true)) return;
        target->enqueue([repeating] {
            repeating->tickWaiting.store(false);
            auto self = repeating->queue.lock();
            CurrentQueueScope scope(self.get());
            repeating->item->perform();
        });
    });
}

}  // namespace

void DispatchQueue::asyncEvery(double firstDelaySec, double intervalSec, std::shared_ptr<DispatchWorkItem> item) {
    auto repeating = std::make_shared<Repeating>();
    repeating->queue = impl;
    repeating->item = std::move(item);
    // A period of nothing would make the clock's thread spin.
    repeating->interval = std::max(intervalSec, 1e-3);
    armRepeating(repeating, Clock::current().uptime() + std::max(0.0, firstDelaySec));
}

bool DispatchQueue::runHereIfIdle(void (*work)(void*), void* context) {
    if (queueKind != Kind::serial || runtimeMode.load() == DispatchRuntime::Mode::manual) return false;
    {
        std::lock_guard guard(impl->lock);
        if (impl->runningElsewhere || impl->runningWorkers > 0 || !impl->items.empty() || impl->closing) return false;
        impl->runningElsewhere = true;
    }
    {
        CurrentQueueScope scope(impl.get());
        work(context);
    }
    bool waiting = false;
    {
        std::lock_guard guard(impl->lock);
        impl->runningElsewhere = false;
        waiting = !impl->items.empty() || impl->closing;
    }
    if (waiting) impl->wake.notify_one();
    return true;
}

bool DispatchQueue::isCurrent() const { return currentQueue == impl.get(); }

namespace DispatchRuntime {

void setMode(Mode mode) { runtimeMode.store(mode); }
Mode mode() { return runtimeMode.load(); }

std::size_t pumpUntilIdle() {
    auto& runtime = manualRuntime();
    std::size_t ran = 0;
    for (;;) {
        std::pair<std::shared_ptr<DispatchQueue::Impl>, std::function<void()>> next;
        {
            std::lock_guard guard(runtime.lock);
            if (runtime.pending.empty()) break;
            next = std::move(runtime.pending.front());
            runtime.pending.pop_front();
        }
        CurrentQueueScope scope(next.first.get());
        if (next.second) next.second();
        ++ran;
    }
    return ran + pumpMain();
}

std::size_t pumpMain() {
    auto* impl = DispatchQueue::main().runtimeImpl();
    std::size_t ran = 0;
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard guard(impl->lock);
            if (impl->items.empty()) break;
            work = std::move(impl->items.front());
            impl->items.pop_front();
        }
        CurrentQueueScope scope(impl);
        if (work) work();
        ++ran;
    }
    return ran;
}

void runMainLoop() {
    auto& loop = mainLoop();
    auto* impl = DispatchQueue::main().runtimeImpl();
    for (;;) {
        pumpMain();
        std::unique_lock guard(loop.lock);
        if (loop.stopRequested) {
            loop.stopRequested = false;
            return;
        }
        loop.wake.wait_for(guard, std::chrono::milliseconds(50), [&] {
            std::lock_guard itemsGuard(impl->lock);
            return loop.stopRequested || !impl->items.empty();
        });
    }
}

void stopMainLoop() {
    auto& loop = mainLoop();
    {
        std::lock_guard guard(loop.lock);
        loop.stopRequested = true;
    }
    loop.wake.notify_all();
}

void setMainWakeup(std::function<void()> wakeup) {
    auto& loop = mainLoop();
    std::lock_guard guard(loop.lock);
    loop.wakeup = std::move(wakeup);
}

}  // namespace DispatchRuntime

}  // namespace qor::platform
