#include "entry/entry_modes.h"

// The coding agent starts this command for every hook event and tool-server connection, so it
// loads nothing of the desktop application; every other mode hands over to it.
int main(int argc, char** argv) { return qor::Entry::run(argc, argv); }
