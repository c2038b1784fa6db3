#pragma once

#include <string>

namespace qor {

/// Gives the Qt application the program's version before any window exists, so
/// every view that asks Qt for them (the settings window's Version row) shows the build's.
void applyApplicationIdentity();

/// The About box's title: the product name and "v" with the build's version.
std::string aboutTitle();

}  // namespace qor
