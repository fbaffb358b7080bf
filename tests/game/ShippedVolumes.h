#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Files.h"

// The built volumes copied into the data folder `dir`, where start-up looks for them by name.
inline void CopyShippedVolumes(const std::string& dir) {
    for (const char* name : {"System.gkv", "Parts.gkv", "Levels.gkv"}) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(platform::ReadWholeFile(std::string(testenv::BuildFile("app/")) + name, bytes))
            << name << ": build the data set (fang_data) first";
        ASSERT_TRUE(platform::WriteFileAtomic(dir + "/" + name, bytes.data(), bytes.size()));
    }
}
