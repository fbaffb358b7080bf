/*
 * Reads and writes a file of tagged chunks nested at most two levels deep. Reading keeps one
 * ReadState: FindChunk copies it and then reuses it, scans on from it with Scan, or resets it with
 * Restart and scans from the file start. Only a successful search replaces the state and refreshes
 * the public size and level through SyncPublic. Writing keeps the header positions of open chunks:
 * BeginChunk writes a placeholder size, EndChunk seeks back to fill it in, and the destructor ends
 * whatever is still open.
 */
#include "core/GKBFile.h"

#include <cstring>

#include "core/GKFileBytes.h"

namespace {
constexpr uint32_t kContainerBit = 0x80000000u;

bool LooksLikeChunks(const uint8_t bytes[4]) {
    // A file counts as chunked only if each of the four bytes, read as signed, is above 32, so
    // bytes of 0x80 and up fail too.
    for (int i = 0; i < 4; ++i)
        if (static_cast<int8_t>(bytes[i]) <= 32) return false;
    return true;
}
}  // namespace

// A failed open leaves the file closed; the caller asks IsOpen().
GKBFile::GKBFile(const char* name, const char* mode) { (void)Open(name, mode); }

GKBFile::~GKBFile() {
    // EndChunk returns false once no chunk is open (after clearing the chunk state) or when a size
    // cannot be written; either ends the loop.
    while (EndChunk()) {
    }
}

void GKBFile::SyncPublic() {
    dataSize_ = read_.level > 0 ? read_.dataSize : 0;
    readLevel_ = read_.level;
}

void GKBFile::Restart(ReadState& state, int64_t fileLength) {
    ReadState fresh;
    fresh.haveFileEnd = true;
    fresh.end[0] = fileLength;
    fresh.container[0] = true;
    fresh.dataSize = fileLength;
    state = fresh;
}

// Walks the chunk tree from the current chunk for `matches` more chunks named `path`. On success
// the state names the last one found.
bool GKBFile::Scan(ReadState& s, int32_t matches, const char* path, int64_t fileLength) {
    const size_t pathLength = std::strlen(path);
    // Children of the current chunk are searched first; a chunk without children is left by
    // jumping to its end, where its next sibling starts.
    int64_t cursor = s.container[s.level] ? s.dataPos : s.end[s.level];
    for (;;) {
        // Past the end of this level's chunk the search climbs to its parent and goes on from the
        // same cursor; past the file end it fails.
        if (cursor >= s.end[s.level]) {
            if (s.level == 0) return false;
            --s.level;
            continue;
        }
        if (!s.container[s.level]) {
            cursor = s.end[s.level];
            continue;
        }
        // The next header, as a child of the chunk at the current level; it must lie inside it.
        uint8_t header[8];
        if (cursor + 8 > s.end[s.level] || Seek(cursor, 0) != cursor || Read(header, 8) != 8) return false;
        if (s.level + 1 > 2) return false;
        uint32_t word = GKGetU32(header + 4);
        int64_t size = word & ~kContainerBit;
        int64_t dataPos = cursor + 8;
        if (size >= fileLength || dataPos + size > s.end[s.level]) return false;
        ++s.level;
        // The tag goes at offset 4*(level-1) and the NUL right after it, so deeper tags drop off:
        // finding a top-level chunk after ITF:BTN: leaves one tag.
        std::memcpy(s.tagPath + 4 * (s.level - 1), header, 4);
        s.tagPath[4 * s.level] = '\0';
        s.dataPos = dataPos;
        s.dataSize = size;
        s.end[s.level] = dataPos + size;
        s.container[s.level] = (word & kContainerBit) != 0;
        cursor = dataPos;
        if (static_cast<size_t>(s.level) * 4 == pathLength && std::memcmp(s.tagPath, path, pathLength) == 0 &&
            --matches == 0)
            return true;
    }
}

bool GKBFile::FindChunk(const char* path, int32_t n) {
    if (!path || !IsOpen()) return false;
    size_t pathLength = std::strlen(path);
    if (pathLength != 4 && pathLength != 8) return false;
    int64_t fileLength = Size();
    if (!read_.haveFileEnd) {
        int64_t at = Tell();
        uint8_t first[4];
        bool ok = Read(first, 4) == 4 && LooksLikeChunks(first);
        Seek(at, 0);
        if (!ok) return false;
        read_.haveFileEnd = true;
        read_.end[0] = fileLength;
        read_.container[0] = true;
        if (read_.level == 0) read_.dataSize = fileLength;
    }

    // The search runs on a copy, so a failed search leaves read_ untouched.
    ReadState state = read_;
    bool found = false;
    int32_t occurrence = 0;
    if (std::strcmp(state.tagPath, path) == 0 && state.level > 0) {
        // Asked again for a chunk found as "the next" with nothing read since, it returns that
        // chunk whatever n is.
        if (state.occurrence == 0 && Tell() == state.dataPos) {
            Seek(state.dataPos, 0);
            return true;
        }
        // The same occurrence needs no scan; a later one scans on for the difference, e.g. from
        // the 2nd to the 5th takes 3 more matches.
        if (n >= 1 && state.occurrence != 0 && n == state.occurrence) {
            found = true;
            occurrence = n;
        } else if (n >= 1 && state.occurrence != 0 && n > state.occurrence) {
            found = Scan(state, n - state.occurrence, path, fileLength);
            occurrence = n;
        } else if (n >= 1) {
            // An earlier occurrence, or any n after a "next" find whose count is unknown, is
            // counted from the file start.
            Restart(state, fileLength);
            found = Scan(state, n, path, fileLength);
            occurrence = n;
        } else {
            found = Scan(state, 1, path, fileLength);
            occurrence = state.occurrence == 0 ? 0 : state.occurrence + 1;
        }
    } else if (n >= 1) {
        Restart(state, fileLength);
        found = Scan(state, n, path, fileLength);
        occurrence = n;
    } else {
        found = Scan(state, 1, path, fileLength);
    }

    if (!found) {
        Seek(read_.dataPos, 0);
        return false;
    }
    state.occurrence = occurrence;
    read_ = state;
    SyncPublic();
    Seek(read_.dataPos, 0);
    return true;
}

bool GKBFile::BeginChunk(const char* tag) {
    if (!tag || std::strlen(tag) != 4 || writeDepth_ >= 2 || !IsOpen()) return false;
    int64_t header = Tell();
    if (Write(tag, 4) != 4 || Write("####", 4) != 4) {
        Seek(header, 0);
        return false;
    }
    if (writeDepth_ != 0) writeContainer_[writeDepth_ - 1] = true;
    writeHeader_[writeDepth_] = header;
    writeContainer_[writeDepth_] = false;
    ++writeDepth_;
    return true;
}

bool GKBFile::EndChunk() {
    if (writeDepth_ == 0) {
        read_ = ReadState();
        writeHeader_[0] = writeHeader_[1] = 0;
        writeContainer_[0] = writeContainer_[1] = false;
        SyncPublic();
        return false;
    }
    int depth = writeDepth_ - 1;
    int64_t end = Tell();
    // Example: a header at 100 with the position now at 140 gives 32 data bytes.
    int64_t size = end - writeHeader_[depth] - 8;
    if (size < 0 || size > static_cast<int64_t>(~kContainerBit)) return false;
    uint8_t word[4];
    GKPutU32(word, static_cast<uint32_t>(size) | (writeContainer_[depth] ? kContainerBit : 0));
    Seek(writeHeader_[depth] + 4, 0);
    bool ok = Write(word, 4) == 4;
    Seek(end, 0);
    // Depth drops only when the size was written, so a failed write leaves the chunk open.
    if (ok) --writeDepth_;
    return ok;
}
