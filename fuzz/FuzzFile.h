#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/Files.h"

// The readers of bitmap tables, palettes and Windows bitmaps open files by name: each input is
// written to one private temporary file made at the first run.
namespace fuzzfile {

inline const char* Write(const uint8_t* data, size_t size) {
    static std::string path;
    static std::FILE* file = platform::CreateTempFile("fuzz", path);
    if (!file) return nullptr;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return nullptr;
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);
    return path.c_str();
}

}  // namespace fuzzfile
