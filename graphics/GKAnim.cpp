/*
 * Loads an animation from the "ANM:" chunk of a chunk file and answers frame, sequence and table
 * queries on it. ReadContent fills a GKAnimContent and checks every count, offset and command walk
 * while the object is still untouched; Adopt then moves that content into the GKAnim. LoadTables
 * loads the bitmap tables named by the file's "TAG:" strings through the shared tag string list,
 * which Load clears before and after. Accessors bound-check their indices, and UnloadFrame walks
 * one frame's commands to release its bitmaps and sounds.
 */
#include "graphics/GKAnim.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/GKBFile.h"
#include "core/GKError.h"
#include "core/GKFileBytes.h"
#include "core/GKPath.h"
#include "core/GKStringList.h"
#include "graphics/GKBitmapTable.h"
#include "sound/GKSoundDevice.h"

// What the reader takes from "ANM:" before it hands it to an animation: nothing of the object
// changes until the whole chunk has been checked.
struct GKAnimContent {
    int32_t version = 0;
    int32_t width = 0, height = 0;
    // Maps frame numbers to record numbers; when it is empty, Adopt treats each record as one
    // frame.
    std::vector<uint16_t> frameIndex;
    std::vector<GKAnimFrame> records;
    std::vector<uint32_t> offsets;  // of each record's list, in words
    std::vector<GKAnimSequence> sequences;
    std::vector<uint16_t> commands;
};

namespace {

// Words per command, counting the opcode word, indexed by opcode. For example, opcode 3 spans 7
// words.
constexpr int32_t kWordsOf[GKAnimOpcodeCount] = {1, 1, 6, 7, 6, 2, 2, 6, 4};
constexpr int32_t kFirstReservedVersion = 1002;  // 6 reserved header bytes, 2 more per record
constexpr int32_t kWideSizeVersion = 1005;       // the command data size is a u32
// Record offsets are stored as u16 words. An offset smaller than the one before is taken to have
// wrapped: 65000 then 200 become 65000 and 65736.
constexpr uint32_t kOffsetWrap = 65536;
constexpr size_t kOrientOperand = 5;  // of a bitmap command, counting the opcode as word 0

// Little-endian fields of a byte range; a read past the end clears ok and gives 0.
struct Cursor {
    const uint8_t* start;
    size_t size;
    size_t at = 0;
    bool ok = true;
    // `at` never exceeds `size`, so `size - at` cannot underflow. Once a read fails, `ok` stays
    // false and every later read yields null or 0.
    const uint8_t* Take(size_t n) {
        if (!ok || n > size - at) {
            ok = false;
            return nullptr;
        }
        const uint8_t* p = start + at;
        at += n;
        return p;
    }
    uint16_t U16() {
        const uint8_t* p = Take(2);
        return p ? GKGetU16(p) : 0;
    }
    int16_t I16() { return int16_t(U16()); }
    uint32_t U32() {
        const uint8_t* p = Take(4);
        return p ? GKGetU32(p) : 0;
    }
    size_t Left() const { return size - at; }
};

// Always returns false, so a checker can `return Refuse(...)` in one step.
bool Refuse(const char* name, size_t at, const char* why) {
    GKReportError("\"%s\": animation refused at byte %zu of the ANM: chunk: %s", name, at, why);
    GKLastError = GKErrBadFormat;
    return false;
}

// True when a walk from each word position would end at opcode 0 or 1 through whole known
// commands inside the data. Computed from the end backwards, so checking every record costs one
// pass however the records overlap.
std::vector<bool> EndingPositions(const std::vector<uint16_t>& words) {
    // One slot past the data stays false, so a command ending exactly at the data's end counts as
    // having no end. For words {5, x, 1}, ends[2] is true and ends[0] = ends[0 + 2] is true.
    std::vector<bool> ends(words.size() + 1, false);
    for (size_t p = words.size(); p-- > 0;) {
        const int32_t length = GKAnimCommandWords(words[p]);
        if (length == 0 || size_t(length) > words.size() - p) continue;
        ends[p] = words[p] <= GKAnimEndData || ends[p + size_t(length)];
    }
    return ends;
}

// Walks the data from its start to opcode 1, as drawing steps through it; files older than
// 1002 store mirror X and Y swapped in the bitmap commands, turned around here. False when the
// walk meets an unknown opcode or runs out of data first.
bool WalkData(std::vector<uint16_t>& words, int32_t version) {
    // Only opcode 1 stops this walk; opcode 0 is stepped over as a one-word command.
    size_t p = 0;
    while (p < words.size()) {
        const uint16_t opcode = words[p];
        const int32_t length = GKAnimCommandWords(opcode);
        if (length == 0 || size_t(length) > words.size() - p) return false;
        if (opcode == GKAnimEndData) return true;
        if (opcode == GKAnimBitmap && version < kFirstReservedVersion) {
            uint16_t& orient = words[p + kOrientOperand];
            // XOR with 3 swaps the values 1 and 2, leaving 0 and 3 as they are.
            if (orient != 0 && orient != 3) orient ^= 3;
        }
        p += size_t(length);
    }
    return false;
}

// True when a walk from each word position meets a sound command before its end (the reader
// checked that every record's walk ends inside the data). From the end backwards, as above.
std::vector<bool> SoundingPositions(const std::vector<uint16_t>& words) {
    // Opcodes 0 and 1 stop the walk, so a sound after them does not count.
    std::vector<bool> sounds(words.size() + 1, false);
    for (size_t p = words.size(); p-- > 0;) {
        const uint16_t opcode = words[p];
        const int32_t length = GKAnimCommandWords(opcode);
        if (length == 0 || size_t(length) > words.size() - p) continue;
        sounds[p] = opcode == GKAnimSound || opcode == GKAnimStopSound || opcode == GKAnimSoundPriority ||
                    (opcode > GKAnimEndData && sounds[p + size_t(length)]);
    }
    return sounds;
}

// Reads and checks the chunk. False (reported, GKLastError 2) when anything in it is out of
// bounds; a bad magic gives false without an error code.
bool ReadContent(const char* name, const uint8_t* bytes, size_t size, GKAnimContent* out) {
    Cursor in{bytes, size};
    const uint8_t* magic = in.Take(2);
    if (!magic || magic[0] != 'G' || magic[1] != 'K') return false;
    // The version and counts are read as signed 16-bit values, so the check below catches negative
    // counts.
    const int32_t version = in.I16();
    const int32_t indexCount = in.I16();
    const int32_t recordCount = in.I16();
    const int32_t sequenceCount = in.I16();
    // The width of the data size field depends on the version.
    const uint32_t dataSize = version >= kWideSizeVersion ? in.U32() : in.U16();
    if (!in.ok) return Refuse(name, in.at, "header cut short");
    if (version > kAnimMaxVersion) return Refuse(name, 2, "version newer than 1005");
    if (indexCount < 0 || recordCount < 0 || sequenceCount < 0) return Refuse(name, 4, "negative count");
    out->version = version;
    out->width = in.U16();
    out->height = in.U16();
    // A failed skip clears `ok`, and the size check below reports it.
    if (version >= kFirstReservedVersion) in.Take(6);
    const size_t recordBytes = version >= kFirstReservedVersion ? 12 : 10;
    // Every part must fit in what remains before anything is allocated: sizes in 64 bits.
    const uint64_t needed = 2 * uint64_t(indexCount) + recordBytes * uint64_t(recordCount) +
                            4 * uint64_t(sequenceCount) + uint64_t(dataSize);
    // Nothing is allocated until this check passes, so a huge count cannot trigger a huge resize.
    // For example, 3 index entries, 2 records of 12 bytes, 1 sequence and 40 data bytes need 6 +
    // 24 + 4 + 40 = 74 bytes.
    if (!in.ok || needed > in.Left()) return Refuse(name, in.at, "counts larger than the chunk");
    // The command data is read as u16 words, so its byte size must be even.
    if (dataSize % 2 != 0) return Refuse(name, in.at, "command data of an odd number of bytes");

    out->frameIndex.resize(size_t(indexCount));
    for (uint16_t& record : out->frameIndex) {
        record = in.U16();
        // Each index entry must name an existing record.
        if (record >= recordCount) return Refuse(name, in.at - 2, "frame index past the records");
    }
    out->records.resize(size_t(recordCount));
    out->offsets.resize(size_t(recordCount));
    uint32_t base = 0, previous = 0;
    for (size_t i = 0; i < out->records.size(); ++i) {
        GKAnimFrame& r = out->records[i];
        r.x = in.I16(), r.y = in.I16(), r.w = in.I16(), r.h = in.I16();
        const uint32_t stored = in.U16();
        if (stored < previous) base += kOffsetWrap;
        previous = stored;
        out->offsets[i] = base + stored;
        // Newer versions add 2 reserved bytes to each record.
        if (recordBytes == 12) in.Take(2);
    }
    // One default entry is kept past the stored sequences; Adopt takes the count as the size minus
    // one.
    out->sequences.resize(size_t(sequenceCount) + 1);
    for (int32_t i = 0; i < sequenceCount; ++i) {
        out->sequences[size_t(i)].startFrame = in.U16();
        out->sequences[size_t(i)].id = in.U16();
    }
    out->commands.resize(dataSize / 2);
    for (uint16_t& word : out->commands) word = in.U16();
    if (!in.ok) return Refuse(name, in.at, "chunk cut short");

    // The data is the last thing read, so its start lies dataSize bytes back. It is used only as
    // the byte position in error reports.
    const size_t dataStart = in.at - dataSize;
    // This walk also rewrites the orientations of older files before any record is checked or
    // adopted.
    if (!WalkData(out->commands, version)) return Refuse(name, dataStart, "command data without an end");
    const std::vector<bool> ends = EndingPositions(out->commands);
    // Each record's offset must lie inside the data and at a position from which a walk reaches an
    // end.
    for (size_t i = 0; i < out->offsets.size(); ++i)
        if (out->offsets[i] >= out->commands.size() || !ends[out->offsets[i]])
            return Refuse(
                name, dataStart,
                ("frame record " + std::to_string(i) + ": commands out of the data or without an end")
                    .c_str());
    return true;
}

}  // namespace

// Returns 0 for unknown opcodes; the walks above treat 0 as a stop.
int32_t GKAnimCommandWords(uint32_t opcode) { return opcode < GKAnimOpcodeCount ? kWordsOf[opcode] : 0; }

GKAnim* GKAnim::Load(const char* name, GKAnim* object) {
    if (!name) return nullptr;
    // When a resource of this name is already listed, it is returned and `object` is left
    // untouched.
    if (GKAnim* listed = GKResource::Share<GKAnim>(name)) return listed;
    GKBFile file(name, "rb");
    if (!file.IsOpen() || !file.FindChunk("ANM:", 1)) return nullptr;
    const int64_t size = file.ChunkSize();
    // The chunk's size is checked against the bytes left in the file before the buffer is
    // allocated.
    if (size < 0 || size > file.Size() - file.Tell()) {
        Refuse(name, 0, "chunk larger than the file");
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (file.Read(bytes.data(), bytes.size()) != bytes.size()) {
        Refuse(name, 0, "chunk cut short");
        return nullptr;
    }
    GKAnimContent content;
    if (!ReadContent(name, bytes.data(), bytes.size(), &content)) return nullptr;

    // The object is first changed here, after every check has passed.
    GKAnim* anim = object ? object : new GKAnim();
    anim->SetName(name);
    anim->Adopt(content);
    // The tag list is shared, so it is cleared both before loading and after the tables are built.
    GKStringListClear(GKStringListAnimationTags);
    GKStringListLoad(GKStringListAnimationTags, &file, "TAG:");
    anim->LoadTables();
    GKStringListClear(GKStringListAnimationTags);
    return anim;
}

void GKAnim::Adopt(GKAnimContent& content) {
    version_ = content.version;
    width_ = content.width;
    height_ = content.height;
    frameIndex_ = std::move(content.frameIndex);
    records_ = std::move(content.records);
    sequences_ = std::move(content.sequences);
    sequenceCount_ = int32_t(sequences_.size()) - 1;
    commands_ = std::move(content.commands);
    // The pointers point into the commands_ buffer, which a move keeps; resizing commands_ later
    // would leave them dangling.
    for (size_t i = 0; i < records_.size(); ++i) records_[i].commands = commands_.data() + content.offsets[i];
    frameCount_ = frameIndex_.empty() ? int32_t(records_.size()) : int32_t(frameIndex_.size());
    playsSounds_ = false;
    const std::vector<bool> sounds = SoundingPositions(commands_);
    // The animation plays sounds when any record's walk meets a sound command.
    for (size_t offset : content.offsets) playsSounds_ = playsSounds_ || sounds[offset];
    xDenominator_ = xNumerator_ = yDenominator_ = yNumerator_ = 1;
}

void GKAnim::LoadTables() {
    const std::vector<uint32_t> ids = GKStringListGetIds(GKStringListAnimationTags);
    const uint32_t highest = ids.empty() ? 0 : *std::max_element(ids.begin(), ids.end());
    // Tables are indexed directly by tag id; ids {2, 5} give 6 slots, and the unlisted slots stay
    // null.
    tables_.assign(size_t(highest) + 1, nullptr);
    const std::string directory = GKPathDirectory(GetName());
    for (uint32_t id : ids) {
        const char* text = GKStringListGetText(GKStringListAnimationTags, id);
        if (!text || !*text) continue;
        // A path leaving the folder is reported and its slot stays null.
        if (!GKPathStaysInFolder(text)) {
            GKReportError("\"%s\": tag %u names \"%s\", outside the animation's folder", GetName(), id, text);
            continue;
        }
        const std::string path = directory + text;
        tables_[id] = GKBitmapTable::Load(path.c_str(), GKBitmapTableDefaultFlags);
    }
}

GKAnim::~GKAnim() {
    for (GKBitmapTable*& table : tables_)
        if (table) {
            table->Remove();
            table = nullptr;
        }
}

// The object deletes itself only when GKResource::Remove agrees; after true, the pointer must not
// be used.
bool GKAnim::Remove() {
    if (!GKResource::Remove()) return false;
    delete this;
    return true;
}

void GKAnim::SetScale(int32_t xDenominator, int32_t xNumerator, int32_t yDenominator, int32_t yNumerator) {
    xDenominator_ = xDenominator, xNumerator_ = xNumerator;
    yDenominator_ = yDenominator, yNumerator_ = yNumerator;
}

// The unsigned cast makes negative ids fail the bound: -1 becomes 4294967295.
GKBitmapTable* GKAnim::Table(int32_t tagId) const {
    return uint32_t(tagId) < tables_.size() ? tables_[size_t(tagId)] : nullptr;
}

const GKAnimFrame* GKAnim::Record(int32_t i) const {
    return uint32_t(i) < records_.size() ? &records_[size_t(i)] : nullptr;
}

// Builds the union of the canvas (0, 0, width, height) and every record, in 64 bits so that x + w
// cannot overflow.
bool GKAnim::AllFramesRect(GKRect* out) const {
    int64_t left = 0, top = 0, right = width_, bottom = height_;
    for (const GKAnimFrame& r : records_) {
        left = std::min<int64_t>(left, r.x), top = std::min<int64_t>(top, r.y);
        right = std::max<int64_t>(right, int64_t(r.x) + r.w),
        bottom = std::max<int64_t>(bottom, int64_t(r.y) + r.h);
    }
    if (out) *out = {int32_t(left), int32_t(top), int32_t(right - left), int32_t(bottom - top)};
    return true;
}

const GKAnimSequence* GKAnim::FindSequence(int32_t sequenceId) const {
    // Ids of 0 or below never match any sequence.
    if (sequenceId <= 0) return nullptr;
    for (int32_t i = 0; i < sequenceCount_; ++i)
        if (sequences_[size_t(i)].id == sequenceId) return &sequences_[size_t(i)];
    return nullptr;
}

int32_t GKAnim::GetSequenceAtFrame(int32_t frame) const {
    // With no sequences, every frame gives 0, even one out of range. Otherwise, an out-of-range
    // frame gives -1 and a frame that starts no sequence gives 0.
    if (sequenceCount_ == 0) return 0;
    if (uint32_t(frame) >= uint32_t(frameCount_)) return -1;
    for (int32_t i = 0; i < sequenceCount_; ++i)
        if (sequences_[size_t(i)].startFrame == frame) return sequences_[size_t(i)].id;
    return 0;
}

bool GKAnim::GetSequence(int32_t i, int32_t* id, int32_t* startFrame) const {
    if (uint32_t(i) >= uint32_t(sequenceCount_)) return false;
    if (id) *id = sequences_[size_t(i)].id;
    if (startFrame) *startFrame = sequences_[size_t(i)].startFrame;
    return true;
}

int32_t GKAnim::GetSequenceStart(int32_t sequenceId) const {
    if (sequenceId == kAnimWholeSequence) return frameCount_;
    const GKAnimSequence* s = FindSequence(sequenceId);
    return s ? s->startFrame : 0;
}

int32_t GKAnim::GetSequenceLength(int32_t sequenceId) const {
    if (sequenceId == kAnimWholeSequence) return frameCount_;
    const GKAnimSequence* s = FindSequence(sequenceId);
    if (!s) return 0;
    // A sequence runs to the next stored start, or to the frame count for the last one; a negative
    // span gives 0. With starts 0 and 10 and 25 frames, the lengths are 10 and 15.
    const bool last = s == &sequences_[size_t(sequenceCount_ - 1)];
    const int32_t end = last ? frameCount_ : s[1].startFrame;
    return std::max(0, end - int32_t(s->startFrame));
}

void GKAnim::UnloadFrame(int32_t frame) {
    // kAnimAllFrames unloads every table completely.
    if (frame == kAnimAllFrames) {
        for (GKBitmapTable* table : tables_)
            if (table) table->Unload(GKBitmapTable::kAll);
        return;
    }
    const GKAnimFrame* r = FrameRecord(frame);
    if (!r) return;
    const uint16_t* end = commands_.data() + commands_.size();
    // The walk stops at opcode 0 or 1 or at the data's end. Load checked each record's walk, so no
    // step here has length 0.
    for (const uint16_t* c = r->commands; c<end&& * c> GKAnimEndData; c += GKAnimCommandWords(*c)) {
        if (*c == GKAnimBitmap) {
            GKBitmapTable* table = Table(int16_t(c[1]));
            // c[1] is the tag id and c[2] the bitmap index; a negative index is skipped.
            if (table && int16_t(c[2]) >= 0) table->Unload(int16_t(c[2]));
        } else if (*c == GKAnimSound || *c == GKAnimSoundPriority) {
            // The sound id is sign-extended from its 16-bit operand.
            GKSoundUnload(uint32_t(int32_t(int16_t(c[1]))));
        }
    }
}
