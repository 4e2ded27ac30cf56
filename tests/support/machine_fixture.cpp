#include "support/machine_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

Machine::Options MachineTest::TestOptions() {
    Machine::Options options;
    options.KeepTrace = true;
    options.NoMusicDriver = true;
    options.DataDir = DataDir();
    options.MaxVirtualUs = 24ull * 3600 * 1000000;
    return options;
}

void MachineTest::StartMachine(const Machine::Options& options,
                               std::vector<Machine::ScriptCommand> script) {
    if (started_) Machine::Stop();
    Machine::Start(options, Machine::CreateHeadlessHost(std::move(script)));
    started_ = true;
}

void MachineTest::TearDown() {
    if (started_) Machine::Stop();
    started_ = false;
    if (!dataDir_.empty()) fs::remove_all(dataDir_);
}

const std::string& MachineTest::DataDir() {
    if (dataDir_.empty()) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dataDir_ =
            (fs::temp_directory_path() / ("zottel-test-" + std::to_string(getpid()) + "-" + name))
                .string();
        fs::create_directories(dataDir_);
    }
    return dataDir_;
}

void MachineTest::WriteDataFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path path = fs::path(DataDir()) / name;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> MachineTest::TraceEvents(const std::string& prefix) {
    std::vector<std::string> events;
    for (const std::string& line : Machine::TraceLines()) {
        const std::string event = line.substr(7);
        if (event.compare(0, prefix.size(), prefix) == 0) events.push_back(event);
    }
    return events;
}

int MachineTest::RunUntilEnd(const std::function<void()>& body) {
    try {
        body();
    } catch (const Machine::ProgramEnd& end) {
        return end.Code;
    }
    return -1;
}

Machine::ScriptCommand KeyCommand(char character) {
    Machine::ScriptCommand c;
    c.kind = Machine::ScriptCommand::Key;
    c.keystroke = Machine::KeystrokeForCharacter(character);
    return c;
}

Machine::ScriptCommand ClickCommand(int x, int y) {
    Machine::ScriptCommand c;
    c.kind = Machine::ScriptCommand::Click;
    c.x = x;
    c.y = y;
    c.moves = true;
    return c;
}

Machine::ScriptCommand TicksCommand(uint32_t count) {
    Machine::ScriptCommand c;
    c.kind = Machine::ScriptCommand::Ticks;
    c.count = count;
    return c;
}

Machine::ScriptCommand WaitCommand() {
    Machine::ScriptCommand c;
    c.kind = Machine::ScriptCommand::Wait;
    return c;
}
