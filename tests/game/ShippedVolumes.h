#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Files.h"

// The built volumes copied into the data folder `dir`, where start-up looks for them by name.
inline void CopyShippedVolumes(const std::string& dir, const std::vector<const char*>& names = {
                                                           "System.gkv", "Parts.gkv", "Levels.gkv"}) {
    for (const char* name : names) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(platform::ReadWholeFile(std::string(testenv::BuildFile("app/")) + name, bytes))
            << name << ": build the data set (fang_data) first";
        ASSERT_TRUE(platform::WriteFileAtomic(dir + "/" + name, bytes.data(), bytes.size()));
    }
}
