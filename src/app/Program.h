// The program: command line, then the main window's life from creation to close.
#pragma once

namespace mirt {

// Returns the process exit status: 0 after a normal close, 1 when a headless world setup
// failed, 2 for a bad command line.
int RunProgram(int argc, char** argv);

} // namespace mirt
