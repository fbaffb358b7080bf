// gk chunk dump FILE: the chunk tree of a chunked file (also "volume|member"): for each chunk its
// offset, tag, data size and, for chunks that hold data, the leading u16 (the version word of
// most formats). Damage is reported with its offset and makes the command fail.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "core/GKFile.h"
#include "core/GKFileBytes.h"
#include "tools/gk/Command.h"

namespace {

constexpr uint32_t kContainerBit = 0x80000000u;

std::string Tag(const uint8_t* bytes) {
    std::string tag;
    for (int i = 0; i < 4; ++i) {
        char c = static_cast<char>(bytes[i]);
        if (bytes[i] >= 0x20 && bytes[i] < 0x7F) {
            tag += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", bytes[i]);
            tag += hex;
        }
    }
    return tag;
}

// Prints the chunks between `from` and `to` at `depth`; false on damage.
bool DumpRange(GKFile& file, const std::string& name, int64_t from, int64_t to, int depth) {
    int64_t at = from;
    while (at < to) {
        uint8_t header[8];
        if (to - at < 8 || file.Seek(at, 0) != at || file.Read(header, 8) != 8)
            return gk::ToolError(name, "offset " + std::to_string(at) + ": chunk header cut") == 0;
        uint32_t word = GKGetU32(header + 4);
        int64_t size = word & ~kContainerBit;
        bool container = (word & kContainerBit) != 0;
        std::cout << std::string(2 * static_cast<size_t>(depth), ' ') << Tag(header) << "  offset " << at
                  << "  size " << size;
        if (container) std::cout << "  container";
        if (at + 8 + size > to) {
            std::cout << '\n';
            return gk::ToolError(name, "offset " + std::to_string(at) + ": chunk runs past its end at " +
                                           std::to_string(to)) == 0;
        }
        if (!container && size >= 2) {
            uint8_t version[2];
            if (file.Read(version, 2) == 2) std::cout << "  u16 " << GKGetU16(version);
        }
        std::cout << '\n';
        if (container) {
            if (depth >= 1)
                return gk::ToolError(
                           name, "offset " + std::to_string(at) + ": a container at the third level") == 0;
            if (!DumpRange(file, name, at + 8, at + 8 + size, depth + 1)) return false;
        }
        at += 8 + size;
    }
    return true;
}

int DumpChunk(const std::string& name) {
    // "volume|member" names a member, which only the library's reader opens.
    if (name.find('|') == std::string::npos && !gk::Readable(name)) return 1;
    GKFile file;
    if (!file.Open(name.c_str(), "rb")) return gk::ToolError(name, "cannot open");
    uint8_t first[4];
    if (file.Read(first, 4) != 4) return gk::ToolError(name, "shorter than a chunk tag");
    for (uint8_t b : first)
        if (static_cast<int8_t>(b) <= 32) return gk::ToolError(name, "does not start with a chunk tag");
    return DumpRange(file, name, 0, file.Size(), 0) ? 0 : 1;
}

// What the commands read, shown by `gk chunk --help`.
constexpr const char* kChunkSource =
    R"(`dump` reads any chunked file, or a member of a volume named "volume|member".

    gk chunk dump "System.gkv|Fanglerators.gkt"
)";

void RegisterChunk(gk::Command root) {
    gk::Command chunk = gk::AddFormat(root, "chunk", "Chunked block files", kChunkSource);
    auto file = std::make_shared<std::string>();
    gk::Command dump = chunk.Sub("dump", "Print the chunk tree");
    dump.Option("FILE", *file, "Chunked file, or volume|member").Required();
    dump.Action([file] { return DumpChunk(*file); });
}

gk::FormatRegistrar chunkRegistrar(RegisterChunk);

}  // namespace
