/*
 * Wraps a stdio stream as either a whole file or a member window inside a larger file. The stream
 * is found directly, in a volume named as "volume|member", or through the registered file sources
 * for reads. Attach installs the stream and the window. Read, Seek, Tell, Size and IsEOF keep
 * position_ relative to memberOffset_ and bounded by memberSize_, while whole-file access goes
 * straight to stdio. Close first ends chunks through the virtual EndChunk, which here always
 * reports none.
 */
#include "core/GKFile.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>

#include "core/GKFileSource.h"
#include "platform/Files.h"

namespace {
// A 'w' or 'a' in either case means writing; any other mode, such as "r+", is treated as reading.
bool IsWriteMode(const char* mode) { return std::strpbrk(mode, "wWaA") != nullptr; }
}  // namespace

// A failed open leaves the file closed; the caller asks IsOpen().
GKFile::GKFile(const char* name, const char* mode) { (void)Open(name, mode); }

GKFile::~GKFile() {
    if (stream_) Close();
}

void GKFile::Attach(std::FILE* stream, bool member, int64_t offset, int64_t size) {
    // Attaching over an open stream closes the old one first, so the object holds one stream.
    if (stream_) std::fclose(stream_);
    stream_ = stream;
    inMember_ = member;
    // For a whole file the window fields are zeroed.
    memberOffset_ = member ? offset : 0;
    memberSize_ = member ? size : 0;
    position_ = 0;
    // A member starts with stdio positioned at the window's first byte.
    if (stream_ && member) std::fseek(stream_, static_cast<long>(offset), SEEK_SET);
}

bool GKFile::Open(const char* name, const char* mode) {
    if (stream_ || !name || !*name || !mode) return false;
    // A '|' anywhere in the name routes the open to a volume member.
    if (std::strchr(name, '|')) return OpenVolumeMember(name, mode);
    GKCallFileOpenHook(name, mode);
    if (std::FILE* direct = platform::OpenFile(name, mode)) {
        Attach(direct, false, 0, 0);
        return true;
    }
    // Writes go only to real files; the sources are searched only for reads.
    if (IsWriteMode(mode)) return false;
    GKMemberWindow window;
    // The callback fills `window` through GKOpenSourceFile. A false overall result leaves the file
    // closed.
    if (!GKWalkSources(name,
                       [&](const GKSourceHit& hit) { return GKOpenSourceFile(hit, name, mode, window); }))
        return false;
    Attach(window.stream, window.member, window.offset, window.size);
    return true;
}

bool GKFile::OpenVolumeMember(const char* name, const char* mode) {
    if (stream_ || !name || !mode || IsWriteMode(mode)) return false;
    const char* bar = std::strchr(name, '|');
    if (!bar) return false;
    // Example: "data.vol|maps/a.map" splits into the volume "data.vol" and the member
    // "maps/a.map".
    std::string volume(name, bar);
    GKMemberWindow window;
    if (!GKOpenVolumeMember(volume.c_str(), bar + 1, mode, window)) return false;
    Attach(window.stream, window.member, window.offset, window.size);
    return true;
}

int GKFile::Close() {
    if (!stream_) return -1;
    // EndChunk is repeated until it reports false, so every open chunk is ended before the stream
    // closes.
    while (EndChunk()) {
    }
    int result = std::fclose(stream_);
    stream_ = nullptr;
    inMember_ = false;
    memberOffset_ = memberSize_ = position_ = 0;
    return result;
}

size_t GKFile::Read(void* buffer, size_t n) {
    if (!stream_ || !buffer || n == 0) return 0;
    if (inMember_)
        n = std::min<size_t>(n, static_cast<size_t>(std::max<int64_t>(memberSize_ - position_, 0)));
    if (n == 0) return 0;
    size_t got = std::fread(buffer, 1, n, stream_);
    // position_ is tracked only for members; a whole file relies on ftell.
    if (inMember_) position_ += static_cast<int64_t>(got);
    return got;
}

size_t GKFile::Write(const void* buffer, size_t n) {
    if (!stream_ || !buffer || n == 0) return 0;
    return std::fwrite(buffer, 1, n, stream_);
}

bool GKFile::FindChunk(const char*, int32_t) { return false; }
bool GKFile::BeginChunk(const char*) { return false; }
bool GKFile::EndChunk() { return false; }

int64_t GKFile::Tell() {
    if (!stream_) return -1;
    return inMember_ ? position_ : std::ftell(stream_);
}

int64_t GKFile::Seek(int64_t offset, int origin) {
    if (!stream_) return -1;
    if (!inMember_) {
        int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
        if (std::fseek(stream_, static_cast<long>(offset), whence) != 0) return -1;
        return std::ftell(stream_);
    }
    // Origin 1 is the current position, 2 the member's end, and anything else its start.
    int64_t base = origin == 1 ? position_ : origin == 2 ? memberSize_ : 0;
    // Saturate instead of overflowing on hostile offsets, then clamp into the member.
    int64_t target = offset > 0 && base > INT64_MAX - offset ? INT64_MAX : base + offset;
    // Example: position 40 with offset -60 clamps to 0; moving past the end clamps to memberSize_.
    position_ = std::clamp<int64_t>(target, 0, memberSize_);
    // The stdio position is reset absolutely so the next fread reads at the member position.
    std::fseek(stream_, static_cast<long>(memberOffset_ + position_), SEEK_SET);
    return position_;
}

int64_t GKFile::Size() {
    if (!stream_) return 0;
    if (inMember_) return memberSize_;
    // The current position is saved and restored around the seek to the end.
    long at = std::ftell(stream_);
    std::fseek(stream_, 0, SEEK_END);
    long end = std::ftell(stream_);
    std::fseek(stream_, at, SEEK_SET);
    return end < 0 ? 0 : end;
}

bool GKFile::IsEOF() {
    if (!stream_) return true;
    // For members, end of file means the position reached the window's size, not stdio's flag.
    return inMember_ ? position_ >= memberSize_ : std::feof(stream_) != 0;
}

int32_t GKFile::ReadString(char* buffer, int32_t max) {
    int32_t count = 0;
    char c;
    // A non-positive max means no limit. The NUL is stored and counted, so "ab\0" gives 3. A null
    // buffer only counts.
    while ((max <= 0 || count < max) && Read(&c, 1) == 1) {
        if (buffer) buffer[count] = c;
        ++count;
        if (c == '\0') break;
    }
    return count;
}

int32_t GKFile::WriteString(const char* text, int32_t max) {
    // A null text writes one NUL byte, an empty string.
    if (!text) return static_cast<int32_t>(Write("", 1));
    size_t length = std::strlen(text) + 1;
    // max may cut off the NUL: "hello" with max 3 writes "hel" without a terminator.
    if (max > 0 && length > static_cast<size_t>(max)) length = static_cast<size_t>(max);
    return static_cast<int32_t>(Write(text, length));
}

int32_t GKFile::Printf(const char* format, ...) {
    if (!stream_ || !format) return 0;
    va_list args;
    va_start(args, format);
    int n = std::vfprintf(stream_, format, args);
    va_end(args);
    // A vfprintf error is reported as 0 characters.
    return n < 0 ? 0 : n;
}
