#pragma once

// This checkout's test data and the executables the tests start, from a source the build
// generates (so that no test file depends on where the checkout is).
namespace qor::testing {

/// tests/data of the checkout.
const char* testDataFolder();
/// The command-line executable (the agent hook, the MCP server).
const char* appExecutable();
/// The desktop application; a sanitizer build gives the plain build's.
const char* qtAppExecutable();
/// Another program's Qt text field, for the desktop tests.
const char* qtTextFieldExecutable();
/// The desktop's side of the portals behind the real xdg-desktop-portal.
const char* portalTestBackendExecutable();
/// This build's folder.
const char* buildFolder();
/// The cmake that configured this build.
const char* cmakeCommand();

}  // namespace qor::testing
