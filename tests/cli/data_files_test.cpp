// The data folder as the program finds it: only regular files are data.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/folder_test.h"

namespace {

namespace fs = std::filesystem;

// Runs the program headless on a data folder in which one file's name belongs to a directory or a
// named pipe, and expects that file to count as missing. The fixture builds such a folder for each
// case, mostly out of symbolic links to the built data. The test goes through two names and both
// kinds, and reads the exit code, the output and the trace of each run.
class DataFolderTest : public FolderTest {
protected:
    // The built data, with name replaced by a folder or a named pipe.
    std::string DataWith(const std::string& name, bool pipe) {
        // Each case gets a folder of its own, such as ZOTTEL.ZAR.pipe, so nothing of the case
        // before is in it.
        const fs::path data = fs::path(dir_) / (name + (pipe ? ".pipe" : ".folder"));
        fs::create_directories(data);
        // The file to be replaced is not linked, which leaves its name free for the pipe or folder
        // made below.
        for (const auto& entry : fs::directory_iterator(ZOTTEL_DATA_DIR))
            if (entry.is_regular_file() && entry.path().filename() != name)
                fs::create_symlink(entry.path(), data / entry.path().filename());
        if (pipe)
            mkfifo((data / name).c_str(), 0644);
        else
            fs::create_directory(data / name);
        return data.string();
    }
};

TEST_F(DataFolderTest, AFolderOrANamedPipeIsAMissingFileAtOnce) {
    WriteText(dir_ + "/run.script", "ticks 150\nwait\nclick 60 184\nwait\nquit\n");
    for (const char* name : {"ZOTTEL.ZAR", "Zottel1.CMF"}) {
        for (bool pipe : {false, true}) {
            SCOPED_TRACE(std::string(name) + (pipe ? " as a named pipe" : " as a folder"));
            const RunResult run = RunZottel({"--headless", "--data", DataWith(name, pipe),
                                             "--script", "run.script", "--trace", "trace"},
                                            dir_);
            // Opening a pipe to read waits for a writer, and none ever comes here.
            ASSERT_FALSE(run.Hung);
            const std::string trace = ReadText(dir_ + "/trace");
            EXPECT_NE(trace.find(std::string("file ") + name + " missing\n"), std::string::npos);
            if (name == std::string("ZOTTEL.ZAR")) {
                // The archive's orderly stop.
                EXPECT_EQ(run.Code, 1);
                EXPECT_TRUE(run.Out.ends_with("\nArchive ZOTTEL.ZAR not found\n")) << run.Out;
            } else {
                // The song plays nothing; the game goes on.
                EXPECT_EQ(run.Code, 0) << run.Err;
                EXPECT_NE(trace.find("Zottel1.CMF -> BX=FFFF (file not found)"), std::string::npos);
                EXPECT_NE(trace.find("resource MENU.PCX"), std::string::npos);
            }
        }
    }
}

}  // namespace
