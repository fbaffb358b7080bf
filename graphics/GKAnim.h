#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/GKResource.h"
#include "graphics/GKBitmap.h"
#include "graphics/GKRect.h"
#include "sound/GKSoundDevice.h"

class GKBitmapTable;
struct GKAnimContent;

// Frame command opcodes. Each command is its opcode word and i16 operands; GKAnimCommandWords
// gives its whole length in words.
enum GKAnimOpcode : uint16_t {
    GKAnimEndFrame = 0,       // ends one frame's list
    GKAnimEndData = 1,        // ends the command data
    GKAnimBitmap = 2,         // tag id, cel, dx, dy, orientFlags of the cel
    GKAnimRectangle = 3,      // x, y, w, h, outline colour, fill word (bit 15 filled, bits 0-14 colour)
    GKAnimLine = 4,           // x1, y1, x2, y2, colour
    GKAnimSound = 5,          // sound id
    GKAnimStopSound = 6,      // sound id
    GKAnimTag = 7,            // tag id, x, y, w, h (nothing is drawn)
    GKAnimSoundPriority = 8,  // sound id, priority, flags
    GKAnimOpcodeCount = 9,
};

// Length in words of a command with this opcode, operands included; 0 for an unknown opcode.
int32_t GKAnimCommandWords(uint32_t opcode);

constexpr uint16_t kAnimFillBit = 0x8000;
// GetFrameRect: the union of every frame's box; UnloadFrame: every bitmap of every table.
constexpr int32_t kAnimAllFrames = 7777;
// GetSequenceStart / GetSequenceLength: the whole animation.
constexpr int32_t kAnimWholeSequence = -1;
// Newest `.gka` version read; below 1002 bitmap orientFlags are stored with mirror X and Y swapped.
constexpr int32_t kAnimMaxVersion = 1005;

// A frame: its box in animation coordinates and its command list (inside the animation's data).
struct GKAnimFrame {
    int16_t x = 0, y = 0, w = 0, h = 0;
    const uint16_t* commands = nullptr;
};

// One entry of the sequence list. The list in memory ends with a zeroed entry.
struct GKAnimSequence {
    uint16_t startFrame = 0;
    uint16_t id = 0;
};

// A named, shared animation read from a `.gka` file: a chunked file with "ANM:" and, after it,
// an optional "TAG:" string list naming the bitmap tables by tag id (each resolved in the
// animation's directory). "ANM:", little-endian:
//   "GK", i16 version (<= 1005), i16 frame index count (0: frame n is record n), i16 record count,
//   i16 sequence count, command data size in bytes (u32 from version 1005, else u16), u16 width,
//   u16 height, 6 reserved bytes (version >= 1002); the index (u16 record per frame); the records
//   (i16 x, y, w, h, u16 command offset in words, 2 reserved bytes from version 1002); the
//   sequences (u16 start frame, u16 id); the command data. A record offset below the one before
//   it is 65536 words further on, and so is every later one.
// The loader refuses (GKLastError 2) negative counts, index entries past the records, a record
// whose commands leave the data or never end, an opcode past the table, and data that does not
// end with opcode 1 after a whole number of commands.
//
// Drawing and sounds go through the virtual slots below, so a derived class can redirect them;
// the library's own versions draw into GKCurrentBuffer and play through the sound-id routers.
class GKAnim : public GKResource {
public:
    // The listed animation of that name with one more reference, or the file read into `object`
    // (an unnamed, unloaded instance of a derived class) or into a new GKAnim. Null for a missing
    // file or "ANM:", a bad magic (no error code), or a version above 1005 or a malformed file
    // (GKLastError 2). On failure `object` stays the caller's, untouched; it is not used either
    // when the name is already listed.
    static GKAnim* Load(const char* name, GKAnim* object);

    // Slot 0: drops one reference; the last one removes every bitmap table the animation holds
    // and deletes it. True when it left the list.
    bool Remove() override;
    // Slot 1: GKBuffer::Draw on GKCurrentBuffer.
    virtual void DrawBitmap(GKBitmap* bitmap, int32_t x, int32_t y, int32_t orientFlags);
    // Slot 2: GKBuffer::DrawScaled on GKCurrentBuffer.
    virtual void DrawBitmapScaled(GKBitmap* bitmap, int32_t x, int32_t y, int32_t width, int32_t height,
                                  int32_t orientFlags);
    // Slot 3: GKBuffer::DrawRect on GKCurrentBuffer.
    virtual void DrawRect(GKRect* rect);
    // Slot 4: GKBuffer::DrawLine on GKCurrentBuffer; line is x1, y1, x2, y2.
    virtual void DrawLine(int32_t* line);
    // Slot 5: GKSoundPlay.
    virtual GKSoundHandle PlaySound(uint32_t id, int32_t priority, uint32_t flags, int32_t pan,
                                    int32_t volume, int32_t frequency);
    // Slot 6: GKSoundStop.
    virtual void StopSound(uint32_t id);

    // Draws frame `frame` with its box placed at (x, y), mirrored inside the animation's box by
    // orientFlags bits 1 (X) and 2 (Y), and scaled. False for a frame outside 0..count-1 or a
    // scale field of 0.
    bool Draw(int32_t frame, int32_t x, int32_t y, int32_t orientFlags);
    // Runs a record's commands with the frame's box at (x, y). Nothing when there is no current
    // buffer, the record is not this animation's or a scale field is 0.
    void RunFrameCommands(const GKAnimFrame* record, int32_t x, int32_t y, int32_t orientFlags);
    // The frame's box; kAnimAllFrames: the union of (0, 0, width, height) with every box. False
    // for a frame outside the animation. Inline: the simulation asks it at every move of a part.
    bool GetFrameRect(int32_t frame, GKRect* out) const {
        if (frame == kAnimAllFrames) return AllFramesRect(out);
        const GKAnimFrame* r = FrameRecord(frame);
        if (!r) return false;
        if (out) *out = {r->x, r->y, r->w, r->h};
        return true;
    }
    // The id of the sequence starting at frame, or 0 when none does. 0 for an animation without
    // sequences, otherwise -1 for a frame outside 0..count-1.
    int32_t GetSequenceAtFrame(int32_t frame) const;
    // The i-th entry (either pointer may be null); false when there is none.
    bool GetSequence(int32_t i, int32_t* id, int32_t* startFrame) const;
    // The first frame of a sequence: -1 gives the frame count; an id not listed (0 among them:
    // it means no sequence) or no sequences give 0.
    int32_t GetSequenceStart(int32_t sequenceId) const;
    // Frames from a sequence's start to the next entry's start (the frame count for the last),
    // never below 0; -1 gives the frame count; an id not listed (0 among them) gives 0.
    int32_t GetSequenceLength(int32_t sequenceId) const;
    // kAnimAllFrames: frees the pixels of every table; otherwise frees the cels the frame draws
    // and unloads the sounds it plays.
    void UnloadFrame(int32_t frame);

    // The owner's scale, x numerator / x denominator and y numerator / y denominator (1 after
    // loading). A 0 makes Draw refuse.
    void SetScale(int32_t xDenominator, int32_t xNumerator, int32_t yDenominator, int32_t yNumerator);
    bool Unscaled() const { return xNumerator_ == xDenominator_ && yNumerator_ == yDenominator_; }

    int32_t FrameCount() const { return frameCount_; }
    int32_t RecordCount() const { return int32_t(records_.size()); }
    int32_t SequenceCount() const { return sequenceCount_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t Version() const { return version_; }
    // Highest tag id + 1 (1 when the file names no table).
    int32_t TableCount() const { return int32_t(tables_.size()); }
    // The table of a tag id, or null (id 0, a missing id, a table that did not load).
    GKBitmapTable* Table(int32_t tagId) const;
    // The record frame n uses (through the index when there is one), or null outside the animation.
    const GKAnimFrame* FrameRecord(int32_t frame) const {
        if (uint32_t(frame) >= uint32_t(frameCount_)) return nullptr;
        return &records_[frameIndex_.empty() ? size_t(frame) : frameIndex_[size_t(frame)]];
    }
    const GKAnimFrame* Record(int32_t i) const;
    // The command data; a record's list lies inside it.
    const std::vector<uint16_t>& CommandData() const { return commands_; }
    // Some frame starts or stops a sound: drawing it may reach the sound slots.
    bool PlaysSounds() const { return playsSounds_; }

protected:
    GKAnim() = default;
    // Removes the bitmap tables it holds.
    ~GKAnim() override;

    int32_t frameCount_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t sequenceCount_ = 0;
    int32_t version_ = 0;
    std::vector<uint16_t> frameIndex_;
    std::vector<GKAnimFrame> records_;
    std::vector<GKAnimSequence> sequences_;  // sequenceCount_ entries, then a zeroed one
    std::vector<uint16_t> commands_;
    std::vector<GKBitmapTable*> tables_;  // by tag id; each holds one reference
    int32_t xDenominator_ = 1, xNumerator_ = 1, yDenominator_ = 1, yNumerator_ = 1;
    bool playsSounds_ = false;

private:
    // GetFrameRect's union of every frame's box.
    bool AllFramesRect(GKRect* out) const;
    // Takes over what the reader validated.
    void Adopt(GKAnimContent& content);
    // The entry of a listed id, or null (id 0 is never listed).
    const GKAnimSequence* FindSequence(int32_t sequenceId) const;
    // Loads the table of each tag listed in GKStringListAnimationTags.
    void LoadTables();
};
