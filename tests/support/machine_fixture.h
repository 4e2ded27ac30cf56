// A started headless machine for tests: virtual time, a scripted host, the
// trace kept in memory, and a fresh data folder per test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "platform/headless/headless_host.h"
#include "platform/host.h"

class MachineTest : public ::testing::Test {
protected:
    // Options with the trace kept and DataDir set to this test's own folder.
    Machine::Options TestOptions();
    // Starts the machine (stopping a running one first).
    void StartMachine(const Machine::Options& options,
                      std::vector<Machine::ScriptCommand> script = {});
    void StartMachine() { StartMachine(TestOptions()); }
    void TearDown() override;

    // This test's data folder (created on first use).
    const std::string& DataDir();
    void WriteDataFile(const std::string& name, const std::vector<uint8_t>& bytes);

    // Trace lines whose event (after the tick stamp) starts with prefix.
    std::vector<std::string> TraceEvents(const std::string& prefix = "");

    // Runs body until it returns or the run ends; returns the exit code, or
    // -1 when body returned normally.
    static int RunUntilEnd(const std::function<void()>& body);

private:
    std::string dataDir_;
    bool started_ = false;
};

// Script shorthands.
Machine::ScriptCommand KeyCommand(char character);
Machine::ScriptCommand ClickCommand(int x, int y);
Machine::ScriptCommand TicksCommand(uint32_t count);
Machine::ScriptCommand WaitCommand();
