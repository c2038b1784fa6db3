#pragma once

#include <sys/types.h>

#include <vector>

namespace qor {

/// The card views' web engine refuses to start as root with its sandbox on and takes the whole
/// process down. Run as root (as on build machines and in CI), it is started with its sandbox
/// off, said once in the log; a switch the user already gave is kept. Call before the Qt
/// application object exists. Returns whether the sandbox was turned off here.
bool allowWebEngineAsRoot(uid_t effectiveUser);

/// Every answer card is a document of the application's own (scripts off, no remote content),
/// so the cards share one renderer process: one of its own per card costs tens of megabytes
/// and most of a second for every card after the first.
inline constexpr const char* kCardRendererSwitch = "--renderer-process-limit=1";

/// The arguments to make the Qt application with: the process's own, then the card engine's
/// switches after "--webEngineArgs", where the engine reads them when it starts. The engine
/// reads QTWEBENGINE_CHROMIUM_FLAGS instead when the user set it; the switches then go ahead
/// of the user's there, so a value the user gave still wins. Null-terminated; the count Qt
/// takes is one less than the size. Call before the Qt application object exists (it may set
/// the environment).
std::vector<char*> withCardEngineSwitches(int argc, char** argv);

}  // namespace qor
