#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestEnv.h"
#include "tools/gk/Command.h"

// A fixture for tests that run gk: a fresh folder for the files, and gk's exit code with its
// output captured.
class GkToolTest : public testing::Test {
protected:
    explicit GkToolTest(const char* folder) : folder(folder) {}
    void SetUp() override { dir = testenv::MakeTempDir(folder); }
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Runs gk and returns its exit code; its error output goes to `errors`, the rest to `output`.
    int Run(const std::vector<std::string>& args) {
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        int code = gk::RunTool(args);
        errors = testing::internal::GetCapturedStderr();
        output = testing::internal::GetCapturedStdout();
        return code;
    }
    const char* folder;
    std::string dir, errors, output;
};
