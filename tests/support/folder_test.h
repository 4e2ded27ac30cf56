// A test with a fresh folder of its own, removed after it; Run starts the
// program in that folder, with --headless first where the fixture asks.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"

class FolderTest : public ::testing::Test {
protected:
    explicit FolderTest(bool headless = false) : headless_(headless) {}
    void SetUp() override {
        dir_ = MakeTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    RunResult Run(std::vector<std::string> args) {
        if (headless_) args.insert(args.begin(), "--headless");
        return RunZottel(args, dir_);
    }
    std::string dir_;

private:
    bool headless_;
};
