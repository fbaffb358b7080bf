#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulation/PartFile.h"
#include "tests/tools/GkToolTest.h"

namespace {

constexpr const char* kDisc =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><circle cx="8" cy="8" r="7" fill="#ff8000"/></svg>)";

class PartCommand : public GkToolTest {
protected:
    PartCommand() : GkToolTest("part") {}
};

TEST_F(PartCommand, BuildDumpBuildIsByteIdentical) {
    Write("Disc.svg", kDisc);
    std::string src = Write("Part0.json", R"({"type": 0, "density": 120, "mass": 300, "elasticity": 128,
        "friction": 40, "image": [16, 16], "variants": ["x", "y"],
        "frames": [ {"hull": "Disc.svg", "count": 8}, [[4, 0], [11, 0], [15, 8], [8, 15], [0, 8]] ] })");
    // Two frames of unequal length are refused; one outline per frame count.
    EXPECT_EQ(Run({"part", "build", src, dir + "/bad.par"}), 1);
    EXPECT_NE(errors.find("same number of points"), std::string::npos) << errors;

    src = Write("Part0.json", R"({"type": 0, "density": 120, "mass": 300, "elasticity": 128,
        "friction": 40, "image": [16, 16], "variants": ["x", "y"],
        "frames": [ {"hull": "Disc.svg", "count": 5}, [[4, 0], [11, 0], [15, 8], [8, 15], [0, 8]] ] })");
    ASSERT_EQ(Run({"part", "build", src, dir + "/Part0.par"}), 0) << errors;
    ASSERT_EQ(Run({"part", "dump", dir + "/Part0.par"}), 0) << errors;
    EXPECT_NE(output.find("\"directions\""), std::string::npos);
    std::string dumped = Write("again.json", output);
    ASSERT_EQ(Run({"part", "build", dumped, dir + "/again.par"}), 0) << errors;
    EXPECT_EQ(ReadBytes(dir + "/Part0.par"), ReadBytes(dir + "/again.par"));
    EXPECT_EQ(Run({"part", "check", dir + "/Part0.par"}), 0) << errors;
}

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
        std::string src = Write("src.json", r.json);
        ASSERT_EQ(Run({"part", "build", src, dir + "/x.par"}), 0) << r.name << errors;
        EXPECT_EQ(Run({"part", "check", dir + "/x.par"}), 1) << r.name;
        EXPECT_NE(errors.find(r.complaint), std::string::npos) << r.name << ": " << errors;
    }
}

// A four-length part flips each frame within its animation's box and moves by its image width less
// frame 0's width: the box must be frame 0's, or its mirrored art lands past the part.
TEST_F(PartCommand, AFourLengthPartsAnimationIsAsWideAsItsFirstFrame) {
    std::string src = Write("src.json", R"({"type": 2, "mass": 5, "image": [64, 8], "frames": []})");
    ASSERT_EQ(Run({"part", "build", src, dir + "/Part2.par"}), 0) << errors;
    for (int width : {64, 16}) {
        std::string anim = Write("anim.json", R"({"width": )" + std::to_string(width) + R"(, "height": 8,
            "frames": [{"box": [0, 0, 16, 8], "commands": [{"rect": [0, 0, 16, 8], "outline": 31}]},
                       {"box": [0, 0, 64, 8], "commands": [{"rect": [0, 0, 64, 8], "outline": 31}]}]})");
        ASSERT_EQ(Run({"anim", "build", anim, dir + "/PART2.gka"}), 0) << errors;
        EXPECT_EQ(Run({"part", "check", dir + "/Part2.par"}), width == 16 ? 0 : 1) << width << ": " << errors;
        if (width == 64) {
            EXPECT_NE(errors.find("frame 0 is 16x8"), std::string::npos) << errors;
        }
    }
}

TEST_F(PartCommand, HostileFilesFailCleanly) {
    PartFileContent c;
    c.type = 5;
    c.mass = 10;
    c.frameCount = 1;
    c.pointCount = 3;
    c.frames.resize(1);
    c.frames[0].points = {{0, 0, 0}, {0, 7, 0}, {0, 7, 7}};
    std::vector<uint8_t> good = BuildPartChunk(c);
    for (size_t cut : {size_t(0), size_t(3), size_t(20), good.size() - 1}) {
        std::vector<uint8_t> chunk(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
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
