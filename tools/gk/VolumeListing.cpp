/*
 * Opens a volume file, reads its header with GKReadVolumeHeader, then visits each table entry in
 * order: it seeks to the entry's offset, reads a name field of version-dependent width plus a
 * 4-byte size, and appends one VolumeListing. Each record and its member body are checked against
 * the file length, which is measured once before the walk. The first problem is reported through
 * ToolError and ends the walk, so members keeps only the entries read before it. The stream is
 * closed on every path once it has been opened.
 */
#include "tools/gk/VolumeListing.h"

#include <algorithm>
#include <cstdio>

#include "core/GKFileBytes.h"
#include "platform/Files.h"
#include "tools/gk/Command.h"

bool gk::ReadVolumeListing(const std::string& path, GKVolumeHeader& header,
                           std::vector<VolumeListing>& members) {
    if (!gk::Readable(path)) return false;
    std::FILE* stream = platform::OpenFile(path, "rb");
    if (!stream) return gk::ToolError(path, "cannot open") == 0;
    bool ok = GKReadVolumeHeader(stream, header);
    // ok stays false here, so the loop below is skipped but the stream is still closed.
    if (!ok) gk::ToolError(path, "not a volume (magic, version above 2000, no entries, key or table)");
    std::fseek(stream, 0, SEEK_END);
    // The whole-file length, used to bound every record and member body below.
    int64_t length = std::ftell(stream);
    int width = GKVolumeNameField(header.version);
    for (size_t i = 0; ok && i < header.entries.size(); ++i) {
        const GKVolumeEntry& entry = header.entries[i];
        uint8_t record[kVolumeNameBuffer + 4] = {};
        std::string where = "entry " + std::to_string(i) + " at offset " + std::to_string(entry.offset);
        // The sum is done in 64 bits so a large offset cannot wrap; e.g. offset 100 with width 32
        // needs bytes 100..135, so length must be at least 136.
        if (static_cast<int64_t>(entry.offset) + width + 4 > length ||
            std::fseek(stream, entry.offset, SEEK_SET) != 0 ||
            std::fread(record, 1, static_cast<size_t>(width) + 4, stream) != static_cast<size_t>(width) + 4) {
            ok = gk::ToolError(path, where + ": record outside the file") == 0;
            break;
        }
        VolumeListing member;
        // The name ends at the first zero byte, or fills the whole field if it has none.
        const uint8_t* nameEnd = std::find(record, record + width, uint8_t{0});
        member.name.assign(reinterpret_cast<const char*>(record), static_cast<size_t>(nameEnd - record));
        member.hash = entry.hash;
        member.offset = entry.offset;
        member.size = GKGetU32(record + width);
        // The member body is taken to follow its record directly: offset 100, width 32 and size 50
        // need a file of at least 186 bytes.
        if (static_cast<int64_t>(entry.offset) + width + 4 + member.size > length) {
            ok = gk::ToolError(path, where + ": member \"" + member.name + "\" runs past the end") == 0;
            break;
        }
        members.push_back(std::move(member));
    }
    std::fclose(stream);
    return ok;
}
