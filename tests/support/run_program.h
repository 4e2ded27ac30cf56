// Runs the program as built, as a user would from the shell.
#pragma once

#include <string>
#include <vector>

struct RunResult {
    int Code = -1;  // exit code; -1 when the run was killed
    bool Hung = false;
    std::string Out, Err;
};

// Runs zottel with these arguments in folder dir; a run still going after
// a minute counts as hung and is killed.
RunResult RunZottel(const std::vector<std::string>& args, const std::string& dir);
// Starts zottel so (standard output into standardOutput, else with the
// error into dir's .stdout and .stderr) and returns its process id, for the
// caller to wait for.
int StartZottel(const std::vector<std::string>& args, const std::string& dir,
                int standardOutput = -1);

// A fresh folder of its own for one test, removed by the caller's fixture.
std::string MakeTempDir(const std::string& name);
void WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);
