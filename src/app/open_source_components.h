#pragma once

#include <span>
#include <string>
#include <string_view>

namespace qor {

/// One open-source component the application is built with, as the About box acknowledges it.
struct OpenSourceComponent {
    std::string_view name;
    std::string_view licence;
    /// The start of the file name of each of its shared libraries ("libQt6Core"), blank
    /// separated; empty for a component compiled in from its headers alone.
    std::string_view libraries;
};

/// The one list of the components the executables are built with: the About box shows it,
/// and a test compares it with the shared libraries the built executables load, so a library
/// newly linked is never left unacknowledged.
/// Queue: any (constant data).
namespace OpenSourceComponents {

std::span<const OpenSourceComponent> all();

/// The component a shared library ("libQt6Core.so.6") belongs to: the first whose library
/// prefixes start the name; nullptr for none.
const OpenSourceComponent* forLibrary(std::string_view soname);

/// "Qt 6 (LGPL-3.0), …": every component with its licence, in the list's order.
std::string acknowledgements();

}  // namespace OpenSourceComponents

}  // namespace qor
