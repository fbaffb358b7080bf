#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Files.h"

// The readers under test open files by name: each input is written to one private file of this
// process, made once in the user's temporary folder and rewritten for every input.
inline const std::string& FuzzWriteFile(const uint8_t* data, size_t size, const char* name) {
    static std::string dir;
    if (dir.empty())
        dir = platform::TempDirectory() + "/fuzz-" + std::to_string(static_cast<unsigned>(std::rand()));
    static std::string path;
    platform::MakeDirectories(dir);
    path = dir + "/" + name;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

namespace fuzzfile {

// The same private file under a name without an extension, for readers that do not look at it.
inline const char* Write(const uint8_t* data, size_t size) {
    return FuzzWriteFile(data, size, "input").c_str();
}

}  // namespace fuzzfile
