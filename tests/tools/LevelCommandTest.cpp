#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/GKFileSource.h"
#include "game/LevelFile.h"
#include "game/LevelState.h"
#include "platform/Files.h"
#include "platform/LastError.h"
#include "simulation/world/SimWorld.h"
#include "tests/support/HostileLevels.h"
#include "tests/support/TestEnv.h"
#include "tests/tools/GkToolTest.h"
#include "tools/gk/LevelTool.h"
#include "tools/gk/SimMachine.h"

namespace {

const std::string kLevels = testenv::BuildFile("app/Levels.gkv");

class LevelCommand : public GkToolTest {
protected:
    LevelCommand() : GkToolTest("level") {}
    void TearDown() override { EmptyWorld(); }
    static void EmptyWorld() {
        ResetSimWorld(Sim());
        ResetLevelState();
        GKResetFileSources();
    }
    // Builds a source into NAME.lev; a refusal fails the test.
    std::string Build(const std::string& name, const std::string& source) {
        std::string lev = dir + "/" + name + ".lev";
        EXPECT_EQ(Run({"level", "build", Write(name + ".json", source), lev, "--parts", GK_PARTS_VOLUME}), 0)
            << errors;
        return lev;
    }
    std::string BuildFile(const std::string& source, const std::string& lev) {
        EXPECT_EQ(Run({"level", "build", source, lev, "--parts", GK_PARTS_VOLUME}), 0)
            << source << ": " << errors;
        return lev;
    }
    std::string Dump(const std::string& lev) {
        EXPECT_EQ(Run({"level", "dump", lev, "--parts", GK_PARTS_VOLUME}), 0) << errors;
        return output;
    }
    // Builds the source and checks it: it passes without a fault, else check fails naming it.
    void ExpectCheck(const char* what, const std::string& source, const char* fault) {
        std::string lev = Build("checked", source);
        int code = Run({"level", "check", lev, "--parts", GK_PARTS_VOLUME});
        if (!fault) {
            EXPECT_EQ(code, 0) << what << ": " << errors;
            return;
        }
        EXPECT_EQ(code, 1) << what;
        EXPECT_NE(errors.find(fault), std::string::npos) << what << ": " << errors;
    }
    std::string RawDump(const std::string& lev) {
        EXPECT_EQ(Run({"level", "dump", lev, "--raw"}), 0) << errors;
        return output;
    }
};

// A small machine of shipped types with every kind of field a level adds to a machine.
const char* const kEveryField = R"({
  "name": "Every field", "text": "Caf\u00e9 text", "background": 3000000, "flagByte": 7, "music": 1005,
  "size": [600, 400], "air": 50, "gravity": 300,
  "hints": [ { "at": [10, 20], "orientation": 3, "text": "first" }, { "at": [0, 0], "text": "" },
             { "at": [30, 40], "orientation": 1, "text": "third" } ],
  "parts": [
    { "name": "floor", "type": 1, "at": [8, 360], "size": [400, 16], "locked": true },
    { "name": "big gear", "type": 14, "at": [104, 200], "locked": true },
    { "name": "small gear", "type": 86, "at": [200, 200], "value": 3 },
    { "name": "belt", "type": 8, "at": [0, 0] },
    { "name": "seat wheel", "type": 26, "at": [264, 264], "frame": 2 },
    { "name": "rider", "type": 24, "at": [280, 232], "spare": true },
    { "name": "ramp", "type": 2, "at": [40, 328], "size": [48, 32], "flip": ["x"] },
    { "name": "prog ball", "type": 87, "at": [328, 136] }
  ],
  "belts": [ { "belt": "belt", "wheels": ["big gear", "small gear"] } ],
  "seats": [ { "guest": "rider", "host": "seat wheel" } ],
  "goals": [ { "part": "rider", "states": [0, 7], "order": 2, "rect": [300, 300, 100, 60] },
             { "part": "ramp", "order": 1, "rect": "leave" } ],
  "minTests": 3
})";

// The fields the level source once had no key for: a programmable ball's properties and mass, a
// start activation, the placed-by-puzzle run bit, a plunger and its charge, a part stored in the
// other list than its type's, a has-belt bit no belt gives.
const char* const kProgrammed = R"({
  "name": "Programmed",
  "parts": [
    { "name": "prog ball", "type": 87, "at": [328, 136], "density": 750, "elasticity": 96, "friction": 12, "mass": 6 },
    { "name": "ball", "type": 0, "at": [40, 40], "activation": 5, "placedByPuzzle": true },
    { "name": "odd ball", "type": 0, "at": [80, 40], "list": "fixed", "hasBeltBit": true },
    { "name": "plunger", "type": 22, "at": [200, 328] },
    { "name": "charge", "type": 55, "at": [264, 312] }
  ],
  "pairs": [ { "plunger": "plunger", "charge": "charge" } ],
  "goals": [ { "part": "charge", "states": [1, 9] } ]
})";

TEST_F(LevelCommand, BuildDumpBuildGivesTheSameBytes) {
    std::vector<std::string> sources = {Write("every.json", kEveryField),
                                        Write("programmed.json", kProgrammed)};
    for (const platform::DirectoryEntry& e :
         platform::ListDirectory(testenv::SourcePath("data/levels/*.json")))
        sources.push_back(testenv::SourcePath("data/levels/" + e.name));
    for (const platform::DirectoryEntry& e :
         platform::ListDirectory(testenv::SourcePath("tests/demos/*.json")))
        sources.push_back(testenv::SourcePath("tests/demos/" + e.name));
    for (const std::string& source : sources) {
        std::vector<uint8_t> first = ReadBytes(BuildFile(source, dir + "/first.lev"));
        std::string dumped = Write("dumped.json", Dump(dir + "/first.lev"));
        std::vector<uint8_t> second = ReadBytes(BuildFile(dumped, dir + "/second.lev"));
        EXPECT_EQ(first, second) << source << " dumped as\n" << Read(dumped);
    }
}

// A rope over two pulleys between two weights: build, dump, build gives the same bytes; the dump
// names parts by their place in the file (the lists' order, not the source's) and lists the
// pulleys from end A; the opened level runs the rope: the light weight is hauled up into its goal.
// A rope end (49) keeps the anchor place its source gives.
TEST_F(LevelCommand, ARopeOverTwoPulleysSurvivesTheRoundTrip) {
    const char* const source = R"({ "name": "Two pulleys",
  "parts": [ { "name": "rope", "type": 10, "at": [0, 0], "locked": true },
             { "name": "left pulley", "type": 7, "at": [100, 50], "locked": true },
             { "name": "right pulley", "type": 7, "at": [300, 50], "locked": true },
             { "name": "heavy", "type": 4, "at": [83, 200], "locked": true },
             { "name": "light", "type": 72, "at": [312, 200], "locked": true },
             { "name": "end", "type": 49, "at": [450, 300], "anchors": [[1, 2]], "locked": true } ],
  "ropes": [ { "rope": "rope", "a": ["heavy", 0], "over": ["left pulley", "right pulley"], "b": ["light", 0] } ],
  "goals": [ { "part": "light", "rect": [280, 20, 80, 120] } ] })";
    std::string first = Build("rope", source);
    std::string dumped = Dump(first);
    const nlohmann::json dump = nlohmann::json::parse(dumped);
    auto at = [&](const nlohmann::json& name) {
        for (const nlohmann::json& part : dump["parts"])
            if (part["name"] == name) return part["at"];
        return nlohmann::json();
    };
    ASSERT_EQ(dump["ropes"].size(), 1u) << dumped;
    const nlohmann::json& rope = dump["ropes"][0];
    EXPECT_EQ(at(rope["a"][0]), nlohmann::json({83, 200})) << dumped;
    EXPECT_EQ(at(rope["b"][0]), nlohmann::json({312, 200})) << dumped;
    ASSERT_EQ(rope["over"].size(), 2u) << dumped;
    EXPECT_EQ(at(rope["over"][0]), nlohmann::json({100, 50})) << dumped;
    EXPECT_EQ(at(rope["over"][1]), nlohmann::json({300, 50})) << dumped;
    EXPECT_NE(dumped.find("\"anchors\":[[1,2]]"), std::string::npos) << dumped;
    std::string second = BuildFile(Write("dumped.json", dumped), dir + "/second.lev");
    EXPECT_EQ(ReadBytes(first), ReadBytes(second)) << dumped;
    EXPECT_EQ(Run({"level", "run", second, "--parts", GK_PARTS_VOLUME, "--limit", "400"}), 0) << output;
}

TEST_F(LevelCommand, TheDumpNamesPartsAndKeepsTheLevelsFields) {
    std::string text = Dump(Build("every", kEveryField));
    for (const char* want :
         {"\"name\": \"Every field\"", "\"text\": \"Caf\xC3\xA9 text\"", "\"background\": 3000000",
          "\"flagByte\": 7", "\"music\": 1005", "\"size\": [600,400]", "\"spare\":true", "\"locked\":true",
          "\"value\":3", "\"orientation\":3", "\"rect\":\"leave\"", "\"minTests\": 3", "\"belt\":\"p"})
        EXPECT_NE(text.find(want), std::string::npos) << want << " in\n" << text;
}

// What the file holds comes back from the dump; the gravity step, worked out again on opening, is
// named as not kept.
TEST_F(LevelCommand, TheDumpGivesBackWhatTheFileHolds) {
    std::string lev = Build("programmed", kProgrammed);
    ASSERT_EQ(Run({"level", "dump", lev, "--raw"}), 0) << errors;
    const nlohmann::json raw = nlohmann::json::parse(output);
    std::map<int, nlohmann::json> byType;
    for (const nlohmann::json& part : raw["parts"]) byType[part["type"].get<int>()] = part;
    EXPECT_EQ(byType[87]["block"][0], 750);
    EXPECT_EQ(byType[87]["block"][1], 96);
    EXPECT_EQ(byType[87]["block"][2], 12);
    EXPECT_EQ(byType[87]["mass"], 6);
    EXPECT_EQ(byType[0]["activation"], 5);
    EXPECT_EQ(byType[0]["flags"][0].get<int>() & 0x8000, 0x8000);
    std::string text = Dump(lev);
    for (const char* want : {"\"density\":750", "\"elasticity\":96", "\"friction\":12", "\"mass\":6",
                             "\"activation\":5", "\"placedByPuzzle\":true", "\"pairs\": [",
                             "\"list\":\"fixed\"", "\"hasBeltBit\":true", "Not kept: a part's gravity step"})
        EXPECT_NE(text.find(want), std::string::npos) << want << " in\n" << text;
}

// For every file of the level fuzz target's corpus, dump then build gives the bytes the library
// saves after reading it: the source keeps all that a loaded level holds, whatever its file
// stored (for the shipped levels and the demos, above, those bytes are the file's own). A
// difference is shown as the two files' stored fields.
TEST_F(LevelCommand, DumpThenBuildGivesBackWhatTheLibraryReads) {
    const std::string seeds = testenv::SourcePath("fuzz/seeds/level_file");
    const std::vector<platform::DirectoryEntry> files = platform::ListDirectory(seeds + "/*.lev");
    ASSERT_GE(files.size(), std::size(kHostileLevels));
    for (const platform::DirectoryEntry& e : files) {
        const std::string file = seeds + "/" + e.name;
        gk::StoredLevel level;
        ASSERT_TRUE(gk::ReadStoredLevel(file, level)) << errors;
        ASSERT_TRUE(gk::PrepareLevelWorld(level, GK_PARTS_VOLUME)) << GKLastErrorText();
        ASSERT_TRUE(LoadLevelFile(file.c_str())) << file;
        const std::string saved = WriteBytes("saved.lev", BuildLevelFile());
        EmptyWorld();
        const std::string again = BuildFile(Write("dumped.json", Dump(file)), dir + "/again.lev");
        if (ReadBytes(again) == ReadBytes(saved)) continue;
        ADD_FAILURE() << e.name << " dumped as\n"
                      << Read(dir + "/dumped.json") << "saved as\n"
                      << RawDump(saved) << "built again as\n"
                      << RawDump(again);
    }
}

TEST_F(LevelCommand, RawDumpShowsTheFieldsAsStored) {
    std::string lev = Build("every", kEveryField);
    ASSERT_EQ(Run({"level", "dump", lev, "--raw"}), 0) << errors;
    for (const char* want : {"\"magic\": 44271", "\"version\": 277", "\"counts\": [7,1,0]", "\"hasGoals\": 1",
                             "\"block\":", "\"belt\":["})
        EXPECT_NE(output.find(want), std::string::npos) << want << " in\n" << output;
}

// The name of a part, its field and what is wrong: each bad source is refused naming its line.
TEST_F(LevelCommand, ABadSourceIsRefusedWithItsLineAndReason) {
    struct Case {
        const char* what;
        std::string source;
        const char* reason;
    };
    const std::string ball = R"({ "type": 0, "at": [40, 40] })";
    const Case cases[] = {
        {"speed", "{\"parts\": [\n{ \"type\": 0, \"at\": [40, 40], \"v\": [5, 0] }]}",
         ":2: a level file keeps no starting speeds"},
        {"run setting", "{\"parts\": [],\n \"seed\": 3}", ":2: a level file cannot keep \"seed\""},
        {"fixture types", "{\"parts\": [],\n \"types\": []}", "cannot keep \"types\""},
        {"unknown name", "{\"parts\": [" + ball + "],\n\"goals\": [{\"part\": \"nobody\"}]}",
         ":2: no part is named \"nobody\""},
        {"name twice",
         "{\"parts\": [{\"name\": \"a\", \"type\": 0, \"at\": [0, 0]},\n{\"name\": \"a\", \"type\": 0, "
         "\"at\": [0, 0]}]}",
         ":2: another part is named \"a\""},
        {"long name", "{\"parts\": [],\n\"name\": \"" + std::string(40, 'n') + "\"}",
         ":2: the text is longer than 39"},
        {"long hint", "{\"parts\": [], \"hints\": [{\n\"text\": \"" + std::string(256, 'h') + "\"}]}",
         ":2: the text is longer than 255"},
        {"foreign text", "{\"parts\": [],\n\"text\": \"\\u4e2d\"}", ":2: the text holds a character"},
        {"nine hints", "{\"parts\": [], \"hints\": [\n{}, {}, {}, {}, {}, {}, {}, {}, {}]}",
         "at most 8 hints"},
        {"two goals on a part", "{\"parts\": [" + ball + "], \"goals\": [{\"part\": 0},\n{\"part\": 0}]}",
         ":2: the part has a goal already"},
        {"orientation", "{\"parts\": [], \"hints\": [{\n\"orientation\": 4}]}", ":2:"},
        {"anchor the type lacks", "{\"parts\": [{ \"type\": 0, \"at\": [40, 40], \"anchors\":\n[[5, 0]] }]}",
         ":2: a level file keeps no anchor 0 on a part of type 0"},
        {"wheel the type lacks", "{\"parts\": [{ \"type\": 0, \"at\": [40, 40], \"wheel\":\n[8, 8, 6] }]}",
         ":2: a level file keeps no wheel on a part of type 0"},
        {"anchor the type places", "{\"parts\": [{ \"type\": 4, \"at\": [40, 40], \"anchors\":\n[[5, 0]] }]}",
         ":2: a part of type 4 places its anchors and wheel itself"},
        {"a guest that cannot be seated",
         "{\"parts\": [{ \"name\": \"wheel\", \"type\": 26, \"at\": [40, 40] }, " + ball +
             "],\n\"seats\": [{ \"guest\": 1, \"host\": \"wheel\" }]}",
         ":2: part 1 (type 0) on \"wheel\" (type 26): the guest's type cannot be seated"},
        {"unknown field", "{\"parts\": [{ \"type\": 0, \"at\": [40, 40],\n\"colour\": 3 }]}",
         ":2: unknown key \"colour\""},
        {"properties on a plain ball", "{\"parts\": [{ \"type\": 0, \"at\": [40, 40],\n\"density\": 3 }]}",
         ":2: a part of type 0 keeps no \"density\""},
        {"a pair of two balls",
         "{\"parts\": [" + ball + ", " + ball + "],\n\"pairs\": [{ \"plunger\": 0, \"charge\": 1 }]}",
         ":2: part 0 (type 0) and part 1 (type 0): a pair is a plunger (type 22) and a charge (type 55)"},
        {"a host that seats no guests",
         "{\"parts\": [{ \"type\": 24, \"at\": [40, 40] }, " + ball +
             "],\n\"seats\": [{ \"guest\": 0, \"host\": 1 }]}",
         ":2: part 0 (type 24) on part 1 (type 0): the host's type seats no guests"},
    };
    for (const Case& c : cases) {
        std::string lev = dir + "/bad.lev";
        EXPECT_EQ(Run({"level", "build", Write("bad.json", c.source), lev, "--parts", GK_PARTS_VOLUME}), 1)
            << c.what;
        EXPECT_NE(errors.find(c.reason), std::string::npos) << c.what << ": " << errors;
        EXPECT_FALSE(platform::FileExists(lev)) << c.what << ": nothing is written";
    }
}

// A seat wheel shows its guests in its frame: the frame build stores is the one opening the level
// gives it.
TEST_F(LevelCommand, BuildDerivesAHostsFrameFromItsSeats) {
    std::string lev = Build("seated", R"({"name": "Seated", "parts": [
        { "name": "wheel", "type": 26, "at": [264, 264] }, { "name": "rider", "type": 24, "at": [280, 232] } ],
        "seats": [ { "guest": "rider", "host": "wheel" } ] })");
    ASSERT_EQ(Run({"level", "dump", lev, "--raw"}), 0) << errors;
    const nlohmann::json raw = nlohmann::json::parse(output);
    const nlohmann::json dump = nlohmann::json::parse(Dump(lev));
    for (size_t i = 0; i < raw["parts"].size(); ++i) {
        if (raw["parts"][i]["type"] != 26) continue;
        EXPECT_NE(raw["parts"][i]["frame"], 0) << "a frame that shows its guest";
        EXPECT_EQ(dump["parts"][i].value("frame", 0), raw["parts"][i]["frame"]) << "opening keeps it";
    }
}

// Each level whose references point where no part can take them is refused by name, record and
// reason, and the level is read with those references as none.
TEST_F(LevelCommand, CheckNamesEachReferenceNoPartCanTake) {
    for (const HostileLevel& h : kHostileLevels) {
        std::string lev = testenv::SourcePath(std::string("fuzz/seeds/level_file/") + h.seed + ".lev");
        EXPECT_EQ(Run({"level", "check", lev, "--parts", GK_PARTS_VOLUME}), 1) << h.seed;
        EXPECT_NE(errors.find(lev + ": " + h.refused + ": read as none"), std::string::npos)
            << h.seed << ": " << errors;
    }
}

// dump, check and run refuse, naming the file and why: no part types to read it with, a count of
// parts the pool cannot hold, a cut in the goal rows, a file or part volume that is not there.
TEST_F(LevelCommand, RefusalsNameTheFileAndTheReason) {
    std::string one = Build("one", R"({"name": "One", "parts": [{ "type": 0, "at": [40, 40] }]})");
    std::vector<uint8_t> bytes = ReadBytes(one);
    // One ball record (48 bytes) before the goal section (132): the file again with 176 of them.
    const size_t goals = bytes.size() - 132, record = goals - 48;
    std::vector<uint8_t> many(bytes.begin(), bytes.begin() + record);
    for (int i = 0; i < 176; ++i) many.insert(many.end(), bytes.begin() + record, bytes.begin() + goals);
    many.insert(many.end(), bytes.begin() + goals, bytes.end());
    many[record - 4] = 176;
    std::string tooMany = WriteBytes("many.lev", many);
    std::string cut = WriteBytes("cut.lev", std::vector<uint8_t>(bytes.begin(), bytes.begin() + goals + 20));
    const std::string parts = GK_PARTS_VOLUME, missing = dir + "/missing.lev";
    struct Case {
        std::vector<std::string> args;
        std::string file, reason;
    };
    const Case cases[] = {
        {{"dump", one}, one, "no Parts.gkv in the current folder"},
        {{"check", one}, one, "no Parts.gkv in the current folder"},
        {{"run", one}, one, "no Parts.gkv in the current folder"},
        {{"dump", tooMany, "--parts", parts},
         tooMany,
         "refused: it holds 176 parts, more than the 175 the part pool holds"},
        {{"check", tooMany, "--parts", parts}, tooMany, "refused: it holds 176 parts, more than the 175"},
        {{"run", tooMany, "--parts", parts}, tooMany, "refused: it holds 176 parts, more than the 175"},
        {{"dump", cut, "--parts", parts},
         cut,
         "the file ends at byte " + std::to_string(goals + 20) + ", inside goal row 2 of 8"},
        {{"dump", missing}, missing, "No such file or directory"},
        {{"dump", one, "--parts", dir + "/nowhere"}, one, "no such file or folder"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"level"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_NE(Run(args), 0) << c.args[0] << " " << c.reason;
        EXPECT_NE(errors.find(c.file + ": "), std::string::npos) << c.reason << ": " << errors;
        EXPECT_NE(errors.find(c.reason), std::string::npos) << c.reason << ": " << errors;
        EXPECT_EQ(output, "") << c.reason << ": nothing half-loaded is printed";
    }
}

// The opener of a machine's or a level's world reports the code with the reason the commands print:
// a part volume or folder that is not there, one refused, none found for a level.
TEST_F(LevelCommand, TheWorldOpenerReportsTheCodeAndTheReason) {
    const std::string junk = Write("Junk.gkv", "not a part volume");
    struct Case {
        std::string parts;
        gk::MachineUse use;
        int32_t code;
        std::string reason;
    };
    const Case cases[] = {
        {dir + "/nowhere", gk::MachineUse::Run, GKErrNotFound,
         "\"" + dir + "/nowhere\": no such file or folder"},
        {junk, gk::MachineUse::Run, GKErrBadFormat, "volume refused at byte"},
        {"", gk::MachineUse::Level, GKErrNotFound, "no Parts.gkv in the current folder"},
    };
    for (const Case& c : cases) {
        EmptyWorld();
        GKClearLastError();
        EXPECT_FALSE(gk::OpenMachineWorld(Sim(), c.parts, c.use)) << c.reason;
        EXPECT_EQ(GKLastError, c.code) << c.reason;
        EXPECT_NE(GKLastErrorText().find(c.reason), std::string::npos) << GKLastErrorText();
    }
}

// Given the playfield screens, a puzzle's text wrapped in the play screen's text box fits it, and
// a Two Player puzzle's fits the match screen's smaller box too.
TEST_F(LevelCommand, CheckHoldsEachTextToTheBoxesItIsShownIn) {
    struct Case {
        const char* what;
        const char* file;
        int words;  // of five characters each, with the space
        const char* fault;
    };
    const Case cases[] = {
        {"short", "Fngl0500", 8, nullptr},
        {"long in play", "Fngl0100", 30, nullptr},
        {"long in a match", "Fngl0500", 30, "lines in the text box of Playfield2Play.gki, which shows "},
        {"longest", "Fngl0100", 79, "lines in the text box of PlayfieldFangler.gki, which shows "},
    };
    for (const Case& c : cases) {
        std::string text;
        for (int i = 0; i < c.words; ++i) text += i ? " word" : "word";
        const std::string lev =
            Build(c.file, R"({"name": "Boxed", "text": ")" + text +
                              R"(", "hints": [{"text": "h"}], "parts": [{ "type": 0, "at": [40, 40] }],)" +
                              R"( "goals": [{"part": 0, "rect": [0, 0, 100, 100]}]})");
        const int code =
            Run({"level", "check", lev, "--parts", GK_PARTS_VOLUME, "--screens", testenv::BuildFile("app")});
        EXPECT_EQ(code, c.fault ? 1 : 0) << c.what << ": " << errors;
        if (!c.fault) continue;
        EXPECT_NE(errors.find(lev + ": the text wraps to "), std::string::npos) << c.what << ": " << errors;
        EXPECT_NE(errors.find(c.fault), std::string::npos) << c.what << ": " << errors;
    }
}

// Each shipped puzzle keeps what an authored puzzle keeps (the set as a whole is not complete yet:
// its rules are below).
TEST_F(LevelCommand, TheShippedLevelsPassTheCheck) {
    std::vector<std::string> args = {"level", "check"};
    for (const platform::DirectoryEntry& e : platform::ListDirectory(testenv::BuildFile("data/Levels/*.lev")))
        args.push_back(std::string(testenv::BuildFile("data/Levels/")) + e.name);
    ASSERT_GT(args.size(), 2u);
    args.insert(args.end(), {"--parts", GK_PARTS_VOLUME, "--music", testenv::BuildFile("app/Music.gkv"),
                             "--screens", testenv::BuildFile("app")});
    ASSERT_EQ(Run(args), 0) << errors;
    EXPECT_EQ(errors, "");
}

// Given the game's music, a puzzle's track is one that both its MIDI and its streamed list hold;
// music without the lists is refused by its name.
TEST_F(LevelCommand, CheckHoldsEachPuzzlesMusicToTheGamesLists) {
    const std::string music = testenv::BuildFile("app/Music.gkv");
    auto source = [](const char* track) {
        return std::string(R"({"name": "Tuned", "text": "t", "hints": [{"text": "h"}], "music": )") + track +
               R"(, "parts": [{ "type": 0, "at": [40, 40] }], "goals": [{"part": 0, "rect": [0, 0, 100, 100]}]})";
    };
    const std::string shipped = Build("shipped", source("1098")), missing = Build("missing", source("1099"));
    EXPECT_EQ(Run({"level", "check", shipped, "--parts", GK_PARTS_VOLUME, "--music", music}), 0) << errors;
    EXPECT_EQ(Run({"level", "check", missing, "--parts", GK_PARTS_VOLUME, "--music", music}), 1);
    EXPECT_NE(errors.find(missing + ": music track 1099 is not one the game's music lists hold"),
              std::string::npos)
        << errors;
    EXPECT_EQ(Run({"level", "check", missing, "--parts", GK_PARTS_VOLUME}), 0)
        << "without the music " << errors;
    ASSERT_TRUE(platform::MakeDirectories(dir + "/empty"));
    EXPECT_EQ(Run({"level", "check", shipped, "--parts", GK_PARTS_VOLUME, "--music", dir + "/empty"}), 1);
    EXPECT_NE(errors.find("holds no track list for music device 1"), std::string::npos) << errors;
}

// What an authored puzzle keeps beyond its stored fields: its texts and hints, its goal section's
// words, parts, hints and goals inside the playfield, a free part, and a solution the player
// rebuilds from the bin (sizes the handles reach, frames turning reaches, flips its type allows,
// each free part taken by the pick at its middle).
TEST_F(LevelCommand, CheckNamesWhatAnAuthoredPuzzleKeeps) {
    struct Case {
        const char* what;
        std::string source;
        const char* fault;
    };
    const std::string ball = R"({ "type": 0, "at": [40, 40] })",
                      goal = R"("goals": [{"part": 0, "rect": [0, 0, 100, 100]}])",
                      hint = R"("hints": [{"at": [10, 10], "text": "h"}])";
    auto puzzle = [&](const std::string& fields) { return "{" + fields + "}"; };
    const std::string named = R"("name": "N", "text": "t", )";
    const Case cases[] = {
        {"fine", puzzle(named + hint + R"(, "parts": [)" + ball + "], " + goal), nullptr},
        {"long name",
         puzzle(R"("name": ")" + std::string(36, 'n') + R"(", "text": "t", )" + hint + R"(, "parts": [)" +
                ball + "], " + goal),
         "the name has 36 characters, more than 35"},
        {"no text", puzzle(R"("name": "N", )" + hint + R"(, "parts": [)" + ball + "], " + goal),
         "the puzzle has no text"},
        {"no hints", puzzle(named + R"("parts": [)" + ball + "], " + goal), "the puzzle has no hints"},
        // A marker without a text is no hint: the game shows none there.
        {"empty hint", puzzle(named + R"("hints": [{"at": [10, 10]}], "parts": [)" + ball + "], " + goal),
         "the puzzle has no hints"},
        {"hint outside",
         puzzle(named + R"("hints": [{"at": [600, 10], "text": "h"}], "parts": [)" + ball + "], " + goal),
         "hint 1 at (600, 10) is not inside the playfield"},
        {"has-goals", puzzle(named + hint + R"(, "parts": [)" + ball + "], " + goal + R"(, "hasGoals": 2)"),
         "has-goals is 2, not 1"},
        {"tests", puzzle(named + hint + R"(, "parts": [)" + ball + "], " + goal + R"(, "minTests": 1)"),
         "the minimum test count is 1, not 0"},
        {"goal outside",
         puzzle(named + hint + R"(, "parts": [)" + ball +
                R"(], "goals": [{"part": 0, "rect": [500, 300, 100, 100]}])"),
         "the goal of part 0 (type 0) is not inside the playfield"},
        {"part outside", puzzle(named + hint + R"(, "parts": [{ "type": 0, "at": [600, 40] }], )" + goal),
         "part 0 (type 0) at (600, 40) is not inside the playfield"},
        {"no free part",
         puzzle(named + hint + R"(, "parts": [{ "type": 0, "at": [40, 40], "locked": true }], )" + goal),
         "the puzzle has no free part"},
        {"size",
         puzzle(named + hint + R"(, "parts": [)" + ball +
                R"(, { "type": 1, "at": [8, 200], "size": [40, 16] }], )" + goal),
         "(type 1) at (8, 200) has the size 40 x 16, which the handles do not reach from 32 x 16"},
        // A state goal asks for the frames of one of the states the goal editor offers: the
        // ball names none, the letter block is blank or lit but not both.
        {"no state", puzzle(named + hint + R"(, "parts": [)" + ball + R"(], "goals": [{"part": 0}])"),
         "the goal of part 0 (type 0) asks for frames 0 to 0, which are none of its type's states"},
        {"two states",
         puzzle(named + hint + R"(, "parts": [)" + ball + R"(, { "type": 136, "at": [200, 200] }], )" +
                R"("goals": [{"part": 1, "states": [0, 1]}])"),
         "the goal of part 0 (type 136) asks for frames 0 to 1, which are none of its type's states"},
        {"lit",
         puzzle(named + hint + R"(, "parts": [)" + ball + R"(, { "type": 136, "at": [200, 200] }], )" +
                R"("goals": [{"part": 1, "states": [1, 1]}])"),
         nullptr},
        {"frame",
         puzzle(named + hint + R"(, "parts": [)" + ball +
                R"(, { "type": 3, "at": [200, 200], "frame": 3 }], )" + goal),
         "(type 3) at (200, 200) starts on frame 3, which turning it does not reach"},
        {"pick",
         puzzle(
             named + hint +
             R"(, "parts": [{ "type": 0, "at": [200, 200] }, { "type": 0, "at": [200, 200], "locked": true }], )" +
             goal),
         ": the checker's pick takes part"},
    };
    for (const Case& c : cases) ExpectCheck(c.what, c.source, c.fault);
}

// A folder or volume is also checked as the set the game finds: its file names from 00 without a
// gap in each built-in category, at least 10 puzzles in each, no two of one name, and every type
// the builder lists in category A used but the holiday ones (32, 33, 34, 65); the types only made
// during a run (shot, explosion, rope end, dropped piece) it does not list. One file named alone is
// not a set.
TEST_F(LevelCommand, CheckNamesWhatAPuzzleSetKeeps) {
    const std::string set = dir + "/set", first = testenv::SourcePath("data/levels/Fngl0000.json");
    ASSERT_TRUE(platform::MakeDirectories(set));
    for (const char* name : {"Fngl0000", "Fngl0001", "Fngl0003", "Fngl0100", "Mine"})
        BuildFile(first, set + "/" + name + ".lev");
    EXPECT_EQ(Run({"level", "check", set, "--parts", GK_PARTS_VOLUME}), 1);
    for (const char* want :
         {": Mine.lev is not a name the game looks for (FnglCCNN.lev, CC 00 to 05)",
          ": Fngl0003.lev comes after a gap: the game stops at Fngl0002.lev",
          ": category 00 has 2 puzzles, fewer than 10", ": category 01 has 1 puzzles, fewer than 10",
          ": category 05 has 0 puzzles, fewer than 10",
          ": Fngl0001.lev has the name of Fngl0000.lev: \"First Steps\"",
          ": no puzzle uses these types of the builder's category A: 3, 4, 5,"})
        EXPECT_NE(errors.find(set + want), std::string::npos) << want << " in\n" << errors;
    for (const char* unused : {", 20,", ", 32,", ", 41,", ", 49,", ", 72,"})
        EXPECT_EQ(errors.find(unused), std::string::npos) << unused << " needs no puzzle: " << errors;
    EXPECT_EQ(Run({"level", "check", set + "/Fngl0000.lev", "--parts", GK_PARTS_VOLUME}), 0) << errors;
}

// A source that keeps one rule of a shipped puzzle broken, and the complaint about it.
TEST_F(LevelCommand, CheckNamesWhatAShippedPuzzleMustKeep) {
    struct Case {
        const char* what;
        const char* parts;
        std::string extra;
        const char* fault;
    };
    const char* goal = R"(, "goals": [ { "part": 0, "rect": [0, 0, 100, 100] } ])";
    const Case cases[] = {
        {"fine", R"({ "type": 0, "at": [40, 40] })", goal, nullptr},
        {"music", R"({ "type": 0, "at": [40, 40] })", R"(, "music": 999, "goals": [{"part": 0}])",
         "music track 999 is below 1000"},
        {"off grid", R"({ "type": 0, "at": [40, 40] }, { "type": 2, "at": [40, 41] })", goal,
         "off the editor's grid"},
        {"kept in the field", R"({ "type": 0, "at": [41, 43] })", goal, nullptr},
        {"no goals", R"({ "type": 0, "at": [40, 40] })", "", "the puzzle has no goals"},
        {"locked spare", R"({ "type": 0, "at": [41, 40], "locked": true, "spare": true })", goal,
         "marked spare but locked"},
        {"same place", R"({ "type": 0, "at": [40, 40] }, { "type": 0, "at": [40, 40] })", goal,
         "with the same mass"},
        {"inside a wall",
         R"({ "type": 0, "at": [40, 40] }, { "type": 1, "at": [8, 40], "size": [96, 16], "locked": true })",
         goal, "part 1 (type 0) at (40, 40) overlaps a placed part: it cannot be dropped there"},
        {"locked off grid",
         R"({ "type": 0, "at": [40, 40] }, { "type": 1, "at": [4, 200], "size": [96, 16], "locked": true })",
         goal, "(type 1) at (4, 200) is off the editor's grid: a drop there puts it at (8, 200)"},
        {"past the far side",
         R"({ "type": 0, "at": [40, 40] }, { "type": 1, "at": [568, 200], "size": [16, 16], "locked": true })",
         goal, "(type 1) at (568, 200) is off the editor's grid: a drop there puts it at (552, 200)"},
        {"locked in a wall",
         R"({ "type": 0, "at": [40, 40] }, { "type": 1, "at": [8, 200], "size": [96, 16], "locked": true },
            { "type": 1, "at": [40, 184], "size": [16, 48], "locked": true })",
         goal, "(type 1) at (40, 184) overlaps a placed part: it cannot be dropped there"},
        {"gear on the grid of 8",
         R"({ "type": 0, "at": [40, 40] }, { "type": 14, "at": [100, 200], "locked": true })", goal,
         "(type 14) at (100, 200) is off the editor's grid: a drop there puts it at (96, 200)"},
        {"belt out of reach",
         R"({ "type": 14, "at": [104, 200], "locked": true }, { "type": 86, "at": [264, 200], "locked": true },
                                 { "type": 8, "at": [0, 0], "locked": true })",
         R"(, "belts": [{"belt": 2, "wheels": [0, 1]}], "goals": [{"part": 0}])",
         "(type 14) at (104, 200) is too far from its belt's other wheel: a drop there discards the belt"},
        {"locked belt", R"({ "type": 14, "at": [104, 200], "locked": true }, { "type": 86, "at": [200, 200] },
                           { "type": 8, "at": [0, 0], "locked": true })",
         R"(, "belts": [{"belt": 2, "wheels": [0, 1]}], "goals": [{"part": 0}])",
         "hangs on unlocked part 1 (type 86)"},
    };
    for (const Case& c : cases)
        ExpectCheck(c.what,
                    std::string(R"({"name": "Checked", "text": "t", "hints": [{"text": "h"}], "parts": [)") +
                        c.parts + "]" + c.extra + "}",
                    c.fault);
}

// Stored faults no source can give: the bytes of a built level changed in place.
TEST_F(LevelCommand, CheckRefusesStoredVersionsAndReferencesOutOfRange) {
    std::vector<uint8_t> bytes =
        ReadBytes(Build("one", R"({"name": "One", "parts": [{ "type": 0, "at": [40, 40] }],
        "goals": [{"part": 0}]})"));
    std::vector<uint8_t> old = bytes;
    old[2] = 0x14;                                // version 0x114 ...
    old.erase(old.begin() + 6, old.begin() + 9);  // ... stores the background in one byte
    ASSERT_EQ(Run({"level", "check", WriteBytes("old.lev", old), "--parts", GK_PARTS_VOLUME}), 1);
    EXPECT_NE(errors.find("version 0x114, not 0x115"), std::string::npos) << errors;
    std::vector<uint8_t> far = bytes;
    size_t goalPart = far.size() - 2 - 8 * 16;  // the first goal row's part reference
    far[goalPart] = 9;
    ASSERT_EQ(Run({"level", "check", WriteBytes("far.lev", far), "--parts", GK_PARTS_VOLUME}), 1);
    EXPECT_NE(errors.find("goal part 9 is outside -1 to 0"), std::string::npos) << errors;
    std::vector<uint8_t> gap = bytes;  // the first row emptied, its goal in the second
    std::copy_n(gap.begin() + goalPart, 16, gap.begin() + goalPart + 16);
    gap[goalPart] = gap[goalPart + 1] = 0xFF;
    ASSERT_EQ(Run({"level", "check", WriteBytes("gap.lev", gap), "--parts", GK_PARTS_VOLUME}), 1);
    EXPECT_NE(errors.find("goal row 2 comes after an empty row"), std::string::npos) << errors;
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 3);
    ASSERT_EQ(Run({"level", "check", WriteBytes("cut.lev", cut), "--parts", GK_PARTS_VOLUME}), 1);
    EXPECT_NE(errors.find("the file ends at byte " + std::to_string(cut.size()) + ", inside goal row 8 of 8"),
              std::string::npos)
        << errors;
}

// A wall stored thicker than one tile both ways (the bytes of a built level changed in place) loads
// one tile thick, and the check names it.
TEST_F(LevelCommand, CheckNamesAWallStoredThickerThanATile) {
    std::vector<uint8_t> bytes = ReadBytes(Build("wall", R"({"name": "Wall",
        "parts": [{ "type": 1, "at": [8, 104], "size": [80, 16], "locked": true }], "goals": [{"part": 0}]})"));
    const uint8_t sizes[] = {80, 0, 16, 0, 80, 0, 16, 0};  // boxW, boxH, width, height
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(sizes), std::end(sizes));
    ASSERT_NE(at, bytes.end());
    at[2] = at[6] = 64;
    ASSERT_EQ(Run({"level", "check", WriteBytes("thick.lev", bytes), "--parts", GK_PARTS_VOLUME}), 1);
    EXPECT_NE(errors.find("part 0 (type 1) stores the size 80 x 64 but loads as 80 x 16"), std::string::npos)
        << errors;
}

// The first puzzle ships in Levels.gkv: run from there in mode 9 its own solution solves it, the
// same way each time and as the stepper runs its source; in mode 0 the solution waits in the bin.
TEST_F(LevelCommand, TheFirstPuzzleShipsAndItsSolutionSolvesIt) {
    std::string shipped = kLevels + "|Fngl0000.lev";
    ASSERT_EQ(Run({"level", "run", shipped, "--parts", GK_PARTS_VOLUME}), 0) << errors << output;
    std::string line = output;
    EXPECT_EQ(line.rfind("solved frames=", 0), 0u) << line;
    ASSERT_EQ(Run({"level", "run", shipped, "--mode", "9", "--parts", GK_PARTS_VOLUME}), 0) << errors;
    EXPECT_EQ(output, line) << "the same line each time";

    std::string source = testenv::SourcePath("data/levels/Fngl0000.json");
    ASSERT_EQ(Run({"sim", "run", source, "--frames", "2000", "--hash", "--parts", GK_PARTS_VOLUME}), 0)
        << errors;
    size_t frames = line.find("frames="), hash = line.find(" hash=");
    std::string frame = line.substr(frames + 7, hash - frames - 7);
    std::string lastHash = line.substr(hash + 6, 16);
    EXPECT_NE(output.find("\n" + frame + " " + lastHash + "\n"), std::string::npos)
        << "gk sim's hash of frame " << frame << " is " << lastHash;
    EXPECT_NE(output.find("solved at frame"), std::string::npos) << output;

    EXPECT_EQ(Run({"level", "run", shipped, "--mode", "0", "--limit", "200", "--parts", GK_PARTS_VOLUME}), 1);
    EXPECT_EQ(output.rfind("stopped frames=201 ", 0), 0u) << output;
}

// build --out takes many sources in one call, each into the folder by its name, as one build of
// each gives it; a refused source writes no file and fails the call, the others are written; two
// sources of one name are refused.
TEST_F(LevelCommand, BuildWritesManySourcesIntoAFolder) {
    const std::string first = testenv::SourcePath("data/levels/Fngl0000.json");
    const std::string second = Write("programmed.json", kProgrammed);
    const std::string bad = Write("bad.json", R"({"parts": [{ "type": 0, "at": [40, 40], "colour": 3 }]})");
    const std::string out = dir + "/out";
    ASSERT_EQ(Run({"level", "build", "--out", out, first, second, "--parts", GK_PARTS_VOLUME}), 0) << errors;
    EXPECT_EQ(ReadBytes(out + "/Fngl0000.lev"), ReadBytes(BuildFile(first, dir + "/one.lev")));
    EXPECT_EQ(ReadBytes(out + "/programmed.lev"), ReadBytes(BuildFile(second, dir + "/two.lev")));

    const std::string again = dir + "/again";
    EXPECT_EQ(Run({"level", "build", "--out", again, bad, first, "--parts", GK_PARTS_VOLUME}), 1);
    EXPECT_NE(errors.find("bad.json:1: unknown key \"colour\""), std::string::npos) << errors;
    EXPECT_FALSE(platform::FileExists(again + "/bad.lev"));
    EXPECT_TRUE(platform::FileExists(again + "/Fngl0000.lev"));

    ASSERT_TRUE(platform::MakeDirectories(dir + "/sub"));
    const std::string twin = Write("sub/Fngl0000.json", Read(first));
    EXPECT_EQ(Run({"level", "build", "--out", dir + "/twins", first, twin, "--parts", GK_PARTS_VOLUME}), 1);
    EXPECT_NE(errors.find(twin + ": another source gives Fngl0000.lev too"), std::string::npos) << errors;
    EXPECT_EQ(Run({"level", "build", first, "--parts", GK_PARTS_VOLUME}), 1) << "SOURCE alone, no OUT";
}

// list gives a line per puzzle of a folder (a volume: below), in name order: free parts and spares by
// type, hints, goals, the frame its solution solves by in mode 9 (as run prints it) and the types
// no puzzle before it uses.
TEST_F(LevelCommand, ListGivesEachPuzzlesPartsAndSolvingFrame) {
    const std::string set = dir + "/set";
    ASSERT_TRUE(platform::MakeDirectories(set));
    const std::string first =
        BuildFile(testenv::SourcePath("data/levels/Fngl0000.json"), set + "/Fngl0000.lev");
    const std::string second = BuildFile(Write("spares.json", R"({ "name": "Spares", "text": "t",
  "parts": [ { "type": 0, "at": [48, 40], "locked": true }, { "type": 2, "at": [40, 328] },
             { "type": 2, "at": [120, 328] }, { "type": 14, "at": [200, 200], "spare": true } ],
  "goals": [ { "part": 0, "rect": [0, 0, 568, 378] } ] })"),
                                         set + "/Fngl0001.lev");
    // The frame each solution solves by, as run prints it.
    auto frames = [&](const std::string& lev) {
        EXPECT_EQ(Run({"level", "run", lev, "--parts", GK_PARTS_VOLUME}), 0) << errors;
        return output.substr(14, output.find(" hash=") - 14);
    };
    const std::string want =
        "Fngl0000.lev \"First Steps\": free 2 x 1; spares none; hints 1; goals 1; "
        "solves by frame " +
        frames(first) +
        "; first uses 0, 1, 2\n"
        "Fngl0001.lev \"Spares\": free 2 x 2; spares 14 x 1; hints 0; goals 1; "
        "solves by frame " +
        frames(second) + "; first uses 14\n";
    ASSERT_EQ(Run({"level", "list", set, "--parts", GK_PARTS_VOLUME}), 0) << errors;
    EXPECT_EQ(output, want);
    EXPECT_EQ(Run({"level", "list", dir + "/nowhere", "--parts", GK_PARTS_VOLUME}), 1);
}

// The run's pictures are the run loop's drawing, frame by frame as gk sim draws the machine's
// source; drawing changes nothing in the run.
TEST_F(LevelCommand, RunWritesEveryFrameAsGkSimDrawsIt) {
    std::string shipped = kLevels + "|Fngl0000.lev";
    ASSERT_EQ(Run({"level", "run", shipped, "--parts", GK_PARTS_VOLUME}), 0) << errors;
    const std::string line = output;
    ASSERT_EQ(Run({"level", "run", shipped, "--parts", GK_PARTS_VOLUME, "--png", dir + "/level"}), 0)
        << errors;
    EXPECT_EQ(output, line);
    const std::string frames =
        line.substr(line.find("frames=") + 7, line.find(" hash=") - line.find("frames=") - 7);
    std::string source = testenv::SourcePath("data/levels/Fngl0000.json");
    ASSERT_EQ(
        Run({"sim", "run", source, "--frames", frames, "--parts", GK_PARTS_VOLUME, "--png", dir + "/sim"}), 0)
        << errors;
    const int last = std::stoi(frames);
    for (int frame : {0, 1, last / 2, last}) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame%04d.png", frame);
        std::string picture = Read(dir + "/level" + name);
        EXPECT_FALSE(picture.empty()) << name;
        EXPECT_EQ(picture, Read(dir + "/sim" + name)) << name;
    }
    char after[32];
    std::snprintf(after, sizeof after, "/frame%04d.png", last + 1);
    EXPECT_FALSE(platform::FileExists(dir + "/level" + after)) << "one picture per frame";

    Write("file", "x");
    EXPECT_EQ(Run({"level", "run", shipped, "--parts", GK_PARTS_VOLUME, "--png", dir + "/file/sub"}), 2);
    EXPECT_NE(errors.find("cannot make the folder"), std::string::npos) << errors;
}

TEST_F(LevelCommand, RunRefusesAFileThatIsNoLevel) {
    EXPECT_EQ(Run({"level", "run", Write("not.lev", "not a level")}), 2);
    EXPECT_NE(errors.find("not a level file"), std::string::npos) << errors;
    EXPECT_EQ(Run({"level", "run", dir + "/missing.lev"}), 2);
    EXPECT_NE(errors.find("cannot open"), std::string::npos) << errors;
}

}  // namespace

namespace {

// Each demo machine in tests/demos, built as a level and run as its solution is shown (mode 9),
// solves at the frame and with the hash recorded beside it (GK_REGENERATE_GOLDEN=1 rewrites them).
TEST_F(LevelCommand, TheDemosSolveAtTheirRecordedFrameAndHash) {
    for (const platform::DirectoryEntry& e :
         platform::ListDirectory(testenv::SourcePath("tests/demos/*.json"))) {
        std::string base = testenv::SourcePath("tests/demos/" + e.name.substr(0, e.name.size() - 5));
        std::string lev = BuildFile(base + ".json", dir + "/demo.lev");
        EXPECT_EQ(Run({"level", "run", lev, "--mode", "9", "--parts", GK_PARTS_VOLUME}), 0)
            << e.name << output;
        if (testenv::RegenerateGolden()) {
            ASSERT_TRUE(platform::WriteFileAtomic(base + ".expect", output.data(), output.size()));
            continue;
        }
        EXPECT_EQ(output, Read(base + ".expect")) << e.name;
    }
}

}  // namespace

namespace {

// data/levels/PUZZLES.txt is gk level list of the shipped set (GK_REGENERATE_GOLDEN=1 rewrites it).
TEST_F(LevelCommand, ThePuzzleListIsTheShippedSetsList) {
    ASSERT_EQ(Run({"level", "list", kLevels, "--parts", GK_PARTS_VOLUME}), 0) << errors;
    const std::string golden = testenv::SourcePath("data/levels/PUZZLES.txt");
    if (testenv::RegenerateGolden()) {
        ASSERT_TRUE(platform::WriteFileAtomic(golden, output.data(), output.size()));
    }
    EXPECT_EQ(output, Read(golden)) << golden << " differs: GK_REGENERATE_GOLDEN=1 rewrites it";
}

}  // namespace
