// Text tables: the conversion keeps inside its buffer, zeroes what it frees, and every string it
// gives back is written again by the encoder so that it converts to itself; a table loaded from the
// bytes answers every id and section query from inside its block.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/GKStringList.h"
#include "core/GKText.h"
#include "fuzz/FuzzFile.h"

namespace {

std::vector<std::string> Strings(const std::string& converted) {
    std::vector<std::string> strings;
    size_t begin = 0;
    for (size_t end; (end = converted.find('\0', begin)) != std::string::npos; begin = end + 1)
        strings.push_back(converted.substr(begin, end - begin));
    return strings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint32_t flags = data[0] & GKText::kKeepBackslashes;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    std::string converted = bytes;
    size_t length = GKTextConvert(converted.data(), converted.size(), flags);
    if (length > bytes.size()) __builtin_trap();
    if (converted.find_first_not_of('\0', length) != std::string::npos) __builtin_trap();
    converted.resize(length);
    for (const std::string& text : Strings(converted)) {
        std::string line;
        if (!GKTextEncodeString(text, flags, line)) continue;
        std::string again = line;
        again.resize(GKTextConvert(again.data(), again.size(), flags));
        if (again != text + '\0') __builtin_trap();
    }

    const std::string& path = FuzzMemoryFile(data + 1, size - 1, "input.gkt");
    GKText* table = GKText::Load(100, path.c_str(), flags);
    if (table) {
        const int32_t count = GKText::Count(100);
        for (uint32_t id = 100; id < 100 + static_cast<uint32_t>(count); ++id) {
            const char* text = GKText::GetString(id);
            if (!text) __builtin_trap();
            GKText::SectionLength(id);
            GKText::FindSection(id, text[0], 1);
        }
        GKText::FindSection(100, '#', 2);
        // A table of no strings owns no id to unload it by.
        if (count == 0 ? !table->Remove() : GKText::Unload(100) != 1) __builtin_trap();
    }
    return 0;
}
