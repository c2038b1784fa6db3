#pragma once

#include "dictation/engines/engine_type.h"
#include "dictation/engines/stt_engine.h"
#include "dictation/preview_sink.h"
#include "output/command_dispatcher.h"
#include "settings/settings.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qor {

class CardLevelSink;
class JournalRouteCapture;

/// What the coordinator reaches besides the landed components. Every member may stay empty:
/// the defaults are the process's own engine factory, the system command actions, the
/// navigation actions' speech-start capture and the terminal-route capture of the text-output
/// area, a preview that shows nothing, no card level and no did-wake notification. The
/// application wires the real preview, answer cards and workspace here; tests wire fakes
/// through the same members.
/// Queue: a plain value, copied into the coordinator at construction.
struct CoordinatorServices {
    using EngineMaker = std::function<std::shared_ptr<STTEngine>(EngineType, const Settings&, EngineProgress)>;
    using PreviewMaker = std::function<std::shared_ptr<PreviewSink>(bool enabled, const PreviewDisplayConfig&)>;

    EngineMaker makeEngine;     // empty: `EngineFactory::make`
    PreviewMaker makePreview;   // empty: a preview that shows nothing
    std::shared_ptr<CardLevelSink> cardLevels;
    /// Fills the speech-start snapshot's window title or terminal session; runs on a global
    /// utility queue and may block. Empty: `NavActions::captureSpeechStartSnapshot`.
    std::function<void(std::uint64_t seq, const std::string& bundleID)> captureSpeechStartSnapshot;
    /// Starts the terminal-route capture of one utterance for its journal record (only while the
    /// voice archive is on). Empty: `RouteCaptureJob::start`.
    std::function<std::shared_ptr<JournalRouteCapture>()> startRouteCapture;
    /// Registers `onWake` (called on the main queue after the machine wakes from sleep) and
    /// returns what undoes the registration.
    std::function<std::function<void()>(std::function<void()> onWake)> observeDidWake;
    /// Handed to the command dispatcher (actions, parser look-ups, front-application tracker);
    /// without actions the dispatcher gets `SystemCommandActions`.
    CommandDispatcherServices dispatcher;
    /// The ghost-phrase file; empty: "ghost-ring.json" in the configuration folder.
    std::optional<std::filesystem::path> ghostRingURL;
    /// Warm the installed-application and shortcut indexes once the microphone is open (off the
    /// audio and streaming queues, and after the start's own work), so the first spoken command
    /// never scans the disk on the hot path.
    bool warmCommandIndexes = true;
    /// With no settings file yet, take the recognition language, its call words and the engine
    /// from this host (`FirstStartDefaults`) and save them at once. The application sets it;
    /// tests and harnesses keep the record's plain defaults.
    bool applyFirstStartDefaults = false;
};

}  // namespace qor
