// zottel's runner: reads the command line, prepares the data (a teacher's
// tasks, a recording to replay), picks the host (a window, or headless with
// virtual time) and runs the program on the machine.
#pragma once

namespace Runner {

// The whole of zottel's main; returns the process's exit code.
int Main(int argc, char** argv);

}  // namespace Runner
