#pragma once
#include <cstdint>

#include "core/GKFile.h"

// A file of tagged chunks. A chunk is a 4-character tag, a u32 size word (bits 0-30 the data size,
// header not counted; bit 31 set when the data is a sequence of child chunks) and the data. Child
// chunks are never containers, so chunks nest two levels below the file. A chunk is named by a tag
// path: "PAR:" for a top-level chunk, "ITF:BTN:" for a child.
//
// Reading keeps one current place in the chunk tree: FindChunk(path, 0) takes the next match after
// the current chunk, so the order of chunks matters to readers; n >= 1 takes the n-th match from the
// start of the file. Writing is strictly nested: BeginChunk, data, (BeginChunk, data, EndChunk)*,
// EndChunk; closing the file ends every chunk still open.
class GKBFile : public GKFile {
public:
    GKBFile() = default;
    GKBFile(const char* name, const char* mode);
    ~GKBFile() override;

    // Positions the file at the data of the found chunk. False for a path of other than 4 or 8
    // characters, a file that does not start like a chunked file, or no such chunk; the chunk state
    // and the file position are then as before the call.
    bool FindChunk(const char* path, int32_t n) override;
    // Writes a chunk header with a placeholder size. False for a tag of other than 4 characters or
    // a third level; nothing is written then.
    bool BeginChunk(const char* tag) override;
    // Writes the size of the innermost open chunk. With none open, clears the chunk state and
    // returns false.
    bool EndChunk() override;

    // The data size of the chunk found last (for tools; readers carry their own counts).
    int64_t ChunkSize() const { return dataSize_; }
    // The level of the chunk found last: 1 top-level, 2 child, 0 none.
    int32_t ChunkLevel() const { return readLevel_; }

private:
    struct ReadState {
        int32_t level = 0;         // 0 the file itself, 1 a top-level chunk, 2 a child
        int32_t occurrence = 0;    // of the current tag path; 0 when found as "the next"
        bool haveFileEnd = false;  // the start of the file has been checked
        int64_t end[3] = {};       // behind each chunk of the current path
        bool container[3] = {};
        int64_t dataPos = 0;  // of the current chunk
        int64_t dataSize = 0;
        char tagPath[13] = {};
    };
    bool Scan(ReadState& state, int32_t matches, const char* path, int64_t fileLength);
    void Restart(ReadState& state, int64_t fileLength);
    void SyncPublic();

    ReadState read_;
    int32_t writeDepth_ = 0;
    int64_t writeHeader_[2] = {};  // header positions of the open chunks
    bool writeContainer_[2] = {};  // a child has been begun inside
    int64_t dataSize_ = 0;
    int32_t readLevel_ = 0;
};
