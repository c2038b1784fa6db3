#pragma once

#include "output/command_dispatcher.h"
#include "output/command_spec.h"
#include "output/frontmost_app.h"
#include "output/text_typer.h"
#include "settings/settings.h"

#include <memory>

namespace qor::testing {

/// A dispatcher for English takes on `typer` whose call word is "computer" and whose automatic
/// Return waits a second, asking `frontmost` for the application in front; every take finds the
/// pipeline idle.
inline std::shared_ptr<CommandDispatcher> englishDispatcher(std::shared_ptr<TextTyper> typer, FrontmostApp* frontmost) {
    Settings settings;
    settings.language = "en";
    settings.autoEnterDelay = 1.0;
    CommandDispatcher::Services services;
    services.parser.loadSpec = [](const std::string&) {
        CommandSpec spec;
        spec.language = "en";
        spec.wakeWords = {"computer"};
        return spec;
    };
    services.frontmost = frontmost;
    auto dispatcher = CommandDispatcher::create(std::move(typer), settings, services);
    dispatcher->isPipelineIdle = [] { return true; };
    return dispatcher;
}

}  // namespace qor::testing
