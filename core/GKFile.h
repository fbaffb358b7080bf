#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// A byte file: a whole file on disk, or one member of a data volume seen as a file of its own
// (reads, seeks and sizes stay inside the member). Names that cannot be opened as given are
// looked up along the file search path (core/GKFileSource.h); "volume|member" names one member
// of one volume directly. Read modes only search; "w" and "a" modes only open the name given.
class GKFile {
public:
    GKFile() = default;
    GKFile(const char* name, const char* mode);
    virtual ~GKFile();
    GKFile(const GKFile&) = delete;
    GKFile& operator=(const GKFile&) = delete;

    // False when already open, for a null or empty name, or when the name is found nowhere.
    [[nodiscard]] bool Open(const char* name, const char* mode);
    // "volume|member": the member of that volume, registering the volume for this call only
    // when it is not on the search path. Read modes only.
    [[nodiscard]] bool OpenVolumeMember(const char* name, const char* mode);
    // Ends every open chunk, then closes: the stream's close result, -1 when not open.
    int Close();
    bool IsOpen() const { return stream_ != nullptr; }

    // Bytes read; inside a member never past its end. 0 when not open, for null or n = 0.
    virtual size_t Read(void* buffer, size_t n);
    // Bytes written at the stream position. 0 when not open, for null or n = 0.
    virtual size_t Write(const void* buffer, size_t n);
    // The chunk operations of chunked files; a plain file has no chunks.
    virtual bool FindChunk(const char* path, int32_t n);
    virtual bool BeginChunk(const char* tag);
    virtual bool EndChunk();

    // Position inside the file or member; -1 when not open.
    int64_t Tell();
    // origin 0 start, 1 current, 2 end. Inside a member the result is clamped to 0..Size().
    // The new position; -1 when not open or when the stream refuses.
    int64_t Seek(int64_t offset, int origin);
    // Member size, or the length of a whole file; 0 when not open.
    int64_t Size();
    // True at the end of a member, at the stream's end-of-file mark, or when not open.
    bool IsEOF();

    // Reads bytes up to and including a NUL, at most `max` (0: no limit), storing them when a
    // buffer is given; a text cut by max has no NUL. Bytes consumed.
    int32_t ReadString(char* buffer, int32_t max);
    // Writes text and its NUL, cut to max bytes (then without NUL) when max is not 0; a null
    // text writes one NUL. Bytes written.
    int32_t WriteString(const char* text, int32_t max);
    // Characters written; 0 when not open.
    int32_t Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Takes over an open stream (closing any stream held before): a whole file when `member`
    // is false, else the window of `size` bytes at `offset`, positioned at its start.
    void Attach(std::FILE* stream, bool member, int64_t offset, int64_t size);
    // The open stream, for code that must hand it on (the clipboard, tools).
    std::FILE* Stream() const { return stream_; }

private:
    bool inMember_ = false;     // a member window is in force (a member may have size 0)
    int64_t memberOffset_ = 0;  // where the member's data begins in the stream
    int64_t memberSize_ = 0;
    int64_t position_ = 0;  // inside the member
    std::FILE* stream_ = nullptr;
};
