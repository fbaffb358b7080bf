#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestEnv.h"
#include "tools/gk/Command.h"
#include "tools/gk/PartTypeCache.h"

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
    // Writes bytes to `name` in the folder and returns its path; a failed write fails the test.
    std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = dir + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(out.good()) << "cannot write " << path;
        return path;
    }
    // The bytes of the file at `path`; a file that cannot be opened fails the test, so an empty
    // file and a missing one differ.
    std::vector<uint8_t> ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        EXPECT_TRUE(in.is_open()) << "cannot read " << path;
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Runs gk and returns its exit code; its error output goes to `errors`, the rest to `output`.
    // The test's runs share the part types their machines load, as one run of gk does.
    int Run(const std::vector<std::string>& args) {
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        int code = gk::RunTool(args, partTypes);
        errors = testing::internal::GetCapturedStderr();
        output = testing::internal::GetCapturedStdout();
        return code;
    }
    const char* folder;
    std::string dir, errors, output;
    gk::PartTypeCache partTypes;
};
