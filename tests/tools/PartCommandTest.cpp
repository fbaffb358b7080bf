/*
 * Runs the gk tool's part command through GkToolTest's Run, Write and Read helpers. Build turns a
 * JSON source into a .par file, dump turns it back into JSON, and check holds a file or a folder
 * to rules on outlines, sizes, animations and the goal-state table. Solve writes that table,
 * solve.gkt, from the sources' names and states. Each test reads the exit status and the collected
 * errors or output, and failing runs must name the rule and the offending file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "simulation/world/PartFile.h"
#include "tests/tools/GkToolTest.h"

namespace {

// A 16x16 picture holding one filled circle, used as a frame's hull; the frame's "count" gives how
// many outline points are taken from it.
constexpr const char* kDisc =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><circle cx="8" cy="8" r="7" fill="#ff8000"/></svg>)";

class PartCommand : public GkToolTest {
protected:
    PartCommand() : GkToolTest("part") {}
};

// Build, dump and a rebuild from the dump must give the same bytes, so dump writes everything that
// build reads.
TEST_F(PartCommand, BuildDumpBuildIsByteIdentical) {
    Write("Disc.svg", kDisc);
    std::string src = Write("Part0.json", R"({"type": 0, "density": 120, "mass": 300, "elasticity": 128,
        "friction": 40, "image": [16, 16], "variants": ["x", "y"],
        "frames": [ {"hull": "Disc.svg", "count": 8}, [[4, 0], [11, 0], [15, 8], [8, 15], [0, 8]] ] })");
    // Two frames of unequal length are refused; one outline per frame count.
    EXPECT_EQ(Run({"part", "build", src, dir + "/bad.par"}), 1);
    // With a count of 8 the hull frame has 8 points against the listed frame's 5, and build
    // refuses with status 1.
    EXPECT_NE(errors.find("same number of points"), std::string::npos) << errors;

    src = Write("Part0.json", R"({"type": 0, "density": 120, "mass": 300, "elasticity": 128,
        "friction": 40, "image": [16, 16], "variants": ["x", "y"],
        "frames": [ {"hull": "Disc.svg", "count": 5}, [[4, 0], [11, 0], [15, 8], [8, 15], [0, 8]] ] })");
    // Count 5 matches the listed frame's 5 points, so this source builds.
    ASSERT_EQ(Run({"part", "build", src, dir + "/Part0.par"}), 0) << errors;
    ASSERT_EQ(Run({"part", "dump", dir + "/Part0.par"}), 0) << errors;
    // Dump also writes each point's directions, a key the source never had, yet the rebuild from
    // it stays byte-identical.
    EXPECT_NE(output.find("\"directions\""), std::string::npos);
    std::string dumped = Write("again.json", output);
    ASSERT_EQ(Run({"part", "build", dumped, dir + "/again.par"}), 0) << errors;
    EXPECT_EQ(ReadBytes(dir + "/Part0.par"), ReadBytes(dir + "/again.par"));
    // The built file passes check.
    EXPECT_EQ(Run({"part", "check", dir + "/Part0.par"}), 0) << errors;
}

// Each source builds without error, and only check finds the broken rule. For example, (8,0) lies
// outside an 8-wide image, whose columns run 0 to 7, and a minSize of 20 is larger than a maxSize
// of 10.
TEST_F(PartCommand, CheckNamesEachBrokenRule) {
    struct Row {
        const char* name;
        const char* json;
        const char* complaint;
    };
    // clang-format off
    const Row rows[] = {
        {"counter-clockwise", R"({"type": 5, "mass": 5, "image": [8, 8], "frames": [[[0, 0], [0, 7], [7, 7]]]})", "clockwise"},
        {"concave", R"({"type": 5, "mass": 5, "image": [8, 8], "frames": [[[0, 0], [7, 0], [3, 2], [7, 7], [0, 7]]]})", "convex"},
        {"two points", R"({"type": 5, "mass": 5, "image": [8, 8], "frames": [[[0, 0], [7, 7]]]})", "fewer than 3"},
        {"repeated", R"({"type": 5, "mass": 5, "image": [8, 8], "frames": [[[0, 0], [7, 0], [7, 0], [7, 7]]]})", "repeats"},
        {"outside", R"({"type": 5, "mass": 5, "image": [8, 8], "frames": [[[0, 0], [8, 0], [8, 7]]]})", "outside the image"},
        {"mass 0", R"({"type": 5, "image": [8, 8], "frames": []})", "mass"},
        {"elasticity", R"({"type": 5, "mass": 5, "elasticity": 300, "image": [8, 8], "frames": []})", "elasticity"},
        {"sizes", R"({"type": 5, "mass": 5, "minSize": [20, 8], "maxSize": [10, 8], "image": [8, 8], "frames": []})", "minimum"},
        {"alias id", R"({"type": 203, "mass": 5, "image": [8, 8], "frames": []})", "no file"},
    };
    // clang-format on
    for (const Row& r : rows) {
        // Write returns the path of the file it wrote, and each row rewrites the same src.json.
        std::string src = Write("src.json", r.json);
        ASSERT_EQ(Run({"part", "build", src, dir + "/x.par"}), 0) << r.name << errors;
        // Status 1 is the refusal; the row's name tags any failure.
        EXPECT_EQ(Run({"part", "check", dir + "/x.par"}), 1) << r.name;
        EXPECT_NE(errors.find(r.complaint), std::string::npos) << r.name << ": " << errors;
    }
}

// A four-length part flips each frame within its animation's box and moves by its image width less
// frame 0's width: the box must be frame 0's, or its mirrored art lands past the part.
TEST_F(PartCommand, AFourLengthPartsAnimationIsAsWideAsItsFirstFrame) {
    // Type 2 with a 64-wide image and no outline frames; check then reads its animation PART2.gka
    // from the same folder.
    std::string src = Write("src.json", R"({"type": 2, "mass": 5, "image": [64, 8], "frames": []})");
    ASSERT_EQ(Run({"part", "build", src, dir + "/Part2.par"}), 0) << errors;
    // Frame 0's box is 16x8 and frame 1's is 64x8. Check accepts the animation only when its width
    // equals frame 0's 16, not the widest frame's 64.
    for (int width : {64, 16}) {
        std::string anim = Write("anim.json", R"({"width": )" + std::to_string(width) + R"(, "height": 8,
            "frames": [{"box": [0, 0, 16, 8], "commands": [{"rect": [0, 0, 16, 8], "outline": 31}]},
                       {"box": [0, 0, 64, 8], "commands": [{"rect": [0, 0, 64, 8], "outline": 31}]}]})");
        ASSERT_EQ(Run({"anim", "build", anim, dir + "/PART2.gka"}), 0) << errors;
        EXPECT_EQ(Run({"part", "check", dir + "/Part2.par"}), width == 16 ? 0 : 1) << width << ": " << errors;
        if (width == 64) {
            // The complaint names frame 0's size when the animation's width does not match it.
            EXPECT_NE(errors.find("frame 0 is 16x8"), std::string::npos) << errors;
        }
    }
}

// A folder that holds no property file, animation or goal-state table is no part set: check fails,
// naming it, with or without the whole table asked for.
TEST_F(PartCommand, CheckOfAFolderWithoutPartDataFails) {
    // A folder whose only file is text, so no name in the check's range matches.
    Write("notes.txt", "not a property file");
    for (bool everyType : {false, true}) {
        std::vector<std::string> args = {"part", "check", dir};
        // The flag goes before the folder path, and the result must not change.
        if (everyType) args.insert(args.begin() + 2, "--every-type");
        EXPECT_EQ(Run(args), 1);
        // Exactly one error line, naming the folder and the files that would have counted, and
        // nothing on standard output.
        EXPECT_EQ(
            errors,
            "gk: " + dir +
                ": no part data in the folder (Part0.par to Part280.par, their animations, solve.gkt)\n");
        EXPECT_EQ(output, "");
    }
}

// A valid chunk is cut short at several lengths and wrapped in a PAR: header. Dump must fail with
// status 1 and name the file for every cut, and a missing file gives "cannot open".
TEST_F(PartCommand, HostileFilesFailCleanly) {
    PartFileContent c;
    c.type = 5;
    c.mass = 10;
    c.frameCount = 1;
    c.pointCount = 3;
    c.frames.resize(1);
    c.frames[0].points = {{0, 0, 0}, {0, 7, 0}, {0, 7, 7}};
    std::vector<uint8_t> good = BuildPartChunk(c);
    // Cuts at 0 bytes, inside the first fields, partway, and one byte short of whole.
    for (size_t cut : {size_t(0), size_t(3), size_t(20), good.size() - 1}) {
        std::vector<uint8_t> chunk(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        // The header's length holds the cut size in its first byte and zero in the other three, so
        // it agrees with the bytes that follow.
        std::vector<uint8_t> file = {'P', 'A', 'R', ':', static_cast<uint8_t>(chunk.size()), 0, 0, 0};
        file.insert(file.end(), chunk.begin(), chunk.end());
        std::string path = WriteBytes("cut.par", file);
        EXPECT_EQ(Run({"part", "dump", path}), 1) << cut;
        EXPECT_NE(errors.find("cut.par"), std::string::npos) << errors;
    }
    EXPECT_EQ(Run({"part", "dump", dir + "/missing.par"}), 1);
    EXPECT_NE(errors.find("cannot open"), std::string::npos) << errors;
}

}  // namespace

// The goal-state table: part sources name their type and states; the table has a section per
// type id, and check holds its words to the animations of the folder.
class PartSolve : public PartCommand {
protected:
    // An animation of 12 frames in sequences 1-4 (frames 0, 3, 6, 9) for type 52 (no contract of its own).
    void WriteAnimation() {
        // Twelve frames with sequences 1 to 4 starting at frames 0, 3, 6 and 9, so a word a,b
        // covers sequence a's start up to sequence b's start: 1,2 is frames 0 to 2.
        std::string src =
            Write("anim.json", R"({"width": 8, "height": 8, "frames": [)" + Frames(12) +
                                   R"(], "sequences": [{"id": 1, "start": 0}, {"id": 2, "start": 3},
            {"id": 3, "start": 6}, {"id": 4, "start": 9}]})");
        // Check looks for type 52's animation under this name. Deleting it later gives "states,
        // but no animation".
        ASSERT_EQ(Run({"anim", "build", src, dir + "/PART52.gka"}), 0) << errors;
    }
    // n empty 8x8 frames, joined by ", " into a JSON array body.
    static std::string Frames(int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += std::string(i ? ", " : "") + R"({"box": [0, 0, 8, 8], "commands": []})";
        return s;
    }
    // A table of `sections` sections: type 52's lines are `lines` (CR LF each), type 3 is named
    // `three`, every other section is empty.
    static std::string Table(const std::string& lines, int32_t sections = 281,
                             const std::string& three = "") {
        // Each section is "!i" CR LF plus its body. Section 52 takes `lines` as they stand, and
        // every other section adds one CR LF after its name (empty or `three`). Table("", 4,
        // "Plank") gives "!0\r\n\r\n!1\r\n\r\n!2\r\n\r\n!3\r\nPlank\r\n".
        std::string t;
        for (int32_t i = 0; i < sections; ++i)
            t += "!" + std::to_string(i) + "\r\n" +
                 (i == 52 ? lines : (i == 3 ? three : std::string()) + "\r\n");
        return t;
    }
};

// Solve writes the whole 281-section table from two sources. Check accepts the folder, but fails
// when held to every type, and lists each type's family on standard output.
TEST_F(PartSolve, TheTableHasASectionPerTypeAndCheckAcceptsIt) {
    WriteAnimation();
    std::string five = Write("five.json", R"({"type": 52, "name": "Lever", "image": [8, 8], "frames": [],
        "states": [{"name": "Up", "words": ["1,2", "3,4"]}, {"name": "Down", "words": ["@2,3E", "4,-1"]}]})");
    std::string three = Write("three.json", R"({"type": 3, "name": "Plank", "image": [8, 8], "frames": []})");
    ASSERT_EQ(Run({"part", "solve", dir + "/solve.gkt", five, three}), 0) << errors;
    EXPECT_EQ(Read(dir + "/solve.gkt"),
              Table("Lever\r\n1,2 3,4\r\nUp\r\n@2,3E 4,-1\r\nDown\r\n", 281, "Plank"));
    EXPECT_EQ(Run({"part", "check", dir}), 0) << errors;
    // Held to the whole type table, the one-type folder lacks the rest.
    EXPECT_EQ(Run({"part", "check", "--every-type", dir}), 1);
    EXPECT_NE(errors.find("type 0: drawn, but no animation"), std::string::npos) << errors;
    // It names each id's family: its own, or that of the record it shares.
    for (const char* line : {"type 0: Balls\n", "type 121: Walls\n", "type 203: Walls (121's record)\n",
                             "type 111: PlainParts (110's record)\n", "type 7: PartFamilies\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line;
    // A --sounds path that does not exist is refused before the check succeeds.
    EXPECT_EQ(Run({"part", "check", "--sounds", dir + "/none", dir}), 1);
    EXPECT_NE(errors.find("not a sound volume or folder"), std::string::npos) << errors;
    // The part build takes the same source.
    EXPECT_EQ(Run({"part", "build", five, dir + "/Part52.par"}), 0) << errors;
}

// Each row writes a table that breaks one rule against the 12-frame animation; check fails with
// status 1, names the rule and names solve.gkt.
TEST_F(PartSolve, CheckNamesEachWordThatMissesTheAnimation) {
    WriteAnimation();
    struct Row {
        const char* name;
        std::string table;
        const char* complaint;
    };
    // clang-format off
    const Row rows[] = {
        {"unlisted a", Table("Lever\r\n7,2\r\nUp\r\n"), "type 52: state 1: the animation lists no sequence 7"},
        {"unlisted b", Table("Lever\r\n1,2\r\nUp\r\n1,9\r\nDown\r\n"), "type 52: state 2: the animation lists no sequence 9"},
        {"b before a", Table("Lever\r\n3,2\r\nUp\r\n"), "holds no frame: sequence 3 does not start before 2"},
        {"no word", Table("Lever\r\n1-2\r\nUp\r\n"), "\"1-2\" is not a word"},
        {"no name line", Table("Lever\r\n1,2\r\n"), "a frame line without its state's name line"},
        {"four states", Table("Lever\r\n1,2\r\nA\r\n1,2\r\nB\r\n1,2\r\nC\r\n1,2\r\nD\r\n"), "more than three states"},
        {"columns", Table("Lever\r\n1,2 3,4\r\nUp\r\n1,2\r\nDown\r\n"), "1 words, but the first state has 2"},
        {"shared frames", Table("Lever\r\n1,2 1,3\r\nUp\r\n2,3 2,4\r\nDown\r\n"),
         "type 52: states 1 and 2 share frames 3 to 5 in column 2"},
        {"bin frame", Table("Lever\r\n2,3\r\nUp\r\n3,-1\r\nDown\r\n"),
         "type 52: no state holds frame 0, which the part shows from the bin"},
        {"sections", Table("\r\n", 200), "200 sections, 281 wanted"},
    };
    // clang-format on
    for (const Row& r : rows) {
        // The word 3,2 holds nothing because sequence 3 starts at 6, after sequence 2 at 3. In
        // "shared frames", column 2 gives Up 1,3 = frames 0-5 and Down 2,4 = frames 3-8, which
        // overlap at 3 to 5. In "bin frame", no range starts at sequence 1, so frame 0 is in no
        // state.
        Write("solve.gkt", r.table);
        EXPECT_EQ(Run({"part", "check", dir}), 1) << r.name;
        EXPECT_NE(errors.find(r.complaint), std::string::npos) << r.name << ": " << errors;
        EXPECT_NE(errors.find("solve.gkt"), std::string::npos) << r.name << ": " << errors;
    }
    // Without the animation, a table that gives type 52 states is refused by itself.
    std::remove((dir + "/PART52.gka").c_str());
    Write("solve.gkt", Table("Lever\r\n1,2\r\nUp\r\n"));
    EXPECT_EQ(Run({"part", "check", dir}), 1);
    EXPECT_NE(errors.find("type 52: states, but no animation"), std::string::npos) << errors;
}

// Bad sources are refused by solve with status 1. The complaint carries the source's name and,
// where it has one, ":2:", the second JSON line where each row puts the bad key or value.
TEST_F(PartSolve, ABadSourceIsRefusedWithItsLine) {
    struct Row {
        const char* name;
        const char* json;
        const char* complaint;
    };
    // clang-format off
    const Row rows[] = {
        {"no name", R"({"type": 52,
            "states": [{"name": "Up", "words": ["1,2"]}]})", ":2: a type with states needs its \"name\""},
        {"bad word", R"({"type": 52, "name": "Lever", "states": [{"name": "Up",
            "words": ["1-2"]}]})", ":2: \"1-2\" is not a word"},
        {"section word", R"({"type": 52, "name": "Lever", "states": [{"name": "Up",
            "words": ["!1,2"]}]})", ":2: \"!1,2\" is not a word"},
        {"no words", R"({"type": 52, "name": "Lever", "states": [{"name": "Up",
            "words": []}]})", "expected one \"a,b\" word per variant column"},
        {"section name", R"({"type": 52,
            "name": "!Lever"})", ":2: a name that begins with '!'"},
        {"four states", R"({"type": 52, "name": "L", "states": [
            {"name": "A", "words": ["1,2"]}, {"name": "B", "words": ["1,2"]},
            {"name": "C", "words": ["1,2"]}, {"name": "D", "words": ["1,2"]}]})", "at most three states"},
        {"state key", R"({"type": 52, "name": "L", "states": [{"name": "A",
            "word": ["1,2"]}]})", "unknown key \"word\""},
        {"code page", R"({"type": 52,
            "name": "\u4e00"})", ":2: a character that Windows-1252 cannot hold"},
    };
    // clang-format on
    for (const Row& r : rows) {
        std::string src = Write("src.json", r.json);
        EXPECT_EQ(Run({"part", "solve", dir + "/solve.gkt", src}), 1) << r.name;
        EXPECT_NE(errors.find(r.complaint), std::string::npos) << r.name << ": " << errors;
        EXPECT_NE(errors.find("src.json"), std::string::npos) << r.name << ": " << errors;
    }
    // Two sources that both claim type 52 are refused, even though each is valid on its own.
    std::string a = Write("a.json", R"({"type": 52, "name": "A"})");
    std::string b = Write("b.json", R"({"type": 52, "name": "B"})");
    EXPECT_EQ(Run({"part", "solve", dir + "/solve.gkt", a, b}), 1);
    EXPECT_NE(errors.find("type 52 is named by"), std::string::npos) << errors;
}
