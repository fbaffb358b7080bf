/*
 * Reads and writes the "PAR:" chunk of a part property file. ByteReader walks a byte buffer,
 * taking little-endian words with a bounds check. ParsePartChunk checks the header and then each
 * frame against the header's counts. ReadPartFile finds the chunk through GKBFile, reads it whole
 * and hands it to ParsePartChunk. BuildPartChunk lays out the same header order for WritePartFile,
 * which wraps the bytes in a chunk.
 */
#include "simulation/world/PartFile.h"

#include <cstring>

#include "core/GKBFile.h"
#include "core/GKError.h"
#include "core/GKFormat.h"

namespace {

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool U16(uint16_t& v) {
        // Written as size_ - pos_ so that it cannot overflow; this relies on pos_ never passing
        // size_, and the one Skip call is checked against Left() first.
        if (size_ - pos_ < 2) return false;
        // Low byte first: the bytes 0x34, 0x12 give 0x1234.
        v = static_cast<uint16_t>(data_[pos_] | data_[pos_ + 1] << 8);
        pos_ += 2;
        return true;
    }
    size_t Offset() const { return pos_; }
    size_t Left() const { return size_ - pos_; }
    const uint8_t* Here() const { return data_ + pos_; }
    void Skip(size_t n) { pos_ += n; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

bool Fail(size_t offset, const char* what) {
    // The offset counts from the start of the chunk data, so a type mismatch reads "offset 6:
    // property file of another type".
    return GKFail(GKErrBadFormat, GKFormat("offset %zu: %s", offset, what));
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

std::string PartFileName(int32_t type) { return GKFormat("Part%d.par", type); }

bool ParsePartChunk(const uint8_t* data, size_t size, int32_t expectType, PartFileContent& out) {
    ByteReader in(data, size);
    if (in.Left() < 4 || std::memcmp(in.Here(), "PROP", 4) != 0) return Fail(0, "no PROP tag");
    in.Skip(4);
    // Parsed into a local, so out is left untouched on every failure path.
    PartFileContent c;
    // This order is the header layout, and BuildPartChunk writes the same list.
    uint16_t* values[] = {&c.version,    &c.type,         &c.density,       &c.mass,
                          &c.elasticity, &c.friction,     &c.terminalSpeed, &c.minW,
                          &c.minH,       &c.maxW,         &c.maxH,          &c.imageW,
                          &c.imageH,     &c.variantFlags, &c.frameCount,    &c.pointCount};
    for (uint16_t* v : values)
        if (!in.U16(*v)) return Fail(in.Offset(), "header cut short");
    // The fixed offsets given to Fail are field positions after the 4-byte tag: version 4, type 6,
    // frame count 32, point count 34.
    if (c.version < 1 || c.version > kPartFileVersion) return Fail(4, "unknown version");
    if (expectType >= 0 && c.type != expectType) return Fail(6, "property file of another type");
    // No points: frames stays empty, and no frame data is read even if bytes follow.
    if (c.pointCount == 0) {
        out = std::move(c);
        return true;
    }
    // Checked before the modulo and division below, which would divide by zero.
    if (c.frameCount == 0) return Fail(32, "points without frames");
    if (c.pointCount % c.frameCount != 0) return Fail(34, "points do not divide into the frames");
    // For example, 12 points over 3 frames gives 4 per frame; the bound above then asks for at
    // least 72 point bytes and 12 frame-word bytes.
    const size_t perFrame = c.pointCount / c.frameCount;
    // Each frame is 4 bytes and 6 per point: refuse before allocating what the chunk cannot hold.
    if (in.Left() / 6 < c.pointCount || (in.Left() - 6 * size_t(c.pointCount)) / 4 < c.frameCount)
        return Fail(in.Offset(), "points past the chunk");
    c.frames.resize(c.frameCount);
    for (PartFileFrame& frame : c.frames) {
        // The two frame words are kept but never checked.
        if (!in.U16(frame.ignored[0]) || !in.U16(frame.ignored[1]))
            return Fail(in.Offset(), "frame cut short");
        frame.points.reserve(perFrame);
        for (;;) {
            // Checked before each read, so a frame whose end flag never comes fails here instead
            // of running into the next frame's words.
            if (frame.points.size() == perFrame) return Fail(in.Offset(), "frame longer than the others");
            PartFilePoint p;
            if (!in.U16(p.flags) || !in.U16(p.x) || !in.U16(p.y)) return Fail(in.Offset(), "point cut short");
            frame.points.push_back(p);
            // The end flag stays in p.flags.
            if (p.flags & kPartFileLastPoint) break;
        }
        if (frame.points.size() != perFrame) return Fail(in.Offset(), "frame shorter than the others");
    }
    out = std::move(c);
    return true;
}

bool ReadPartFile(const char* name, int32_t expectType, PartFileContent& out) {
    GKBFile file(name, "rb");
    if (!file.IsOpen()) {
        return GKFail(GKErrNotFound, GKFormat("%s: cannot open", name));
    }
    if (!file.FindChunk("PAR:", 0)) {
        return GKFail(GKErrBadFormat, GKFormat("%s: no PAR: chunk", name));
    }
    int64_t size = file.ChunkSize();
    // Refuses a size beyond what remains after the current position before allocating the buffer
    // for it.
    if (size < 0 || size > file.Size() - file.Tell()) {
        return GKFail(GKErrBadFormat, GKFormat("%s: chunk larger than the file", name));
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (file.Read(bytes.data(), bytes.size()) != bytes.size()) {
        return GKFail(GKErrBadFormat, GKFormat("%s: chunk cut short", name));
    }
    if (!ParsePartChunk(bytes.data(), bytes.size(), expectType, out))
        return GKFail(GKErrBadFormat, GKFormat("%s: PAR: %s", name, GKLastErrorText().c_str()));
    return true;
}

std::vector<uint8_t> BuildPartChunk(const PartFileContent& c) {
    std::vector<uint8_t> out = {'P', 'R', 'O', 'P'};
    for (uint16_t v :
         {c.version, c.type, c.density, c.mass, c.elasticity, c.friction, c.terminalSpeed, c.minW, c.minH,
          c.maxW, c.maxH, c.imageW, c.imageH, c.variantFlags, c.frameCount, c.pointCount})
        PutU16(out, v);
    // Header only, matching the parser's early return for a zero point count.
    if (c.pointCount == 0) return out;
    for (const PartFileFrame& frame : c.frames) {
        // The first frame word is the point count and the second is 0, whatever frame.ignored
        // holds.
        PutU16(out, static_cast<uint16_t>(frame.points.size()));
        PutU16(out, 0);
        for (size_t i = 0; i < frame.points.size(); ++i) {
            const PartFilePoint& p = frame.points[i];
            bool last = i + 1 == frame.points.size();
            // The last-point flag is cleared from every point and set on the frame's final one, so
            // parsing the output ends each frame where its vector ends.
            PutU16(out,
                   static_cast<uint16_t>((p.flags & ~kPartFileLastPoint) | (last ? kPartFileLastPoint : 0)));
            PutU16(out, p.x);
            PutU16(out, p.y);
        }
    }
    return out;
}

bool WritePartFile(const char* name, const PartFileContent& content) {
    std::vector<uint8_t> bytes = BuildPartChunk(content);
    GKBFile file(name, "wb");
    // On a failed open or chunk start, nothing is written and the result is false.
    if (!file.IsOpen() || !file.BeginChunk("PAR:")) return false;
    bool ok = file.Write(bytes.data(), bytes.size()) == bytes.size();
    // EndChunk is called even after a short write; success needs both.
    return file.EndChunk() && ok;
}
