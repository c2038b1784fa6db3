/*
 * Turns the device samples and the open stream's times into one answer per tick: keep, reopen or
 * open something else. `tick` judges the open stream as fresh, silent or dead, passes that verdict
 * through `observations` to `MicSelector::choose`, and turns the result into an action. `failures`
 * and `cooldownUntil` carry a microphone's past trouble from tick to tick until real signal from
 * it clears them. `tick` does not set `current` itself: the owner reports outcomes through
 * `noteOpened` and `noteOpenFailed`, or the next tick decides from the old choice.
 */
#include "audio/mic_router.h"

#include "audio/mic_selector.h"

#include <algorithm>

namespace qor {

namespace {

constexpr double kFreshSec = 1.0;
constexpr double kStaleSec = 5.0;
constexpr double kDeadSilenceSec = 4.0;
constexpr double kMinOpenFailCooldownSec = 5.0;

// Indexes past the table stay on its last step, 120 s. Callers test for a negative index first,
// since the cast would make it huge.
double cooldownStep(int index) {
    return MicRouter::cooldownSteps[static_cast<std::size_t>(std::min(index, 3))];
}

}  // namespace

std::vector<std::string> MicRouter::ranks() const { return MicSelector::ranks(primary, secondary); }

void MicRouter::noteOpened(const MicChoice& choice) {
    // Reopening the same choice keeps the count, so repeated stalls climb the backoff; another
    // choice starts again at 0.
    if (!current || *current != choice) reopenCount = 0;
    current = choice;
}

void MicRouter::noteOpenFailed(const std::string& uid, double now, bool monitorable) {
    const int f = failures.count(uid) ? failures[uid] : 0;
    failures[uid] = f + 1;
    // A monitorable microphone gets one extra, cheaper failure: its waits run 5, 15, 30, 60, 120
    // s, those of an unmonitorable one 15, 30, 60, 120 s.
    const int i = monitorable ? f - 1 : f;
    const double cooldown = i < 0 ? kMinOpenFailCooldownSec : std::max(cooldownStep(i), kMinOpenFailCooldownSec);
    cooldownUntil[uid] = now + cooldown;
    current.reset();
}

std::map<std::string, MicObservation> MicRouter::observations(double now,
                                                              const std::map<std::string, MicDeviceSample>& devices,
                                                              const std::optional<MicLevel>& currentLevel) const {
    std::map<std::string, MicObservation> out;
    for (const std::string& uid : ranks()) {
        const auto sample = devices.find(uid);
        if (sample == devices.end()) {
            out[uid] = {false, kForeverSec, MicLevel::unknown()};
            continue;
        }
        // The open microphone is judged by its own stream, ahead of any cooldown or monitor; the
        // endless connection time exempts it from the newly-plugged-in wait.
        if (current && current->isDevice() && current->uid == uid && currentLevel) {
            out[uid] = {true, kForeverSec, *currentLevel};
            continue;
        }
        MicObservation o;
        o.connected = true;
        o.connectedFor = now - sample->second.connectedSince;
        const auto cooldown = cooldownUntil.find(uid);
        // A cooldown outranks the monitor by posing as endless silence, which `choose` rejects. A
        // monitorable device without a monitor yet counts as silent for 0 s: enough to be a
        // fallback, not to take over.
        if (cooldown != cooldownUntil.end() && now < cooldown->second) o.level = MicLevel::silent(kForeverSec);
        else if (!sample->second.monitor) o.level = sample->second.monitorable ? MicLevel::silent(0) : MicLevel::unknown();
        else o.level = sample->second.monitor->level(now);
        out[uid] = o;
    }
    return out;
}

MicRouter::Action MicRouter::reopen(const std::string& reason) {
    const double after = reopenBackoff[static_cast<std::size_t>(std::min(reopenCount, 2))];
    reopenCount += 1;
    return Action::reopen(after, reason);
}

MicRouter::Action MicRouter::tick(double now, const std::map<std::string, MicDeviceSample>& devices,
                                  const std::optional<EngineReading>& engine, bool utteranceActive) {
    if (!current) {
        const auto choice = MicSelector::choose(primary, secondary, observations(now, devices, std::nullopt), current);
        return Action::open(choice ? MicChoice::device(*choice) : MicChoice::systemDefault(), "시작", false);
    }
    if (!engine) return Action::none();

    // Signal from before this opening does not count, so a reopened stream has to prove itself
    // again.
    const bool fresh = engine->openedAt < engine->lastRealSignal && now - engine->lastRealSignal < kFreshSec;
    if (fresh) {
        reopenCount = 0;
        if (current->isDevice()) {
            failures[current->uid] = 0;
            cooldownUntil.erase(current->uid);
        }
    }
    bool monitorable = true;
    if (current->isDevice()) {
        const auto sample = devices.find(current->uid);
        if (sample != devices.end()) monitorable = sample->second.monitorable;
    }

    bool dead = false;
    MicLevel level;
    const bool stale = now - std::max(engine->openedAt, engine->lastCallback) > kStaleSec;
    if (stale) {
        // The first two stalls retry the same input after 0.3 s and 1.0 s; a third without fresh
        // signal in between counts as dead.
        if (reopenCount <= 1) return reopen("콜백 끊김");
        dead = true;
        level = MicLevel::silent(kForeverSec);
    } else {
        const double silentFor = now - std::max(engine->openedAt, engine->lastRealSignal);
        dead = silentFor >= kDeadSilenceSec;
        level = dead ? MicLevel::silent(kForeverSec) : fresh ? MicLevel::sound(kForeverSec) : MicLevel::silent(silentFor);
    }

    const auto choice = MicSelector::choose(primary, secondary, observations(now, devices, level), current);

    if (choice && current->isDevice() && *choice == current->uid) return Action::none();
    if (!choice && !current->isDevice()) return Action::none();
    if (!current->isDevice()) {
        // `choice` holds a value here, because the line above the branch returned for the empty
        // case. A working default is left only between utterances.
        if (!dead && utteranceActive) return Action::none();
        warnedAllFailed = false;
        return Action::open(MicChoice::device(*choice), dead ? "시스템 기본 소리 없음/끊김" : "더 높은 순위 소리", false);
    }

    const std::string cur = current->uid;
    const bool listed = devices.count(cur) > 0;
    // The selection above already saw endless silence for this microphone; the cooldown recorded
    // here matters from the next tick on. For a monitorable one the first death adds no wait, the
    // second 15 s.
    if (dead) {
        const int f = failures.count(cur) ? failures[cur] : 0;
        failures[cur] = f + 1;
        const int i = monitorable ? f - 1 : f;
        cooldownUntil[cur] = now + (i < 0 ? 0.0 : cooldownStep(i));
    } else if (listed && utteranceActive) {
        // A live microphone is never switched away from in the middle of an utterance.
        return Action::none();
    }

    bool warnAllFailed = false;
    if (choice) {
        warnedAllFailed = false;
    } else {
        const std::vector<std::string> ranked = ranks();
        const bool someRankedListed =
            std::any_of(ranked.begin(), ranked.end(), [&](const std::string& uid) { return devices.count(uid) > 0; });
        // Warns once per spell without a usable ranked microphone; choosing a ranked one rearms
        // it. With none listed there is no warning and the flag stays as it was.
        warnAllFailed = someRankedListed && !warnedAllFailed;
        if (someRankedListed) warnedAllFailed = true;
    }
    const std::string reason = dead ? cur + " 소리 없음/끊김" : listed ? std::string("더 높은 순위 소리") : cur + " 빠짐";
    return Action::open(choice ? MicChoice::device(*choice) : MicChoice::systemDefault(), reason, warnAllFailed);
}

}  // namespace qor
