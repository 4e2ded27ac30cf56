#include "support/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

int StartZottel(const std::vector<std::string>& args, const std::string& dir, int standardOutput) {
    const std::string out = dir + "/.stdout", err = dir + "/.stderr";
    const std::string program = std::string(ZOTTEL_BINARY_DIR) + "/zottel";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        dup2(standardOutput >= 0 ? standardOutput
                                 : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
             1);
        dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        dup2(open("/dev/null", O_RDONLY), 0);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

RunResult RunZottel(const std::vector<std::string>& args, const std::string& dir) {
    const std::string out = dir + "/.stdout", err = dir + "/.stderr";
    const pid_t pid = StartZottel(args, dir);
    RunResult result;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.Hung = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!result.Hung && WIFEXITED(status)) result.Code = WEXITSTATUS(status);
    result.Out = ReadText(out);
    result.Err = ReadText(err);
    fs::remove(out);
    fs::remove(err);
    return result;
}

std::string MakeTempDir(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("zottel-cli-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
