#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/GKFileSource.h"
#include "platform/Files.h"

// This process's own folder, made once under a unique name, so that fuzzing processes running
// side by side never write into each other's files; removed with its files when the process ends.
inline const std::string& FuzzDirectory() {
    struct Folder {
        std::string path = platform::CreateTempDirectory("fuzz");
        ~Folder() {
            std::error_code ignored;
            if (!path.empty()) std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder dir;
    return dir.path;
}

// The readers under test open files by name: each input is written to the file `name` (named as
// the game names such files, extension included) in this process's folder, rewritten for every
// input. Returns its path.
inline const std::string& FuzzWriteFile(const uint8_t* data, size_t size, const char* name) {
    static std::string path;
    path = FuzzDirectory() + "/" + name;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

// The same for readers that open by name through GKFile: the input becomes a memory file at that
// path (nothing is written to disk), so each input costs a copy instead of a file write.
inline const std::string& FuzzMemoryFile(const uint8_t* data, size_t size, const char* name) {
    static std::string path;
    path = FuzzDirectory() + "/" + name;
    GKAddMemoryFile(path.c_str(), data, size, 0);
    return path;
}

// Copies a file (a seed kept beside the fuzzed one) into this process's folder under `name`.
inline void FuzzCopyBeside(const std::string& from, const char* name) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return;
    std::string bytes;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, n);
    std::fclose(in);
    FuzzWriteFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), name);
}
