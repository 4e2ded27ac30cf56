// --tasks: a teacher's task file becomes game 7's LINES.TXT inside the
// archive the machine opens.
#pragma once

#include "runner/command_line.h"

namespace Runner {

// Reads and checks line.TasksPath (if given) and puts the archive with the
// tasks in it into line.FilesInMemory. Returns false, after saying why on
// standard error, when it cannot.
bool UseTasks(CommandLine& line);

}  // namespace Runner
