// --tasks and --lesson: a teacher's task file becomes game 7's LINES.TXT,
// a lesson LESSON.DAT (and its spiel 7 section LINES.TXT), inside the archive
// the machine opens; the program sees the lesson only as that data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/command_line.h"

namespace Runner {

// The archive as the game would read it (64 MiB at most); false, with the
// reason, when it cannot be read.
bool ReadArchive(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason);

// Reads and checks line.TasksPath and line.LessonPath (those given), every
// problem said as FILE:LINE on standard error, and puts the archive with
// them in it into line.FilesInMemory (and the lesson's name into
// line.LessonName). Returns false, after saying why, when it cannot.
bool UseTasks(CommandLine& line);

}  // namespace Runner
