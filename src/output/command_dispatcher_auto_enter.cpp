// Auto-Enter: the automatic Return after dictation, its timers on the auto-Enter queue and the
// "METRIC autoenter" lines.
#include "output/command_dispatcher.h"

#include "output/frontmost_app.h"
#include "output/text_typer.h"
#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/log_line.h"

#include <fmt/format.h>

#include <algorithm>

namespace qor {

std::string CommandDispatcher::formatDelay(double seconds) {
    std::string text = fmt::format("{}", seconds);
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";  // 2 → 2.0; inf and nan stay
    return text;
}

void CommandDispatcher::logAutoEnter(std::int64_t uttId, const std::string& tail) {
    logLine(fmt::format("METRIC autoenter id={}{}", uttId, tail));
}

CommandDispatcher::PolicyNow CommandDispatcher::effectiveEnterLocked() {
    FrontmostApp& frontmost = services.frontmost ? *services.frontmost : FrontmostApp::shared();
    const std::optional<std::string> bundleID = frontmost.bundleID();  // tracker lock under `lock`
    PolicyNow now;
    now.policy = TargetPolicy::effectiveDelay(autoEnterDelay, bundleID, autoEnterPerApp);
    now.bundleText = bundleID ? *bundleID : "?";
    return now;
}

void CommandDispatcher::scheduleEnter(const std::string& finalText) { scheduleEnter(finalText, std::nullopt); }

void CommandDispatcher::scheduleEnter(const std::string& finalText, const std::optional<EnterTicket>& ticket) {
    PolicyNow now;
    std::uint64_t gen = 0;
    std::int64_t uttId = 0;
    ConnectiveVeto veto;
    bool superseded = false;
    {
        std::lock_guard guard(lock);
        // A newer transcript arrived while this one was pasted: its arrival is what would have
        // cancelled this Return, had it already been armed.
        superseded = ticket && ticket->transcript != transcriptGen;
        if (superseded) {
            uttId = ticket->uttId;
        } else {
            now = effectiveEnterLocked();
            gen = ++enterGen;
            enterUttId = ticket ? ticket->uttId : metricUttId;
            enterBundleText = now.bundleText;
            uttId = enterUttId;
            if (pendingEnter) pendingEnter->cancel();
            pendingEnter.reset();
            enterRearmLogged = false;
            veto = connectiveVeto;
        }
    }
    if (superseded) {
        logAutoEnter(uttId, " event=canceled reason=redispatch");
        return;
    }

    if (now.policy.delay < 0) {
        const std::string reason = now.policy.reason == TargetPolicy::Reason::global
                                       ? std::string("disabled")
                                       : "app-" + std::string(TargetPolicy::rawValue(now.policy.reason));
        logAutoEnter(uttId, fmt::format(" event=off reason={} app={}", reason, now.bundleText));
        return;
    }

    const bool unfinished = veto.shouldVeto(finalText);
    {
        std::lock_guard guard(lock);
        pendingIsConnective = unfinished;
    }
    double delay = now.policy.delay;
    if (unfinished) {
        delay += connectiveGraceDelay;
        logAutoEnter(uttId, " event=deferred reason=connective delay=" + formatDelay(delay));
    } else {
        logAutoEnter(uttId, " event=scheduled reason=delay delay=" + formatDelay(delay));
    }
    armEnter(delay, gen);
}

void CommandDispatcher::armEnter(double delay, std::uint64_t gen) {
    auto item = std::make_shared<platform::DispatchWorkItem>([weak = weak_from_this(), gen] {
        if (auto self = weak.lock()) self->fireEnterIfIdle(gen);
    });
    {
        std::lock_guard guard(lock);
        if (enterGen != gen) return;  // a newer arming or a cancellation won meanwhile
        pendingEnter = item;
    }
    enterQueue->asyncAfter(delay, item);
}

void CommandDispatcher::fireEnterIfIdle(std::uint64_t gen) {
    {
        std::lock_guard guard(lock);
        if (enterGen != gen) return;
    }
    const bool idle = isPipelineIdle ? isPipelineIdle() : true;

    if (idle) {
        PolicyNow now;
        std::int64_t uttId = 0;
        std::string armedIn;
        {
            std::lock_guard guard(lock);
            if (enterGen != gen) return;
            pendingEnter.reset();
            // The front application may have changed while the Return waited.
            now = effectiveEnterLocked();
            uttId = enterUttId;
            armedIn = enterBundleText;
        }
        if (now.policy.delay < 0) {
            logAutoEnter(uttId, fmt::format(" event=skipped reason=app-{} app={}",
                                            TargetPolicy::rawValue(now.policy.reason), now.bundleText));
            return;
        }
        // The Return ends the text typed into the application it was armed in; another one must
        // not get it (it would send whatever that application holds).
        if (now.bundleText != armedIn) {
            logAutoEnter(uttId, fmt::format(" event=skipped reason=app-changed app={}", now.bundleText));
            return;
        }
        logAutoEnter(uttId, " event=fired reason=delay");
        typer->pressEnter();
        return;
    }

    double recheck = 0;
    bool alreadyLogged = false;
    std::int64_t uttId = 0;
    {
        std::lock_guard guard(lock);
        recheck = std::max(autoEnterDelay, enterRecheckInterval);
        alreadyLogged = enterRearmLogged;
        enterRearmLogged = true;
        uttId = enterUttId;
    }
    if (!alreadyLogged) logAutoEnter(uttId, " event=rearm reason=busy delay=" + formatDelay(recheck));
    armEnter(recheck, gen);
}

void CommandDispatcher::resolvePendingEnterOnNewSpeech(double gapSec) {
    std::int64_t uttId = 0;
    bool resumption = false;
    bool movedOn = false;
    std::string front;
    {
        std::lock_guard guard(lock);
        uttId = enterUttId;
        ++enterGen;
        const bool hadPending = pendingEnter != nullptr;
        if (pendingEnter) pendingEnter->cancel();
        pendingEnter.reset();
        enterRearmLogged = false;
        const bool wasConnective = pendingIsConnective;
        pendingIsConnective = false;
        if (!hadPending) return;
        resumption = gapSec < minGapToFireOnNextSpeech || wasConnective;
        front = effectiveEnterLocked().bundleText;
        movedOn = front != enterBundleText;
    }
    const bool typerBusy = typer->sentEventWithin(enterTyperQuietWindow, platform::uptime());
    if (resumption) {
        logAutoEnter(uttId, " event=canceled reason=resume");
        return;
    }
    if (movedOn) {
        logAutoEnter(uttId, " event=canceled reason=app-changed app=" + front);
        return;
    }
    if (typerBusy) {
        logAutoEnter(uttId, " event=canceled reason=typer_busy");
        return;
    }
    logAutoEnter(uttId, " event=fired reason=next_speech");
    // Speech start is reported on the audio I/O queue, which must never wait on a key press
    // (or an osascript fallback). `pressEnter` only queues the press on the typer's own serial
    // queue and returns, and queuing it here, before this call returns, puts it ahead of
    // anything typed for the new speech; a hop through another queue first could let the new
    // words in ahead of it, and the Return would send them along.
    typer->pressEnter();
}

void CommandDispatcher::cancelPendingEnter(const std::string& reason) {
    std::int64_t uttId = 0;
    bool hadPending = false;
    {
        std::lock_guard guard(lock);
        ++enterGen;
        enterRearmLogged = false;
        hadPending = pendingEnter != nullptr;
        if (pendingEnter) pendingEnter->cancel();
        pendingEnter.reset();
        uttId = enterUttId;
    }
    if (hadPending) logAutoEnter(uttId, " event=canceled reason=" + reason);
}

}  // namespace qor
