// INI documents: any bytes parse, an untouched document gives its bytes back exactly, and a key
// that was set reads back as set while every other section and key stays as it was.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/GKIni.h"

namespace {

// A name or value made of the steering bytes, restricted to characters a value keeps as written.
std::string Word(FuzzedDataProvider& steer) {
    std::string word = steer.ConsumeRandomLengthString(8);
    for (char& c : word) c = "abcXYZ019_."[static_cast<unsigned char>(c) % 11];
    return word.empty() ? "k" : word;
}

std::string Lower(std::string word) {
    for (char& c : word)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return word;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    FuzzedDataProvider steer(data, 8);
    std::string text(reinterpret_cast<const char*>(data + 8), size - 8);
    GKIniDocument document(text);
    if (document.Text() != text) __builtin_trap();

    std::string section = Word(steer), key = Word(steer), value = Word(steer), other = Word(steer);
    const auto otherBefore = document.Get(section, other + "#");
    const auto keysBefore = document.Keys(other);
    document.Get(section, key);
    if (!document.Set(section, key.c_str(), value.c_str())) __builtin_trap();
    if (document.Get(section, key) != value) __builtin_trap();
    if (document.Get(section, other + "#") != otherBefore) __builtin_trap();
    if (Lower(other) != Lower(section) && document.Keys(other) != keysBefore) __builtin_trap();

    // Deleting removes one key line or section at a time: duplicates go one by one.
    GKIniDocument reread(document.Text());
    if (reread.Get(section, key) != value) __builtin_trap();
    for (size_t i = 0; i <= text.size() && reread.Get(section, key); ++i)
        reread.Set(section, key.c_str(), nullptr);
    if (reread.Get(section, key)) __builtin_trap();
    for (size_t i = 0; i <= text.size() && reread.HasSection(section); ++i)
        reread.Set(section, nullptr, nullptr);
    if (reread.HasSection(section)) __builtin_trap();
    return 0;
}
