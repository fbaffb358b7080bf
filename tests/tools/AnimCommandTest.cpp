/*
 * Drives the gk tool's anim commands end to end through GkToolTest's Run, reading its exit code
 * and the printed output and errors, and checks the results against the engine's own loader and
 * drawer. Most tests first pack the fixture pictures into a 16-bit table and build
 * tests/fixtures/anim/toy.json beside it with BuildToy. The built file is then loaded with GKAnim
 * and drawn, dumped as text, or drawn as a contact sheet by strip. Other tests write small JSON
 * sources or files whose faults build, strip or dump must refuse, naming the file, line or record
 * and leaving no output file. The resource list, the string list and the current buffer are reset
 * before and after every test, so loaded tables and animations do not carry over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GKResource.h"
#include "core/GKStringList.h"
#include "graphics/GKAnim.h"
#include "graphics/GKAnimWriter.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKColor.h"
#include "graphics/GKCurrentBuffer.h"
#include "platform/Files.h"
#include "tests/support/Png.h"
#include "tests/support/TestEnv.h"
#include "tests/tools/GkToolTest.h"

namespace {

// Fixtures are in the source tree, not the build folder, so they are reached through SourcePath.
std::string Fixture(const std::string& name) { return testenv::SourcePath("tests/fixtures/anim/" + name); }

// Stride() counts bytes, so the row is found in bytes before it is read as uint16_t values. This
// only works for a 16-bit buffer.
uint16_t PixelAt(const GKBuffer& b, int x, int y) {
    return reinterpret_cast<const uint16_t*>(b.Pixels() + y * b.Stride())[x];
}

// The value a 555 buffer should hold where this opaque picture pixel is drawn. Each RGBA pixel
// takes 4 bytes, and the size_t casts keep the offset from overflowing int; alpha is ignored.
uint16_t Pack555(const png::Image& image, int x, int y) {
    const uint8_t* p = image.rgba.data() + (size_t(y) * size_t(image.width) + size_t(x)) * 4;
    return GKPackPixel(p[0], p[1], p[2], GKPixelFormat555);
}

// Resets the shared lists and the current buffer on both sides of every test, so a table,
// animation or selected buffer from one test does not reach the next.
class AnimCommand : public GkToolTest {
protected:
    AnimCommand() : GkToolTest("anim-command") {}
    void SetUp() override {
        GkToolTest::SetUp();
        GKResource::ResetList();
        GKStringListReset();
        GKResetCurrentBuffer();
    }
    void TearDown() override {
        GKResetCurrentBuffer();
        GKResource::ResetList();
        GKStringListReset();
    }
    // The fixture's table and animation, built into `folder` (the table into `tables` when given).
    std::string BuildToy(const std::string& folder, const std::string& tables = "") {
        platform::MakeDirectories(folder);
        // With `tables` given, the table lands in a different folder from the animation, so its
        // tag no longer resolves beside it; StripFindsTablesThroughDir relies on this.
        const std::string tableDir = tables.empty() ? folder : tables;
        platform::MakeDirectories(tableDir);
        // The pictures are packed in this order, which makes ball cel 0 and arrow cel 1 as the
        // dump and drawing checks expect. EXPECT is used instead of ASSERT because gtest's ASSERT
        // only works in functions returning void.
        EXPECT_EQ(Run({"bmp", "pack", tableDir + "/toy.gkb", Fixture("ball.png"), Fixture("arrow.png"),
                       Fixture("bar.png"), "--format", "16"}),
                  0)
            << errors;
        EXPECT_EQ(Run({"anim", "build", Fixture("toy.json"), folder + "/toy.gka"}), 0) << errors;
        return folder + "/toy.gka";
    }
};

// What anim dump prints for toy.gka. Frame 4 shows record 1 again: 5 frames index 4 records, so
// two frames can share one record. Sequence 5 starts at frame 4 and holds only that frame.
const char* const kToyDump =
    "toy.gka: version 1005, 40 x 32, 5 frames, 4 records, 3 sequences\n"
    "tag 1: toy.gkb (3 cels)\n"
    "frame 0: record 0 box (0, 0, 40, 32)\n"
    "  rect (0, 0, 40, 32) outline 31744\n"
    "  bitmap tag 1 cel 0 at (4, 10) orient 0\n"
    "  bitmap tag 1 cel 1 at (20, 12) orient 0\n"
    "  line (0, 31)-(39, 20) color 992\n"
    "  sound 3001\n"
    "frame 1: record 1 box (0, 0, 40, 32)\n"
    "  bitmap tag 1 cel 0 at (12, 8) orient 0\n"
    "  bitmap tag 1 cel 1 at (26, 12) orient 1\n"
    "  rect (2, 2, 8, 6) outline 31744 fill 16927\n"
    "frame 2: record 2 box (-6, -4, 30, 30)\n"
    "  bitmap tag 1 cel 2 at (2, 2) orient 0\n"
    "  bitmap tag 1 cel 1 at (10, 4) orient 2\n"
    "  line (0, 0)-(29, 29) color 32767\n"
    "  tag 1 box (0, 0, 10, 10)\n"
    "  sound 3002 priority 3 flags 2\n"
    "frame 3: record 3 box (8, 4, 24, 24)\n"
    "  bitmap tag 1 cel 0 at (6, 6) orient 3\n"
    "  rect (0, 0, 24, 24) outline 992\n"
    "  stop 3001\n"
    "frame 4: record 1 box (0, 0, 40, 32)\n"
    "  bitmap tag 1 cel 0 at (12, 8) orient 0\n"
    "  bitmap tag 1 cel 1 at (26, 12) orient 1\n"
    "  rect (2, 2, 8, 6) outline 31744 fill 16927\n"
    "sequence 1: start 0, 2 frames\n"
    "sequence 2: start 2, 2 frames\n"
    "sequence 5: start 4, 1 frames\n";

// build -> load -> draw -> dump -> strip: the loaded animation draws the source pictures where the
// source puts them, the dump gives the source back as text, the sheet matches the golden one.
TEST_F(AnimCommand, BuildLoadDrawDumpAndStrip) {
    // The table and the animation share dir/a, so tag 1's "toy.gkb" is found beside the animation.
    const std::string gka = BuildToy(dir + "/a");
    GKAnim* anim = GKAnim::Load(gka.c_str(), nullptr);
    ASSERT_NE(anim, nullptr);
    // These values match the dump's header: 5 frames, 4 records, sequence 2 starting at frame 2,
    // and sequence 5 holding one frame.
    EXPECT_EQ(anim->FrameCount(), 5);
    EXPECT_EQ(anim->RecordCount(), 4);
    EXPECT_EQ(anim->GetSequenceStart(2), 2);
    EXPECT_EQ(anim->GetSequenceLength(5), 1);
    ASSERT_NE(anim->Table(1), nullptr);

    png::Image ball, arrow;
    ASSERT_TRUE(png::Read(Fixture("ball.png"), &ball));
    ASSERT_TRUE(png::Read(Fixture("arrow.png"), &arrow));
    // A 16-bit buffer of the animation's 40 x 32 size, switched to 555 so its pixels compare
    // directly with Pack555. Selecting it makes it the buffer Draw writes into.
    GKBuffer buffer(40, 32, 16, true);
    buffer.SetPixelFormat(GKPixelFormat555);
    GKBuffer::SelectBuffer(&buffer);
    buffer.Clear(GKPixelColor(0x0421));
    // Frame 0 with no orientation. The dump places the ball (cel 0) at (4, 10), so ball pixel (5,
    // 5) lands at (9, 15); the arrow is at (20, 12), so its pixel (9, 3) lands at (29, 15).
    ASSERT_TRUE(anim->Draw(0, 0, 0, 0));
    EXPECT_EQ(PixelAt(buffer, 4 + 5, 10 + 5), Pack555(ball, 5, 5));
    EXPECT_EQ(PixelAt(buffer, 20 + 9, 12 + 3), Pack555(arrow, 9, 3));
    EXPECT_EQ(PixelAt(buffer, 0, 5), 31744);  // the rectangle's outline
    // Frame 1 mirrored: its mirrored arrow comes out unmirrored at 40 - 26 - 10.
    buffer.Clear(GKPixelColor(0x0421));
    // Mirroring across the 40-pixel frame sends a cel w wide with its left edge at a to 40 - a -
    // w. The arrow at 26, 10 wide, comes to 4, and its own orient 1 mirror cancels out.
    ASSERT_TRUE(anim->Draw(1, 0, 0, GKOrientMirrorX));
    EXPECT_EQ(PixelAt(buffer, 4 + 9, 12 + 3), Pack555(arrow, 9, 3));
    // The ball, 12 wide and unmirrored in frame 1, moves from 12 to 40 - 12 - 12 = 16 and is
    // flipped. Buffer column 16 + 4 = 20 therefore shows ball column 12 - 1 - 4 = 7.
    EXPECT_EQ(PixelAt(buffer, 40 - 12 - 12 + 4, 8 + 5), Pack555(ball, 12 - 1 - 4, 5));
    // Deselects the local buffer before it goes out of scope, so the current buffer never refers
    // to a destroyed one.
    GKResetCurrentBuffer();
    // Releases the animation loaded above before the tool commands below run.
    anim->Remove();

    ASSERT_EQ(Run({"anim", "dump", gka}), 0) << errors;
    // The whole dump, order and spacing included, must equal kToyDump exactly.
    EXPECT_EQ(output, kToyDump);

    const std::string sheet = dir + "/sheet.png";
    // strip draws the frames into cells of a contact sheet PNG.
    ASSERT_EQ(Run({"anim", "strip", gka, sheet}), 0) << errors;
    const std::string golden = testenv::SourcePath("tests/golden/anim_contact_sheet.png");
    png::Image drawn, expected;
    ASSERT_TRUE(png::Read(sheet, &drawn));
    // When regeneration is asked for, the drawn sheet replaces the golden file first, so the
    // comparison below passes against the new file.
    if (testenv::RegenerateGolden()) {
        ASSERT_TRUE(png::Write(golden, drawn));
    }
    ASSERT_TRUE(png::Read(golden, &expected)) << golden;
    EXPECT_EQ(drawn.width, expected.width);
    EXPECT_EQ(drawn.height, expected.height);
    EXPECT_TRUE(drawn.rgba == expected.rgba) << "differs from " << golden << ": see " << sheet;
    // The sheet shows colours as the game's 565 screen does: outline 31744 is red 15 of 31 and
    // green 32 of 63, an olive, not the red it would be in 555. The cells start at (2, 2) and the
    // union of the frame boxes at (-6, -4), so frame 0's outline runs down column 8.
    const uint8_t* outline = drawn.rgba.data() + (size_t(6 + 5) * size_t(drawn.width) + 8) * 4;
    // Red 15 widens to (15 << 3) | (15 >> 2) = 123, and green 32 widens to (32 << 2) | (32 >> 4) =
    // 130. Only the three colour bytes are compared, not alpha.
    EXPECT_EQ(std::vector<uint8_t>(outline, outline + 3), (std::vector<uint8_t>{123, 130, 0}));
}

// A bitmap command that would draw nothing in the game is refused by strip, naming the record
// and the command, instead of leaving an empty cell.
TEST_F(AnimCommand, StripRefusesCelsThatWouldDrawNothing) {
    // Builds art/toy.gkb with 3 16-bit cels, which bad.json, written into the same folder, finds
    // through its tag.
    BuildToy(dir + "/art");
    // Each case pairs a command with the start of the error strip must print for it. The third
    // case checks only the first words of its message.
    struct Case {
        const char* what;
        const char* command;
        const char* message;
    } cases[] = {
        {"cel past the table", R"({"bitmap": 1, "cel": 3})",
         "bitmap tag 1 cel 3 at (0, 0) orient 0: the table has 3 cels"},
        {"quarter turn of a 16-bit cel", R"({"bitmap": 1, "cel": 1, "orient": 4})",
         "bitmap tag 1 cel 1 at (0, 0) orient 4: a quarter turn draws only 8-bit cels"},
        {"quarter and half turn", R"({"bitmap": 1, "cel": 0, "orient": 13})",
         "bitmap tag 1 cel 0 at (0, 0) orient 13: a quarter turn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Record 0 draws a valid cel and record 1 holds the case's command, so every message must
        // name record 1.
        const std::string src =
            Write("art/bad.json", std::string(R"({"width": 8, "height": 8, "tags": {"1": "toy.gkb"},
            "frames": [{"box": [0, 0, 8, 8], "commands": [{"bitmap": 1, "cel": 0}]},
                       {"box": [0, 0, 8, 8], "commands": [)") +
                                      c.command + "]}]}");
        // Build accepts each of these commands; only strip, which knows the table's cels, refuses
        // them.
        ASSERT_EQ(Run({"anim", "build", src, dir + "/art/bad.gka"}), 0) << errors;
        // Exit code 1 and no sheet written: the whole strip fails instead of leaving an empty
        // cell.
        EXPECT_EQ(Run({"anim", "strip", dir + "/art/bad.gka", dir + "/bad.png"}), 1);
        EXPECT_NE(errors.find("bad.gka: record 1: " + std::string(c.message)), std::string::npos) << errors;
        EXPECT_FALSE(platform::FileExists(dir + "/bad.png"));
    }
}

// Builds the same animation twice: once with its table in dir/art, apart from it, and once with
// both together. Strip with --dir art must produce a sheet byte-identical to the one from the
// whole build.
TEST_F(AnimCommand, StripFindsTablesThroughDir) {
    const std::string gka = BuildToy(dir + "/alone", dir + "/art");
    const std::string whole = BuildToy(dir + "/whole");
    ASSERT_EQ(Run({"anim", "strip", whole, dir + "/whole.png"}), 0) << errors;
    ASSERT_EQ(Run({"anim", "strip", gka, dir + "/dir.png", "--dir", dir + "/art"}), 0) << errors;
    EXPECT_EQ(Read(dir + "/dir.png"), Read(dir + "/whole.png"));
    // Without the folder the cels are missing: said, and the rest still drawn.
    ASSERT_EQ(Run({"anim", "strip", gka, dir + "/bare.png"}), 0);
    EXPECT_NE(errors.find("tag 1: bitmap table \"toy.gkb\" not found"), std::string::npos) << errors;
    EXPECT_NE(Read(dir + "/bare.png"), Read(dir + "/whole.png"));
}

// Orientations are written as drawn: an old file stores mirror X as mirror Y and loads back.
TEST_F(AnimCommand, OldVersionsStoreTheOldOrientation) {
    // A version 1001 source with orient 1 on its only bitmap command.
    const std::string src = Write("old.json", R"({"version": 1001, "width": 8, "height": 8,
        "tags": {"1": "t.gkb"},
        "frames": [{"box": [0, 0, 8, 8], "commands": [{"bitmap": 1, "cel": 0, "orient": 1}]}]})");
    ASSERT_EQ(Run({"anim", "build", src, dir + "/old.gka"}), 0) << errors;
    const std::string bytes = Read(dir + "/old.gka");
    // The chunk header, 16 bytes of header, one 10-byte record, then the bitmap command.
    ASSERT_GT(bytes.size(), 8u + 16 + 10 + 12);
    // Offset 8 + 16 + 10 + 10 = 44 is the bitmap command's eleventh byte; the size check above
    // keeps it in range. The older version stores 2 there for orient 1.
    EXPECT_EQ(uint8_t(bytes[8 + 16 + 10 + 10]), 2);
    // The dump maps the stored value back, so the source's orient 1 appears again.
    ASSERT_EQ(Run({"anim", "dump", dir + "/old.gka"}), 0) << errors;
    EXPECT_NE(output.find("bitmap tag 1 cel 0 at (0, 0) orient 1"), std::string::npos) << output;
}

// Every fault names the source file and the line it is on.
TEST_F(AnimCommand, BuildFaultsNameFileAndLine) {
    struct Case {
        const char* name;
        const char* source;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"not json", "{\n\"width\": 1,\n]", 3, "not valid JSON"},
        {"unknown key",
         "{\"width\": 1, \"height\": 1, \"frames\": [],\n\"frame\": [{\"box\": [0, 0, 1, 1]}]}", 2,
         "unknown key \"frame\""},
        {"no width", "{\"height\": 1,\n\"frames\": []}", 1, "\"width\" is missing"},
        {"version", "{\"version\": 1006,\n\"width\": 1, \"height\": 1, \"frames\": []}", 1, "1000 to 1005"},
        {"tag outside", "{\"width\": 1, \"height\": 1,\n\"tags\": {\"1\": \"../t.gkb\"}, \"frames\": []}", 2,
         "stays in the animation's folder"},
        {"tag id", "{\"width\": 1, \"height\": 1,\n\"tags\": {\"0\": \"t.gkb\"}, \"frames\": []}", 2,
         "a tag id is a number from 1 to 32767"},
        {"untagged bitmap",
         "{\"width\": 1, \"height\": 1, \"frames\": [{\"box\": [0, 0, 1, 1], \"commands\": [\n"
         "{\"bitmap\": 2, \"cel\": 0}]}]}",
         2, "tag 2 names no bitmap table"},
        {"orient",
         "{\"width\": 1, \"height\": 1, \"tags\": {\"1\": \"t.gkb\"}, \"frames\": [{\"box\": [0, 0, 1, 1],\n"
         "\"commands\": [{\"bitmap\": 1, \"cel\": 0,\n\"orient\": 16}]}]}",
         3, "0 to 15"},
        {"two kinds",
         "{\"width\": 1, \"height\": 1, \"frames\": [{\"box\": [0, 0, 1, 1], \"commands\": [\n"
         "{\"sound\": 1, \"stop\": 1}]}]}",
         2, "a command is one of"},
        {"no box", "{\"width\": 1, \"height\": 1, \"frames\": [\n{\"commands\": [{\"stop\": 1}]}]}", 2,
         "\"box\" is missing"},
        {"short box", "{\"width\": 1, \"height\": 1, \"frames\": [{\"box\":\n[0, 0, 1]}]}", 2,
         "a list of 4 whole numbers"},
        {"offset too wide", "{\"width\": 1, \"height\": 1, \"frames\": [{\"box\": [0, 0, 1,\n40000]}]}", 2,
         "-32768 to 32767"},
        {"fill colour",
         "{\"width\": 1, \"height\": 1, \"frames\": [{\"box\": [0, 0, 1, 1], \"commands\": [\n"
         "{\"rect\": [0, 0, 1, 1], \"outline\": 1, \"fill\": 40000}]}]}",
         2, "0 to 32767"},
        {"index past the records",
         "{\"width\": 1, \"height\": 1, \"frames\": [{\"box\": [0, 0, 1, 1]}],\n"
         "\"index\": [0, 1]}",
         2, "0 to 0"},
        {"sequence 0",
         "{\"width\": 1, \"height\": 1, \"frames\": [{\"box\": [0, 0, 1, 1]}],\n"
         "\"sequences\": [{\"id\": 0, \"start\": 0}]}",
         2, "1 to 65535"},
        {"sequence past the frames",
         "{\"width\": 1, \"height\": 1, \"frames\": [{\"box\": [0, 0, 1, 1]}],\n"
         "\"sequences\": [{\"id\": 1, \"start\": 1}]}",
         2, "0 to 0"},
        {"sequences out of order",
         "{\"width\": 1, \"height\": 1, \"frames\": [{\"box\": [0, 0, 1, 1]}, "
         "{\"box\": [0, 0, 1, 1]}], \"sequences\": [{\"id\": 1, \"start\": 1},\n"
         "{\"id\": 2, \"start\": 0}]}",
         2, "in the order of their first frames"},
        {"sequence twice",
         "{\"width\": 1, \"height\": 1, \"frames\": [{\"box\": [0, 0, 1, 1]}], \"sequences\": "
         "[{\"id\": 1, \"start\": 0},\n{\"id\": 1, \"start\": 0}]}",
         2, "sequence 1 is listed twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case rewrites the same bad.json, so src, and the path in the expected prefix, stay
        // the same each time.
        const std::string src = Write("bad.json", c.source);
        EXPECT_EQ(Run({"anim", "build", src, dir + "/bad.gka"}), 1);
        // The error must start with "gk: ", the source path and the line, for example "gk:
        // <src>:3: " for the invalid JSON case.
        const std::string where = "gk: " + src + ":" + std::to_string(c.line) + ": ";
        EXPECT_NE(errors.find(where), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        // A refused build writes nothing, not even a partial file.
        EXPECT_FALSE(platform::FileExists(dir + "/bad.gka"));
    }
}

// A tag naming a table outside the animation's folder is refused by the library; --dir refuses
// it the same way instead of following the name out of the folder it was given.
TEST_F(AnimCommand, StripDirRefusesTablesOutsideIt) {
    BuildToy(dir + "/art");  // art/toy.gkb, which "../art/toy.gkb" reaches from any sibling folder
    // Written through the library instead of anim build, because build's source check refuses a
    // tag that leaves the folder (the "tag outside" case above).
    GKAnimSource source;
    source.width = 12, source.height = 12;
    source.tags = {{1, "../art/toy.gkb"}};
    // One 12 x 12 frame holding a single bitmap command on tag 1.
    source.frames = {{0, 0, 12, 12, {GKAnimBitmap, 1, 0, 0, 0, 0}}};
    platform::MakeDirectories(dir + "/anim");
    platform::MakeDirectories(dir + "/tables");
    const std::string gka = dir + "/anim/out.gka";
    ASSERT_TRUE(GKWriteAnim(gka.c_str(), source));
    std::vector<std::string> sheets;
    // Strips twice: first with no --dir, which resolves tags beside the animation, then with --dir
    // tables. Both runs must refuse the tag with the same message and still exit 0.
    for (const std::string& tables : {std::string(), dir + "/tables"}) {
        SCOPED_TRACE("--dir " + tables);
        sheets.push_back(dir + "/sheet" + std::to_string(sheets.size()) + ".png");
        std::vector<std::string> args = {"anim", "strip", gka, sheets.back()};
        if (!tables.empty()) args.insert(args.end(), {"--dir", tables});
        EXPECT_EQ(Run(args), 0) << errors;
        EXPECT_NE(errors.find("tag 1: bitmap table \"../art/toy.gkb\" is outside the folder"),
                  std::string::npos)
            << errors;
    }
    // Because the cel is refused both times, the two sheets come out byte for byte the same.
    EXPECT_EQ(Read(sheets[0]), Read(sheets[1])) << "no cel drawn from outside the folder";
}

TEST_F(AnimCommand, DumpAndStripRefuseWhatIsNoAnimation) {
    // A text file with a .gka name: both commands must reject it as not an animation. Strip also
    // takes an output path.
    const std::string junk = Write("junk.gka", "not an animation");
    for (const char* command : {"dump", "strip"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args = {"anim", command, junk};
        if (std::string(command) == "strip") args.push_back(dir + "/junk.png");
        EXPECT_EQ(Run(args), 1);
        EXPECT_NE(errors.find("gk: " + junk + ": not an animation"), std::string::npos) << errors;
    }
    // A source with no frames builds, but strip has nothing to draw and fails.
    const std::string empty = Write("empty.json", R"({"width": 4, "height": 4, "frames": []})");
    ASSERT_EQ(Run({"anim", "build", empty, dir + "/empty.gka"}), 0) << errors;
    EXPECT_EQ(Run({"anim", "strip", dir + "/empty.gka", dir + "/empty.png"}), 1);
    EXPECT_NE(errors.find("no frames to draw"), std::string::npos) << errors;
}

}  // namespace
