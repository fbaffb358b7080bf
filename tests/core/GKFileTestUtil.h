/*
 * Writes fixture files for the file tests: raw bytes, text, and volume images built by
 * GKBuildVolume with a chosen version. The files under test therefore come from the library's own
 * writer.
 */
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GKError.h"
#include "core/GKVolumeWriter.h"

// Small on-disk fixtures for the file tests, made with the library's own writers.
namespace filetest {

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::string& path, const std::string& text) { WriteBytes(path, Bytes(text)); }

inline std::vector<uint8_t> VolumeBytes(const std::vector<GKVolumeMember>& members, int16_t version = 2000) {
    GKVolumeWriteOptions options;
    options.version = version;
    std::vector<uint8_t> out;
    // A failed build is recorded as a test failure with the library's last error text, and the
    // test goes on with whatever vector out holds.
    EXPECT_TRUE(GKBuildVolume(members, options, out)) << GKLastErrorText();
    return out;
}

inline std::string MakeVolume(const std::string& path, const std::vector<GKVolumeMember>& members,
                              int16_t version = 2000) {
    WriteBytes(path, VolumeBytes(members, version));
    return path;
}

}  // namespace filetest
