/*
 * Exercises GKAnim end to end: each test builds a GKAnimSource, writes it with GKWriteAnim (or
 * encodes it with GKEncodeAnim) into a temporary folder beside the three-cel bitmap table
 * "cels.gkb", loads it with GKAnim::Load and checks what comes back. The Anim fixture writes the
 * table in SetUp, Source turns command lists into frames sharing one box, and Recorded loads,
 * scales, draws frame 0 and removes in that order. RecordingAnim overrides the drawing and sound
 * slots so a test can compare the exact calls a frame makes. Other tests draw through the
 * library's own slots into real buffers and compare pixels, sound device operations, counts or
 * error codes.
 */
#include "graphics/GKAnim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/GKBFile.h"
#include "core/GKError.h"
#include "core/GKFileBytes.h"
#include "core/GKResource.h"
#include "core/GKStringList.h"
#include "graphics/GKAnimWriter.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKBitmapTableWriter.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKPalette.h"
#include "sound/GKSoundDevice.h"
#include "tests/graphics/GKBitmapTableTestUtil.h"
#include "tests/graphics/GKTestBuffers.h"
#include "tests/graphics/GraphicsTestFixture.h"
#include "tests/support/RecordingSoundDevice.h"
#include "tests/support/TestEnv.h"

namespace {

using Words = std::vector<uint16_t>;

// Each builder emits an opcode word followed by its operands, every value cast to uint16_t, so a
// negative argument such as -1 is stored as 0xffff; the words that end a frame are not part of
// these lists, as the data size counted in MalformedFilesFailCleanly shows.
Words Bitmap(int tag, int cel, int dx, int dy, int orient) {
    return {GKAnimBitmap, uint16_t(tag), uint16_t(cel), uint16_t(dx), uint16_t(dy), uint16_t(orient)};
}
Words Rect(int x, int y, int w, int h, int outline, int fill) {
    return {GKAnimRectangle, uint16_t(x),       uint16_t(y),   uint16_t(w),
            uint16_t(h),     uint16_t(outline), uint16_t(fill)};
}
Words Line(int x1, int y1, int x2, int y2, int colour) {
    return {GKAnimLine, uint16_t(x1), uint16_t(y1), uint16_t(x2), uint16_t(y2), uint16_t(colour)};
}
Words Sound(int id) { return {GKAnimSound, uint16_t(id)}; }
Words Stop(int id) { return {GKAnimStopSound, uint16_t(id)}; }
Words TagBox(int tag, int x, int y, int w, int h) {
    return {GKAnimTag, uint16_t(tag), uint16_t(x), uint16_t(y), uint16_t(w), uint16_t(h)};
}
Words SoundPriority(int id, int priority, int flags) {
    return {GKAnimSoundPriority, uint16_t(id), uint16_t(priority), uint16_t(flags)};
}
// Concatenates command lists in order so one frame can carry several commands.
Words Join(std::initializer_list<Words> parts) {
    Words out;
    for (const Words& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One call of a virtual slot, its arguments in order.
struct Call {
    std::string slot;
    std::vector<int64_t> args;
    // Equality and the printer below let EXPECT_EQ compare whole call lists and print a mismatch
    // as slot(args).
    bool operator==(const Call& o) const { return slot == o.slot && args == o.args; }
};
std::ostream& operator<<(std::ostream& os, const Call& c) {
    os << c.slot << "(";
    for (size_t i = 0; i < c.args.size(); ++i) os << (i ? ", " : "") << c.args[i];
    return os << ")";
}

// Records every drawing and sound slot instead of drawing or playing; a bitmap is named by its
// width.
class RecordingAnim : public GKAnim {
public:
    void DrawBitmap(GKBitmap* bm, int32_t x, int32_t y, int32_t orient) override {
        calls.push_back({"bitmap", {bm->width, x, y, orient}});
    }
    void DrawBitmapScaled(GKBitmap* bm, int32_t x, int32_t y, int32_t w, int32_t h, int32_t orient) override {
        calls.push_back({"scaled", {bm->width, x, y, w, h, orient}});
    }
    // Colour and fill flag are read from the current buffer at the moment of the call, so the
    // record shows what the animation set up before calling the slot.
    void DrawRect(GKRect* r) override {
        calls.push_back(
            {"rect",
             {r->x, r->y, r->w, r->h, GKCurrentBuffer->Color(), GKCurrentBuffer->Flags() & GKDrawFill}});
    }
    void DrawLine(int32_t* l) override {
        calls.push_back({"line", {l[0], l[1], l[2], l[3], GKCurrentBuffer->Color()}});
    }
    // Every argument is recorded as received, including the priority, pan, volume and frequency
    // the animation supplies for a plain Sound command; the returned handle is 0.
    GKSoundHandle PlaySound(uint32_t id, int32_t priority, uint32_t flags, int32_t pan, int32_t volume,
                            int32_t frequency) override {
        calls.push_back({"play", {id, priority, flags, pan, volume, frequency}});
        return 0;
    }
    void StopSound(uint32_t id) override { calls.push_back({"stop", {id}}); }
    std::vector<Call> calls;
};

class Anim : public GraphicsTest {
protected:
    // The table's tags name it relative to the animation, so every file Write puts in this folder
    // finds it; ASSERT stops the test if it cannot be written.
    void SetUp() override {
        GraphicsTest::SetUp();
        dir = testenv::MakeTempDir("anim");
        // Cels of widths 5, 7 and 3; the width names each one in the recorded calls.
        cels = {tabletest::MakeCel(5, 4, 2, 1), tabletest::MakeCel(7, 2, 2, 2),
                tabletest::MakeCel(3, 3, 2, 3)};
        std::vector<GKBitmap> headers;
        for (const auto& c : cels) headers.push_back(c.bm);
        ASSERT_TRUE(GKWriteBitmapTable((dir + "/cels.gkb").c_str(), 16, headers.data(), 3, nullptr));
    }
    // EXPECT rather than ASSERT because the helper returns a value; after a failed write the path
    // still comes back and the following Load fails.
    std::string Write(const GKAnimSource& source, const std::string& name = "a.gka") {
        const std::string path = dir + "/" + name;
        EXPECT_TRUE(GKWriteAnim(path.c_str(), source));
        return path;
    }
    // An animation 100 x 50 with the cel table at tag 1 and one frame per command list.
    GKAnimSource Source(std::vector<Words> lists, GKAnimSource::Frame box = {10, 0, 30, 20, {}}) {
        // The box is copied into every frame; its default (10, 0, 30, 20) is the base of the
        // placement numbers in the tests below.
        GKAnimSource s;
        s.width = 100, s.height = 50;
        for (Words& w : lists) {
            GKAnimSource::Frame f = box;
            f.commands = std::move(w);
            s.frames.push_back(f);
        }
        s.tags = {{1, "cels.gkb"}};
        return s;
    }
    // Loads the source into a recording animation and draws frame 0.
    std::vector<Call> Recorded(const GKAnimSource& source, int x, int y, int orient, int scale[4] = nullptr) {
        // Load given an object adopts it and returns it; the calls are copied out before Remove,
        // and the object is not touched afterwards.
        RecordingAnim* anim = new RecordingAnim();
        EXPECT_EQ(GKAnim::Load(Write(source).c_str(), anim), anim);
        if (scale) anim->SetScale(scale[0], scale[1], scale[2], scale[3]);
        EXPECT_TRUE(anim->Draw(0, x, y, orient));
        std::vector<Call> calls = anim->calls;
        EXPECT_TRUE(anim->Remove());
        return calls;
    }
    std::string dir;
    std::vector<tabletest::Cel> cels;
};

// Four index entries over three records: FrameCount counts index entries and RecordCount records.
// TableCount 6 is one past the highest tag id, 5; ids with no tag, including 0 and -1, give null,
// and the two tags naming the same file share one table with two references.
TEST_F(Anim, LoadsFramesIndexSequencesAndTags) {
    GKAnimSource s = Source({Sound(3001), Sound(3002), Sound(3003)});
    s.frames[1].x = -4, s.frames[1].y = 7, s.frames[1].w = 12, s.frames[1].h = 9;
    s.frameIndex = {2, 1, 1, 0};
    s.sequences = {{0, 4}, {1, 9}};
    s.tags = {{1, "cels.gkb"}, {5, "cels.gkb"}};
    GKAnim* anim = GKAnim::Load(Write(s).c_str(), nullptr);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->FrameCount(), 4);
    EXPECT_EQ(anim->RecordCount(), 3);
    EXPECT_EQ(anim->Width(), 100);
    EXPECT_EQ(anim->Height(), 50);
    EXPECT_EQ(anim->SequenceCount(), 2);
    EXPECT_EQ(anim->TableCount(), 6);
    EXPECT_NE(anim->Table(1), nullptr);
    EXPECT_EQ(anim->Table(5), anim->Table(1));
    for (int id : {0, 2, 3, 4, 6, -1}) EXPECT_EQ(anim->Table(id), nullptr) << id;
    EXPECT_EQ(anim->Table(1)->References(), 2);
    // Frames go through the index: frame 1 is record 1, frame 0 is record 2, and frame 4 past the
    // four entries gives null.
    EXPECT_EQ(anim->FrameRecord(1), anim->Record(1));
    EXPECT_EQ(anim->FrameRecord(0), anim->Record(2));
    EXPECT_EQ(anim->FrameRecord(4), nullptr);
    EXPECT_EQ(GKStringListCount(GKStringListAnimationTags), 0);

    // Shared by name; the last Remove takes the tables with it.
    EXPECT_EQ(GKAnim::Load(Write(s).c_str(), nullptr), anim);
    EXPECT_FALSE(anim->Remove());
    EXPECT_TRUE(anim->Remove());
    EXPECT_EQ(GKResource::Find((dir + "/cels.gkb").c_str()), nullptr);
}

TEST_F(Anim, SequenceQueries) {
    GKAnimSource s = Source({{}, {}, {}, {}, {}, {}});
    // Entries are {start frame, id}; a sequence runs to the next entry's start, or for the last
    // one to the frame count.
    s.sequences = {{0, 3}, {2, 8}, {5, 1}};
    GKAnim* anim = GKAnim::Load(Write(s).c_str(), nullptr);
    ASSERT_NE(anim, nullptr);
    GKAnimSource none = Source({{}, {}});
    GKAnim* plain = GKAnim::Load(Write(none, "none.gka").c_str(), nullptr);
    ASSERT_NE(plain, nullptr);
    struct Case {
        GKAnim* anim;
        int id, start, length;
    };
    // Traced: id 3 from frame 0 to 2 gives length 2, id 8 from 2 to 5 gives 3. Id -1 answers the
    // frame count for both start and length (6 here, 2 for plain); an id not in the list, such as
    // 4, gives 0 and 0.
    const Case cases[] = {
        {anim, 3, 0, 2},  {anim, 8, 2, 3},
        {anim, 1, 5, 1},  // the last runs to the frame count
        {anim, -1, 6, 6}, {anim, 4, 0, 0},
        {anim, 0, 0, 0},  // 0 is "no sequence": the list's terminator never answers for it
        {plain, 3, 0, 0}, {plain, -1, 2, 2},
        {plain, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.anim->GetSequenceStart(c.id), c.start) << c.id;
        EXPECT_EQ(c.anim->GetSequenceLength(c.id), c.length) << c.id;
    }
    // A sequence id comes back only at the frame where that sequence starts and 0 at the others;
    // frames out of range give -1, but an animation with no sequences answers 0 even for frame 9.
    const int atFrame[] = {3, 0, 8, 0, 0, 1};
    for (int f = 0; f < 6; ++f) EXPECT_EQ(anim->GetSequenceAtFrame(f), atFrame[f]) << f;
    EXPECT_EQ(anim->GetSequenceAtFrame(6), -1);
    EXPECT_EQ(anim->GetSequenceAtFrame(-1), -1);
    EXPECT_EQ(plain->GetSequenceAtFrame(9), 0);

    // GetSequence takes the entry's position in the list, not its id; either out pointer may be
    // null, and a position past the list or negative fails.
    int id = 0, start = 0;
    EXPECT_TRUE(anim->GetSequence(1, &id, &start));
    EXPECT_EQ(id, 8);
    EXPECT_EQ(start, 2);
    EXPECT_TRUE(anim->GetSequence(2, nullptr, nullptr));
    for (int i : {3, -1}) EXPECT_FALSE(anim->GetSequence(i, &id, &start)) << i;
    EXPECT_FALSE(plain->GetSequence(0, &id, &start));
    anim->Remove();
    plain->Remove();

    // Entries out of frame order give no negative length.
    s.sequences = {{4, 1}, {1, 2}};
    GKAnim* unordered = GKAnim::Load(Write(s, "unordered.gka").c_str(), nullptr);
    ASSERT_NE(unordered, nullptr);
    EXPECT_EQ(unordered->GetSequenceLength(1), 0);
    EXPECT_EQ(unordered->GetSequenceLength(2), 5);
    unordered->Remove();
}

TEST_F(Anim, FrameRectsAndTheirUnion) {
    GKAnimSource s = Source({{}, {}});
    // Frame 1 starts left of and above the origin and is taller than the animation's height of 50.
    s.frames[1].x = -5, s.frames[1].y = -3, s.frames[1].w = 20, s.frames[1].h = 60;
    GKAnim* anim = GKAnim::Load(Write(s).c_str(), nullptr);
    ASSERT_NE(anim, nullptr);
    GKRect r;
    ASSERT_TRUE(anim->GetFrameRect(0, &r));
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{10, 0, 30, 20}));
    // The expected union runs from x -5 to 100 and y -3 to 57, so its right edge reaches 100
    // though neither frame's box passes x 40.
    ASSERT_TRUE(anim->GetFrameRect(kAnimAllFrames, &r));
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{-5, -3, 105, 60}));
    // Frame 2 is one past the two frames; it and -1 both fail.
    EXPECT_FALSE(anim->GetFrameRect(2, &r));
    EXPECT_FALSE(anim->GetFrameRect(-1, &r));
    anim->Remove();
}

// Where a frame's cel lands: box (10, 0, 30, 20) in an animation 100 x 50, cel 0 (5 x 4) at
// (2, 3) in the box with its own orientFlags 4.
TEST_F(Anim, BitmapPlacementByMirrorAndScale) {
    struct Case {
        const char* name;
        int orient;
        int scale[4];  // x den, x num, y den, y num
        Call expected;
    };
    // Plain: 1000 + box 10 + cel 2 = 1012 and 500 + 0 + 3 = 503, with the command's orient 4
    // unchanged. The draw's orient is combined with the command's: 1 gives 5, 2 gives 6, 8 gives
    // 12. Mirror Y moves the box to 50 - 20 - 0 = 30 and the cel to 20 - 3 - 4 = 13. Equal
    // numerator and denominator count as unscaled and use the plain slot. A third of the mirrored
    // x: 60 / 3 = 20, 23 / 3 = 7, width 5 / 3 = 1.
    const Case cases[] = {
        {"plain", 0, {1, 1, 1, 1}, {"bitmap", {5, 1000 + 12, 500 + 3, 4}}},
        // Mirror X: the box moves to 100 - 30 - 10 = 60, the cel to 30 - 2 - 5 = 23 in it.
        {"mirror x", 1, {1, 1, 1, 1}, {"bitmap", {5, 1000 + 60 + 23, 500 + 3, 5}}},
        {"mirror y", 2, {1, 1, 1, 1}, {"bitmap", {5, 1000 + 12, 500 + 30 + 13, 6}}},
        {"half turn", 8, {1, 1, 1, 1}, {"bitmap", {5, 1000 + 12, 500 + 3, 12}}},
        // Scale 1/2 on x: offsets and the width halve, truncated.
        {"half x", 0, {2, 1, 1, 1}, {"scaled", {5, 1000 + 5 + 1, 500 + 3, 2, 4, 4}}},
        {"double y", 0, {1, 1, 1, 2}, {"scaled", {5, 1000 + 12, 500 + 6, 5, 8, 4}}},
        {"equal but not one", 0, {3, 3, 2, 2}, {"bitmap", {5, 1000 + 12, 500 + 3, 4}}},
        {"third x mirrored", 1, {3, 1, 1, 1}, {"scaled", {5, 1000 + 20 + 7, 500 + 3, 1, 4, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copied into a non-const array because Recorded takes an int pointer.
        int scale[4] = {c.scale[0], c.scale[1], c.scale[2], c.scale[3]};
        EXPECT_EQ(Recorded(Source({Bitmap(1, 0, 2, 3, 4)}), 1000, 500, c.orient, scale),
                  std::vector<Call>{c.expected});
    }
}

TEST_F(Anim, NegativeOffsetsScaleTowardsZero) {
    // Both axes halved: box x -7 / 2 = -3 and cel dx -3 / 2 = -1, box y -1 / 2 = 0 and dy -5 / 2 =
    // -2, each truncated towards zero rather than floored; cel 2 (3 x 3) shrinks to 1 x 1.
    int scale[4] = {2, 1, 2, 1};
    EXPECT_EQ(Recorded(Source({Bitmap(1, 2, -3, -5, 0)}, {-7, -1, 30, 20, {}}), 0, 0, 0, scale),
              (std::vector<Call>{{"scaled", {3, -3 - 1, 0 - 2, 1, 1, 0}}}));
}

TEST_F(Anim, DrawRefusesFramesOutsideAndZeroScales) {
    GKAnimSource s = Source({Sound(3001), Sound(3002)});
    RecordingAnim* anim = new RecordingAnim();
    ASSERT_EQ(GKAnim::Load(Write(s).c_str(), anim), anim);
    // No frame index: frame n is record n.
    EXPECT_TRUE(anim->Draw(1, 0, 0, 0));
    EXPECT_EQ(anim->calls, (std::vector<Call>{{"play", {3002, 1, 0, 0, -1, 0}}}));
    // A frame past the last, a negative frame and the all-frames value are all refused by Draw.
    for (int frame : {2, -1, kAnimAllFrames}) EXPECT_FALSE(anim->Draw(frame, 0, 0, 0)) << frame;
    // Each scale term is zeroed in turn; Draw refuses, and running record 0 directly through
    // RunFrameCommands records nothing either, so the single play above stays the only call.
    for (int zero = 0; zero < 4; ++zero) {
        int scale[4] = {1, 1, 1, 1};
        scale[zero] = 0;
        anim->SetScale(scale[0], scale[1], scale[2], scale[3]);
        EXPECT_FALSE(anim->Draw(0, 0, 0, 0)) << zero;
        anim->RunFrameCommands(anim->Record(0), 0, 0, 0);
    }
    EXPECT_EQ(anim->calls.size(), 1u);
    anim->Remove();
}

TEST_F(Anim, MissingTablesAndCelsSkipOnlyTheirCommand) {
    // In order: tag 2's file is missing, cel 3 is past the three cels, cel 0xffff, tag 7 has no
    // table, then cel 1 (width 7) at box x 10, and a tag box that draws nothing; the load still
    // succeeds with a missing table.
    GKAnimSource s = Source({Join({Bitmap(2, 0, 0, 0, 0), Bitmap(1, 3, 0, 0, 0), Bitmap(1, -1, 0, 0, 0),
                                   Bitmap(7, 0, 0, 0, 0), Bitmap(1, 1, 0, 0, 0), TagBox(1, 0, 0, 4, 4)})});
    s.tags = {{1, "cels.gkb"}, {2, "missing.gkb"}};
    EXPECT_EQ(Recorded(s, 0, 0, 0), (std::vector<Call>{{"bitmap", {7, 10, 0, 0}}}));
}

// Rectangles and lines are placed like cels and drawn with the buffer's colour and fill flag
// set for them, then put back.
TEST_F(Anim, RectanglesAndLinesThroughTheSlots) {
    auto buffer = gktest::MakeBuffer8(8, 8);
    GKBuffer::SelectBuffer(buffer.get());
    // Colour 9 is the value each draw must leave behind.
    buffer->SetColor(9);
    struct Case {
        const char* name;
        Words commands;
        int orient;
        std::vector<Call> expected;
    };
    // Mirrored (orient 3) moves x to 60 + (30 - 2 - 6) = 82 and y to 30 + (20 - 3 - 4) = 43. A
    // fill operand with 0x8000 set fills in its low colour first, with the fill flag on, then
    // outlines; when both colours match a single filled rectangle is drawn. Line ends are mirrored
    // point by point: 30 - 1 = 29 and 30 - 8 = 22.
    const Case cases[] = {
        {"outline", Rect(2, 3, 6, 4, 5, 0), 0, {{"rect", {12, 3, 6, 4, 5, 0}}}},
        {"outline mirrored", Rect(2, 3, 6, 4, 5, 0), 3, {{"rect", {60 + 22, 30 + 13, 6, 4, 5, 0}}}},
        {"fill with outline",
         Rect(2, 3, 6, 4, 5, 0x8000 | 6),
         0,
         {{"rect", {12, 3, 6, 4, 6, 8}}, {"rect", {12, 3, 6, 4, 5, 0}}}},
        {"fill of the outline colour", Rect(2, 3, 6, 4, 5, 0x8000 | 5), 0, {{"rect", {12, 3, 6, 4, 5, 8}}}},
        {"line", Line(1, 2, 8, 9, 4), 0, {{"line", {11, 2, 18, 9, 4}}}},
        {"line mirrored", Line(1, 2, 8, 9, 4), 3, {{"line", {60 + 29, 30 + 18, 60 + 22, 30 + 11, 4}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs with the fill flag clear and then set beforehand; afterwards both colour
        // and fill flag must be as they were.
        for (bool fillBefore : {false, true}) {
            if (fillBefore) buffer->SetFlags(GKDrawFill);
            EXPECT_EQ(Recorded(Source({c.commands}), 0, 0, c.orient), c.expected);
            EXPECT_EQ(buffer->Color(), 9u);
            EXPECT_EQ((buffer->Flags() & GKDrawFill) != 0, fillBefore);
            buffer->ClearFlags(GKDrawFill);
        }
    }
    // X halves and y scales by 3/2: rectangle x 10/2 + 2/2 = 6, y 3 * 3 / 2 = 4, w 3, h 6; line x
    // 5 + 0 and 5 + 4, y 2 * 3 / 2 = 3 and 9 * 3 / 2 = 13.
    int scale[4] = {2, 1, 2, 3};
    EXPECT_EQ(Recorded(Source({Join({Rect(2, 3, 6, 4, 5, 0), Line(1, 2, 8, 9, 4)})}), 0, 0, 0, scale),
              (std::vector<Call>{{"rect", {5 + 1, 4, 3, 6, 5, 0}}, {"line", {5, 3, 5 + 4, 13, 4}}}));
}

// Counts the pixels inside the clip that fills ask for, then draws as GKBuffer does.
class FillCountingBuffer : public GKBuffer {
public:
    using GKBuffer::GKBuffer;
    // Only fills are counted, by their area within the clip, as a 64-bit product; every rectangle,
    // counted or not, is passed on to the base drawing.
    void DrawRect(const GKRect* r) override {
        if (r && (Flags() & GKDrawFill)) {
            const GKRect in = GKIntersectRects(*r, Clip());
            filled += int64_t(in.w) * in.h;
        }
        GKBuffer::DrawRect(r);
    }
    int64_t filled = 0;
};

// A derived animation: every fill of its frames is drawn whole.
class DrawnWhole : public GKAnim {};

// A filled rectangle that a later fill of the same frame paints over is filled only around it,
// and the frame's pixels are those of every fill drawn whole: each frame is drawn by the library's
// own animation and by a derived one, into 8 and 16 bits over a pattern, and compared pixel by
// pixel; the pixels the fills asked for tell whether the fill was cut.
TEST_F(Anim, FillsHiddenByLaterFillsGiveTheSamePixels) {
    // kFill marks a rectangle's fill operand; back covers the whole 120 x 80 area and panel lies
    // inside it.
    constexpr int kFill = 0x8000;
    const Words back = Rect(0, 0, 120, 80, 0x3433, kFill | 0x1211);
    const Words panel = Rect(20, 15, 60, 40, 0x3433, kFill | 0x2322);
    // Builds n tag boxes, which draw nothing, to push the later fill n commands further from back.
    auto tags = [](int n) {
        Words out;
        for (int i = 0; i < n; ++i) out = Join({out, TagBox(1, i, 0, 4, 4)});
        return out;
    };
    struct Case {
        const char* name;
        Words commands;
        bool cut;
        int orient = 0;
        GKRect clip = {0, 0, 200, 120};
        uint32_t flags = 0;
        bool scaled = false;
    };
    // With 15 tags the panel is the 16th command after back and still cuts it; with 16 it is the
    // 17th and back is drawn whole.
    const Case cases[] = {
        {"a panel inside, the outline the fill's colour",
         Join({Rect(0, 0, 120, 80, 0x1211, kFill | 0x1211), panel}), true},
        {"a panel inside, an outline of its own", Join({back, panel}), true},
        {"covered whole", Join({back, Rect(-5, -5, 140, 100, 0, kFill | 0x2322)}), true},
        {"a corner covered", Join({back, Rect(70, 40, 80, 60, 0x3433, kFill | 0x2322)}), true},
        {"covered from top to bottom", Join({back, Rect(30, -10, 40, 200, 0x3433, kFill | 0x2322)}), true},
        {"bands one pixel wide", Join({back, Rect(1, 1, 118, 78, 0x3433, kFill | 0x2322)}), true},
        {"lines, outlines, sounds and tags between",
         Join({back, Line(0, 0, 119, 79, 0x4544), Rect(10, 10, 50, 30, 0x4544, 0), TagBox(1, 0, 0, 5, 5),
               Sound(3001), Stop(3001), panel}),
         true},
        {"a bitmap between: drawn whole", Join({back, Bitmap(1, 0, 22, 17, 0), panel}), false},
        {"the later fill 16 commands on", Join({back, tags(15), panel}), true},
        {"the later fill 17 commands on: drawn whole", Join({back, tags(16), panel}), false},
        {"too little hidden: drawn whole", Join({back, Rect(5, 5, 20, 20, 0x3433, kFill | 0x2322)}), false},
        {"a later outline hides nothing", Join({back, Rect(20, 15, 60, 40, 0x2322, 0)}), false},
        {"a later fill of no width", Join({back, Rect(20, 15, -60, 40, 0x3433, kFill | 0x2322)}), false},
        {"the larger of two later fills",
         Join({back, Rect(5, 5, 40, 40, 0x3433, kFill | 0x2322),
               Rect(50, 10, 65, 65, 0x4544, kFill | 0x5655)}),
         true},
        {"a later fill cut in turn", Join({back, panel, Rect(30, 20, 40, 30, 0x4544, kFill | 0x5655)}), true},
        {"a bitmap after the later fill", Join({back, panel, Bitmap(1, 0, 22, 17, 0)}), true},
        {"an outline first: nothing to cut", Join({Rect(0, 0, 120, 80, 0x3433, 0), panel}), false},
        {"mirrored", Join({back, panel}), true, 3},
        {"scaled", Join({back, panel}), true, 0, {0, 0, 200, 120}, 0, true},
        {"clipped", Join({back, panel}), true, 0, {40, 5, 100, 100}},
        {"the clip hides most of the later fill", Join({back, panel}), false, 0, {100, 0, 100, 120}},
        {"transparent fills write every pixel",
         Join({back, panel}),
         true,
         0,
         {0, 0, 200, 120},
         GKDrawTransparent},
        {"checkerboard", Join({back, panel}), false, 0, {0, 0, 200, 120}, GKDrawTranslucent},
        {"exclusive or", Join({back, panel}), false, 0, {0, 0, 200, 120}, GKDrawXor},
        {"z-buffer", Join({back, panel}), false, 0, {0, 0, 200, 120}, GKDrawZBuffering},
        {"a dirty list", Join({back, panel}), false, 0, {0, 0, 200, 120}, GKDrawDirty},
        // 8 bits only: a fill remaps its colour, a one-pixel band drawn as a line would not.
        {"remapped",
         Join({back, Rect(1, 1, 118, 78, 0x3433, kFill | 0x2322)}),
         true,
         0,
         {0, 0, 200, 120},
         GKDrawRemapped},
    };
    // For each depth and case the frame is drawn twice into fresh buffers alike in every byte:
    // once by the library's animation (no object) and once by DrawnWhole, under separate file
    // names so the second load is not the shared first one.
    for (int bits : {8, 16}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << bits << " bits");
            std::vector<std::vector<uint8_t>> pixels;
            std::vector<int64_t> filled;
            for (bool whole : {false, true}) {
                FillCountingBuffer buffer(200, 120, bits, true);
                if (bits == 16) buffer.SetPixelFormat(GKPixelFormat565);
                // Every byte gets y * 7 + i * 3, so a pixel a fill leaves alone differs from the
                // colours a fill writes.
                for (int y = 0; y < 120; ++y)
                    for (int i = 0; i < buffer.Stride(); ++i)
                        buffer.Pixels()[y * buffer.Stride() + i] = uint8_t(y * 7 + i * 3);
                GKRect clip = c.clip;
                buffer.SetClipRect(&clip);
                // The dirty list starts empty in both runs.
                if (c.flags & GKDrawDirty) buffer.ClearDirty();
                buffer.SetFlags(c.flags);
                GKBuffer::SelectBuffer(&buffer);
                GKAnim* object = whole ? new DrawnWhole() : nullptr;
                GKAnim* anim = GKAnim::Load(
                    Write(Source({c.commands}), whole ? "whole.gka" : "plain.gka").c_str(), object);
                ASSERT_NE(anim, nullptr);
                if (c.scaled) anim->SetScale(1, 2, 1, 2);
                EXPECT_TRUE(anim->Draw(0, 20, 10, c.orient));
                anim->Remove();
                GKBuffer::SelectBuffer(nullptr);
                // The pixels are copied before the buffer goes out of scope at the end of the
                // iteration.
                pixels.emplace_back(buffer.Pixels(), buffer.Pixels() + 120 * buffer.Stride());
                filled.push_back(buffer.filled);
            }
            // At 8 bits a remapped fill is never cut.
            const bool cut = c.cut && !(bits == 8 && (c.flags & GKDrawRemapped));
            // A cut shows only as fewer pixels asked for; the pixels must match whether or not the
            // fill was cut.
            EXPECT_EQ(filled[0] < filled[1], cut) << filled[0] << " pixels filled against " << filled[1];
            EXPECT_LE(filled[0], filled[1]);
            for (int y = 0; y < 120; ++y) {
                // One row is one stride of bytes.
                const size_t row = pixels[0].size() / 120;
                ASSERT_EQ(0, std::memcmp(pixels[0].data() + y * row, pixels[1].data() + y * row, row))
                    << "row " << y;
            }
        }
    }
}

// A 16-bit buffer keeps the pixel value it had before a frame set its own colour, even one
// below 256 (which SetColor alone would read as a palette index).
TEST_F(Anim, SixteenBitColourComesBackAsThePixel) {
    // The global palette is saved here and restored at the end so later tests see it unchanged.
    const GKPalette saved(GKGlobalPalette);
    GKGlobalPalette.entries[1] = {0, 0, 40, 0};  // 555 pixel 5
    GKGlobalPalette.entries[5] = {255, 0, 0, 0};
    GKGlobalPalette.BuildColorTable();
    auto buffer = gktest::MakeBuffer16(100, 50, GKPixelFormat555);
    GKBuffer::SelectBuffer(buffer.get());
    // As a palette index, 1 gives the 555 pixel 5, checked next.
    buffer->SetColor(1);
    ASSERT_EQ(buffer->Color() & 0xffff, 5u);
    // Line and rectangle colours are 16-bit pixel values; both start at box x 10, so x 11 on rows
    // 0 and 2 holds them.
    GKAnim* anim = GKAnim::Load(
        Write(Source({Join({Line(0, 0, 3, 0, 0x7c00), Rect(0, 2, 3, 1, 0x03e0, 0)})})).c_str(), nullptr);
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->Draw(0, 0, 0, 0));
    EXPECT_EQ(buffer->Color() & 0xffff, 5u);
    EXPECT_EQ(gktest::Pixel16(*buffer, 11, 0), 0x7c00);
    EXPECT_EQ(gktest::Pixel16(*buffer, 11, 2), 0x03e0);
    // After the frame, drawing in the buffer's colour writes pixel 5, not the colour of palette
    // entry 5.
    int point[2] = {0, 40};
    buffer->SetPixel(point);
    EXPECT_EQ(gktest::Pixel16(*buffer, 0, 40), 5);
    anim->Remove();
    GKGlobalPalette.CopyFrom(&saved);
}

TEST_F(Anim, LibrarySlotsDrawIntoTheCurrentBuffer) {
    auto buffer = gktest::MakeBuffer16(120, 40, GKPixelFormat555);
    GKBuffer::SelectBuffer(buffer.get());
    GKAnim* anim = GKAnim::Load(Write(Source({Bitmap(1, 0, 2, 3, 0)})).c_str(), nullptr);
    ASSERT_NE(anim, nullptr);
    // Unmirrored the cel lands at (12, 3); mirrored at 60 + 23 = 83 with its columns reversed.
    ASSERT_TRUE(anim->Draw(0, 0, 0, 0));
    ASSERT_TRUE(anim->Draw(0, 0, 0, 1));
    const GKBitmap& cel = cels[0].bm;
    for (int y = 0; y < cel.height; ++y)
        for (int x = 0; x < cel.width; ++x) {
            // Cel pixels are two bytes each, rows a stride apart.
            const uint16_t p = GKGetU16(cel.pixels + y * cel.stride + 2 * x);
            EXPECT_EQ(gktest::Pixel16(*buffer, 12 + x, 3 + y), p);
            EXPECT_EQ(gktest::Pixel16(*buffer, 83 + cel.width - 1 - x, 3 + y), p);  // mirrored
        }
    anim->SetScale(1, 2, 1, 2);
    ASSERT_TRUE(anim->Draw(0, 0, 0, 0));  // at twice the offsets, twice the size
    // At scale 2 the cel starts at (24, 6), and destination (33, 13) takes source pixel (9 / 2, 7
    // / 2) = (4, 3).
    EXPECT_EQ(gktest::Pixel16(*buffer, 24 + 9, 6 + 7), GKGetU16(cel.pixels + 3 * cel.stride + 2 * 4));
    anim->Remove();
}

TEST_F(Anim, FrameSoundsGoThroughTheDispatch) {
    auto* device = new RecordingSoundDevice(3000, 99);
    // The id 0xffff sound appears nowhere in the expected operations below; frame 1 is not drawn
    // here.
    GKAnimSource s = Source({Join({Sound(3001), SoundPriority(3002, 5, 6), Stop(3001), Sound(-1 & 0xffff)}),
                             Join({Bitmap(1, 1, 0, 0, 0), SoundPriority(3004, 2, 0)})});
    GKAnim* anim = GKAnim::Load(Write(s).c_str(), nullptr);
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->Draw(0, 0, 0, 0));  // the null buffer: the sounds still play
    std::vector<Call> played;
    for (const RecordingSoundDevice::Call& c : device->calls)
        played.push_back(c.op == "play"
                             ? Call{c.op, {c.id, c.priority, c.flags, c.pan, c.volume, c.frequency}}
                             : Call{c.op, {c.id}});
    EXPECT_EQ(played,
              (std::vector<Call>{
                  {"play", {3001, 1, 0, 0, -1, 0}}, {"play", {3002, 5, 6, 0, -1, 0}}, {"stop", {3001}}}));

    // Unloading a frame frees its cels and its sounds.
    device->calls.clear();
    GKBitmapTable* table = anim->Table(1);
    // GetBitmap loads cels 1 and 2; frame 1 uses cel 1 and sound 3004.
    ASSERT_NE(table->GetBitmap(1), nullptr);
    ASSERT_NE(table->GetBitmap(2), nullptr);
    // Unloading frame 1 frees cel 1 and unloads 3004 but keeps cel 2, which no frame uses; only
    // the all-frames unload frees that one.
    anim->UnloadFrame(1);
    EXPECT_EQ(table->Entry(1)->pixels, nullptr);
    EXPECT_NE(table->Entry(2)->pixels, nullptr);
    EXPECT_EQ(device->Ops(), (std::vector<std::string>{"unload 3004"}));
    anim->UnloadFrame(kAnimAllFrames);
    EXPECT_EQ(table->Entry(2)->pixels, nullptr);
    anim->Remove();
}

TEST_F(Anim, PlaysSoundsWhenSomeFrameStartsOrStopsOne) {
    struct Case {
        const char* name;
        std::vector<Words> frames;
        bool plays;
    };
    // PlaysSounds turns true for a sound, a priority sound or a stop in any frame, not only the
    // first; drawing commands and tags never count.
    const Case cases[] = {
        {"empty frames", {{}, {}}, false},
        {"drawing and tags only",
         {Join({Bitmap(1, 1, 0, 0, 0), Rect(0, 0, 4, 4, 1, 0x8002)}),
          Join({Line(0, 0, 9, 9, 3), TagBox(1, 0, 0, 2, 2)})},
         false},
        {"a sound in the last frame", {Bitmap(1, 1, 0, 0, 0), {}, Sound(3001)}, true},
        {"a stop only", {Stop(3001)}, true},
        {"a sound with its priority", {Join({Bitmap(1, 0, 0, 0, 0), SoundPriority(3002, 5, 6)})}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GKAnim* anim = GKAnim::Load(Write(Source(c.frames)).c_str(), nullptr);
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(anim->PlaysSounds(), c.plays);
        EXPECT_TRUE(anim->Remove());
    }
}

// Files older than 1002 store mirror X and Y swapped in bitmap commands.
TEST_F(Anim, OldVersionsSwapTheMirrorFlags) {
    struct Case {
        int version, stored, drawn;
    };
    // Each case is a file version, the stored orient operand and the orient that reaches the slot;
    // from 1002 on the operand passes through unchanged.
    const Case cases[] = {
        {1001, 1, 2}, {1001, 2, 1}, {1001, 3, 3}, {1001, 0, 0}, {1001, 4, 7},
        {1000, 5, 6}, {1002, 1, 1}, {1004, 4, 4}, {1005, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version * 100 + c.stored);
        // Cel 2 is width 3 at box x 10; each file also carries a tag box and a sequence.
        GKAnimSource s = Source({Join({Bitmap(1, 2, 0, 0, c.stored), TagBox(1, 0, 0, 1, 1)})});
        s.version = c.version;
        s.sequences = {{0, 1}};
        EXPECT_EQ(Recorded(s, 0, 0, 0), (std::vector<Call>{{"bitmap", {3, 10, 0, c.drawn}}}));
    }
}

// Offsets are 16 bits wide: one smaller than the one before is 65536 words further on.
TEST_F(Anim, RecordOffsetsFollowThe16BitWrap) {
    Words long1, long2;
    // Each tag command is 6 words: long1 holds 60000 words and long2 12000.
    for (int i = 0; i < 10000; ++i) long1.insert(long1.end(), {GKAnimTag, 1, 0, 0, 1, 1});
    for (int i = 0; i < 2000; ++i) long2.insert(long2.end(), {GKAnimTag, 1, 0, 0, 1, 1});
    GKAnimSource s = Source({Sound(3001), long1, long2, Sound(3003), Sound(3004)});
    std::vector<uint8_t> anm;
    ASSERT_TRUE(GKEncodeAnim(s, &anm));
    // With no index the records start at byte 24, right after the header, 12 bytes each with the
    // offset at +8. Frame data is 3 (sound and end), 60001 and 12001 words, so record 3 starts at
    // 72005, stored as 72005 mod 65536.
    const size_t records = 24;
    EXPECT_EQ(GKGetU16(anm.data() + records + 3 * 12 + 8), (3 + 60001 + 12001) % 65536);
    ASSERT_TRUE(GKWriteAnimChunks((dir + "/a.gka").c_str(), anm, s.tags));
    RecordingAnim* anim = new RecordingAnim();
    ASSERT_EQ(GKAnim::Load((dir + "/a.gka").c_str(), anim), anim);
    // Frames 3 and 4 still play their own sounds because the loader counts the offset's drop below
    // record 2's as a wrap.
    for (int f : {3, 4}) EXPECT_TRUE(anim->Draw(f, 0, 0, 0));
    EXPECT_EQ(anim->calls,
              (std::vector<Call>{{"play", {3003, 1, 0, 0, -1, 0}}, {"play", {3004, 1, 0, 0, -1, 0}}}));
    // Record 4 starts 3 words after record 3, at the unwrapped position.
    EXPECT_EQ(anim->Record(4)->commands - anim->CommandData().data(), 3 + 60001 + 12001 + 3);
    anim->Remove();

    // A list of 65536 words: the next stored offset would equal this one and the wrap go unseen.
    GKAnimSource tooLong = Source({Words(65535, GKAnimTag), {}});
    EXPECT_FALSE(GKEncodeAnim(tooLong, &anm));
}

TEST_F(Anim, TagNamesStayInTheAnimationsFolder) {
    GKAnimSource s = Source({{}});
    // Names that climb out with "..", start at the root or carry a drive prefix leave their tags
    // without a table; the plain name still loads.
    s.tags = {
        {1, "../cels.gkb"}, {2, "/cels.gkb"}, {3, "sub/../../cels.gkb"}, {4, "C:cels.gkb"}, {5, "cels.gkb"}};
    GKAnim* anim = GKAnim::Load(Write(s).c_str(), nullptr);
    ASSERT_NE(anim, nullptr);
    for (int id = 1; id <= 4; ++id) EXPECT_EQ(anim->Table(id), nullptr) << id;
    EXPECT_NE(anim->Table(5), nullptr);
    anim->Remove();
}

// Byte positions in the "ANM:" chunk of Malformed's source (version 1005): header, a 3-entry
// index, two 12-byte records, one sequence, the data.
constexpr size_t kVersion = 2, kIndexCount = 4, kRecordCount = 6, kSequenceCount = 8, kDataSize = 10;
// The 3-entry index takes 6 bytes, so records start at 30; two 12-byte records end at 54 and one
// 4-byte sequence entry at 58. The data size at kDataSize is 32 bits wide.
constexpr size_t kIndex = 24, kRecords = 30, kData = 58;

TEST_F(Anim, MalformedFilesFailCleanly) {
    GKAnimSource s = Source({Sound(3001), Join({Bitmap(1, 0, 0, 0, 0), Sound(3002)})});
    s.frameIndex = {0, 1, 1};
    s.sequences = {{0, 1}};
    std::vector<uint8_t> good;
    ASSERT_TRUE(GKEncodeAnim(s, &good));
    // Frame 0 is sound 2 plus end 1; frame 1 is bitmap 6 plus sound 2, end 1; one final word
    // closes the data.
    const size_t dataWords = (good.size() - kData) / 2;
    ASSERT_EQ(dataWords, 2u + 1 + 8 + 1 + 1);
    auto put16 = [](std::vector<uint8_t> b, size_t at, uint16_t v) {
        GKPutU16(b.data() + at, v);
        return b;
    };
    auto cut = [](std::vector<uint8_t> b, size_t n) {
        b.resize(n);
        return b;
    };
    // The final word becomes a frame end, so the data has no closing word.
    std::vector<uint8_t> noEnd = put16(good, good.size() - 2, GKAnimEndFrame);
    // One extra byte with the size field rewritten to match, so only the odd length is wrong.
    std::vector<uint8_t> odd = good;
    odd.push_back(0);
    GKPutU32(odd.data() + kDataSize, uint32_t(odd.size() - kData));
    struct Case {
        const char* name;
        std::vector<uint8_t> anm;  // empty: a file with another chunk
        int error;
    };
    // Without the chunk or with another magic the load fails with GKLastError left 0; every other
    // case sets GKErrBadFormat. kIndex + 4 is the third index entry, pointing at record 2 where
    // only 0 and 1 exist. kRecords + 12 + 8 is record 1's offset; 1 lands on the 3001 operand.
    // kData + 4 is frame 0's end word, turned into opcode 9. The last case puts a bitmap opcode
    // where its operands would run past the data.
    const Case cases[] = {
        {"no ANM: chunk", {}, 0},
        {"bad magic", put16(good, 0, 0x4b48), 0},
        {"newer version", put16(good, kVersion, 1006), GKErrBadFormat},
        {"header cut short", cut(good, 11), GKErrBadFormat},
        {"negative index count", put16(good, kIndexCount, 0xffff), GKErrBadFormat},
        {"negative record count", put16(good, kRecordCount, 0x8000), GKErrBadFormat},
        {"negative sequence count", put16(good, kSequenceCount, 0xfffe), GKErrBadFormat},
        {"records past the chunk", put16(good, kRecordCount, 30000), GKErrBadFormat},
        {"data size past the chunk", put16(put16(good, kDataSize, 0xfffe), kDataSize + 2, 0xffff),
         GKErrBadFormat},
        {"chunk cut in the data", cut(good, good.size() - 2), GKErrBadFormat},
        {"odd data size", odd, GKErrBadFormat},
        {"index past the records", put16(good, kIndex + 4, 2), GKErrBadFormat},
        {"offset past the data", put16(good, kRecords + 12 + 8, uint16_t(dataWords)), GKErrBadFormat},
        {"offset onto an operand", put16(good, kRecords + 12 + 8, 1), GKErrBadFormat},
        {"opcode past the table", put16(good, kData + 2 * 2, 9), GKErrBadFormat},
        {"no end of data", noEnd, GKErrBadFormat},
        {"command cut by the end", put16(good, good.size() - 2, GKAnimBitmap), GKErrBadFormat},
    };
    const std::string path = dir + "/bad.gka";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty byte list writes a file whose only chunk is a two-byte "TAG:".
        if (c.anm.empty()) {
            GKBFile file(path.c_str(), "wb");
            ASSERT_TRUE(file.BeginChunk("TAG:") && file.Write("\0\0", 2) == 2 && file.EndChunk());
            file.Close();
        } else {
            ASSERT_TRUE(GKWriteAnimChunks(path.c_str(), c.anm, s.tags));
        }
        // Reset so each case's error code is its own.
        GKLastError = 0;
        // A failed Load must return null, register no resource for the file or its table, and
        // leave the given object with no frames and no tables.
        RecordingAnim object;
        EXPECT_EQ(GKAnim::Load(path.c_str(), &object), nullptr);
        EXPECT_EQ(GKLastError, c.error);
        EXPECT_EQ(GKResource::Find(path.c_str()), nullptr);
        EXPECT_EQ(GKResource::Find((dir + "/cels.gkb").c_str()), nullptr);
        EXPECT_EQ(object.FrameCount(), 0);
        EXPECT_EQ(object.TableCount(), 0);
    }
    GKLastError = 0;
    // A file that does not exist fails with no error code.
    EXPECT_EQ(GKAnim::Load((dir + "/absent.gka").c_str(), nullptr), nullptr);
    EXPECT_EQ(GKLastError, 0);

    // The good bytes load, with the record's offset in words.
    ASSERT_TRUE(GKWriteAnimChunks(path.c_str(), good, s.tags));
    GKAnim* anim = GKAnim::Load(path.c_str(), nullptr);
    ASSERT_NE(anim, nullptr);
    // Record 1 begins 3 words in, so the stored offset counts words, not bytes.
    EXPECT_EQ(anim->Record(1)->commands - anim->CommandData().data(), 3);
    anim->Remove();
}

}  // namespace
