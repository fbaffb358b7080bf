/*
 * Drives GKFile and the file-source search. Sources are volumes (.gkv files holding named
 * members), folders and memory files, each registered with a priority and removable by priority
 * through GKRemoveSources. Opening for reading walks the sources from the highest priority,
 * matching names without regard to case or directory part. A member opened from a volume reads,
 * seeks and sizes as though it were a file of its own. The tests build volumes byte by byte with
 * the filetest helpers, then edit single fields to see which damage is refused when a volume is
 * added and which is contained when a member is read.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/GKError.h"
#include "core/GKFile.h"
#include "core/GKFileBytes.h"
#include "core/GKFileSource.h"
#include "core/GKPath.h"
#include "core/GKVolume.h"
#include "platform/Files.h"
#include "tests/core/CoreTestFixture.h"
#include "tests/core/GKFileTestUtil.h"
#include "tests/support/TestEnv.h"

using filetest::Bytes;
using filetest::MakeVolume;
using filetest::WriteText;

namespace {

class GKFileTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        dir = testenv::MakeTempDir("gkfile");
    }

    // Reads the whole of a name through GKFile, or "<none>" when it does not open.
    static std::string ReadAll(const char* name) {
        GKFile file;
        if (!file.Open(name, "rb")) return "<none>";
        // The buffer is sized from Size() and then cut to what Read returned, so a short read
        // shows up as a shorter string rather than as trailing NULs.
        std::string text(static_cast<size_t>(file.Size()), '\0');
        text.resize(file.Read(text.data(), text.size()));
        return text;
    }

    std::string dir;
};

// A volume of "a.txt" ("abcdef") then "b.txt" ("xyz"), and where each member's record starts.
struct TwoMemberVolume {
    std::vector<uint8_t> bytes = filetest::VolumeBytes({{"a.txt", Bytes("abcdef")}, {"b.txt", Bytes("xyz")}});
    // The entry table follows the header with 8 bytes per member, a hash at +0 and the data offset
    // at +4, as the edits below use them, so with two members A's record starts 16 bytes past the
    // header.
    size_t recordA = kVolumeHeaderSize + 16;
    // Each record is a 24-byte name field, then a 4-byte size at +24, then the data, so B's record
    // starts 24 + 4 + 6 = 34 bytes after A's, the 6 being "abcdef".
    size_t recordB = recordA + 24 + 4 + 6;
};

TEST_F(GKFileTest, VolumeMembersReadBackByteForByte) {
    std::vector<uint8_t> binary(3000);
    // i * 7 wraps modulo 256 through the cast, so the member holds every byte value and is larger
    // than any small buffer.
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<uint8_t>(i * 7);
    std::vector<GKVolumeMember> members = {
        {"intro.gka", Bytes("intro data")}, {"ProgrammableParts.gkt", binary}, {"empty.txt", {}}};
    for (int16_t version : {int16_t(1000), int16_t(2000)}) {
        // Each version starts from an empty source list, so the volume built for the other version
        // cannot answer.
        GKResetFileSources();
        members[1].name = version == 1000 ? "Prog.gkt" : "ProgrammableParts.gkt";
        std::string path = MakeVolume(dir + "/v" + std::to_string(version) + ".gkv", members, version);
        ASSERT_TRUE(GKAddSource(path.c_str(), 0));
        for (const GKVolumeMember& member : members) {
            GKFile file;
            ASSERT_TRUE(file.Open(member.name.c_str(), "rb")) << member.name;
            EXPECT_EQ(file.Size(), static_cast<int64_t>(member.data.size()));
            // Asking for 10 bytes more than the member holds shows that a read stops at the
            // member's end.
            std::vector<uint8_t> got(member.data.size() + 10);
            got.resize(file.Read(got.data(), got.size()));
            EXPECT_EQ(got, member.data) << member.name;
            EXPECT_TRUE(file.IsEOF());
        }
        // Lookup ignores case and the directory part of the name.
        EXPECT_EQ(ReadAll("DATA\\INTRO.GKA"), "intro data");
        EXPECT_EQ(ReadAll("levels/Intro.gka"), "intro data");
    }
}

TEST_F(GKFileTest, LooseFileFoundWhateverItsCase) {
    platform::MakeDirectories(dir + "/Data");
    WriteText(dir + "/Data/INTRO.GKA", "loose intro");
    std::string saved = platform::CurrentDirectory();
    // No source is registered here, so the name is resolved against the current folder with each
    // part matched without regard to case: data\intro.gka reaches Data/INTRO.GKA.
    ASSERT_TRUE(platform::SetCurrentDirectory(dir));
    EXPECT_EQ(ReadAll("data\\intro.gka"), "loose intro");
    EXPECT_TRUE(GKFileExists("data\\intro.gka", true));
    // The current folder is put back so later tests see the one they started with.
    platform::SetCurrentDirectory(saved);
}

TEST_F(GKFileTest, FindFileGivesMemberDataOffset) {
    struct Case {
        int16_t version;
        int64_t dataAfterEntry;
    } cases[] = {{1000, 17}, {2000, 28}};
    for (const Case& c : cases) {
        GKResetFileSources();
        std::string path = MakeVolume(dir + "/find.gkv", {{"a.wav", Bytes("12345")}}, c.version);
        ASSERT_TRUE(GKAddSource(path.c_str(), 0));
        std::string found;
        int64_t offset = -1, size = -1;
        ASSERT_TRUE(GKFindFile("a.wav", found, offset, size));
        EXPECT_EQ(found, path);
        EXPECT_EQ(offset, kVolumeHeaderSize + 8 + c.dataAfterEntry);
        EXPECT_EQ(size, 5);
    }
    WriteText(dir + "/loose.txt", "abc");
    std::string found;
    int64_t offset = -1, size = -1;
    // A loose file is found whatever the case of the name asked for; it reports the name as it is
    // on disk, offset 0 and its whole size.
    ASSERT_TRUE(GKFindFile((dir + "/LOOSE.TXT").c_str(), found, offset, size));
    EXPECT_EQ(found, dir + "/loose.txt");
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(size, 3);
    EXPECT_FALSE(GKFindFile("nowhere.txt", found, offset, size));
}

// Each case registers sources in order and says which one a name is read from.
TEST_F(GKFileTest, SearchPathPriorities) {
    struct Source {
        const char* folder;
        uint32_t priority;
    };
    struct Case {
        const char* what;
        std::vector<Source> sources;
        const char* name;
        const char* expect;
    } cases[] = {
        {"higher priority first", {{"low", 0}, {"high", 10}}, "same.txt", "high"},
        {"higher priority first, added first", {{"high", 10}, {"low", 0}}, "same.txt", "high"},
        {"equal priority: the later one first", {{"low", 5}, {"high", 5}}, "same.txt", "high"},
        {"re-added with another priority moves", {{"low", 0}, {"high", 5}, {"low", 9}}, "same.txt", "low"},
        {"re-added with the same priority stays", {{"low", 5}, {"high", 5}, {"low", 5}}, "same.txt", "high"},
        {"only one holds it", {{"low", 0}, {"high", 10}}, "only-low.txt", "low"},
        {"directory part dropped", {{"high", 0}}, "some\\deep/dir\\same.txt", "high"},
        {"no extension: never found in a directory", {{"high", 0}}, "noext", "<none>"},
        {"unknown name", {{"low", 0}}, "missing.txt", "<none>"},
    };
    // Both folders hold same.txt and noext with the folder's own name as content, so the text read
    // back tells which source answered.
    for (const char* folder : {"low", "high"}) {
        platform::MakeDirectories(dir + "/" + folder);
        WriteText(dir + "/" + folder + "/same.txt", folder);
        WriteText(dir + "/" + folder + "/noext", folder);
    }
    WriteText(dir + "/low/only-low.txt", "low");
    // The cases are independent: sources are reset and added again in the listed order for each
    // case, while the folders and files stay. Re-adding low with priority 9 moves it ahead, while
    // re-adding it with 5 keeps its old place.
    for (const Case& c : cases) {
        GKResetFileSources();
        for (const Source& s : c.sources)
            ASSERT_TRUE(GKAddSource((dir + "/" + s.folder).c_str(), s.priority));
        EXPECT_EQ(ReadAll(c.name), c.expect) << c.what;
    }
}

TEST_F(GKFileTest, VolumesAndDirectoriesMixInPriorityOrder) {
    platform::MakeDirectories(dir + "/Data");
    WriteText(dir + "/Data/text.gkt", "from folder");
    std::string volume = MakeVolume(dir + "/System.gkv", {{"text.gkt", Bytes("from volume")}});
    ASSERT_TRUE(GKAddSource(volume.c_str(), 0));
    // The folder is added as data while the disk holds Data; its higher priority puts it ahead of
    // the volume.
    ASSERT_TRUE(GKAddSource((dir + "/data").c_str(), 10));
    EXPECT_EQ(ReadAll("text.gkt"), "from folder");
    // GKRemoveSources drops every source of that priority and returns how many went, so a second
    // call finds none.
    EXPECT_EQ(GKRemoveSources(10), 1);
    EXPECT_EQ(ReadAll("text.gkt"), "from volume");
    EXPECT_EQ(GKRemoveSources(10), 0);
}

TEST_F(GKFileTest, VolumeBarMemberSyntax) {
    std::string volume = MakeVolume(dir + "/Screen.gkv", {{"panel.gki", Bytes("panel")}});
    WriteText(dir + "/loose.gki", "loose");
    struct Case {
        std::string name;
        const char* expect;
    } cases[] = {
        {volume + "|panel.gki", "panel"},
        {volume + "|PANEL.GKI", "panel"},
        {dir + "\\SCREEN.GKV|sub\\panel.gki", "panel"},
        {volume + "|missing.gki", "<none>"},
        {dir + "/other.gkv|panel.gki", "<none>"},
        {dir + "|loose.gki", "loose"},  // a folder named before the bar gives the plain file
        {"|panel.gki", "<none>"},
    };
    // Each open through path|member must leave the source list as it was: a volume named only in
    // the path serves that open alone.
    for (const Case& c : cases) {
        EXPECT_EQ(ReadAll(c.name.c_str()), c.expect) << c.name;
        EXPECT_TRUE(GKSourceList().empty()) << "an unregistered volume is not left behind: " << c.name;
    }
    // A registered volume is used as it is and stays registered.
    ASSERT_TRUE(GKAddSource(volume.c_str(), 1));
    EXPECT_EQ(ReadAll((volume + "|panel.gki").c_str()), "panel");
    ASSERT_EQ(GKSourceList().size(), 1u);
    // Opening through the bar syntax neither adds a second copy of a registered volume nor changes
    // its priority.
    EXPECT_EQ(GKSourceList()[0]->priority, 1u);
    GKFile file;
    // OpenVolumeMember refuses write modes and refuses a name with no bar.
    EXPECT_FALSE(file.OpenVolumeMember((volume + "|panel.gki").c_str(), "wb"));
    EXPECT_FALSE(file.OpenVolumeMember(volume.c_str(), "rb"));
}

// A refused volume is reported: GKLastError and a message naming the file and the byte.
TEST_F(GKFileTest, VolumeHeadersThatAreRefused) {
    std::vector<uint8_t> good = filetest::VolumeBytes({{"a.txt", Bytes("a")}});
    // Each case edits one field of a good one-member volume: the magic at 0 with its NUL at 8, the
    // 16-bit version at 9, the entry count at 11, or byte 14. refusedAt is the byte the refusal
    // message must name.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> edit;
        bool accepted;
        int64_t refusedAt;
    } cases[] = {
        {"as written", [](auto&) {}, true, 0},
        {"magic in lower case", [](auto& b) { std::memcpy(b.data(), "gkvolume", 8); }, true, 0},
        {"version 1999", [](auto& b) { GKPutU16(b.data() + 9, 1999); }, true, 0},
        {"version 2001", [](auto& b) { GKPutU16(b.data() + 9, 2001); }, false, 9},
        {"wrong magic", [](auto& b) { b[0] = 'X'; }, false, 0},
        {"no NUL after the magic", [](auto& b) { b[8] = 'X'; }, false, 8},
        {"no entries", [](auto& b) { GKPutU16(b.data() + 11, 0); }, false, 11},
        {"more entries than the file holds", [](auto& b) { GKPutU16(b.data() + 11, 60000); }, false, 41},
        {"key position 24", [](auto& b) { b[14] = 24; }, false, 14},
        {"cut inside the header", [](auto& b) { b.resize(20); }, false, 0},
        {"empty file", [](auto& b) { b.clear(); }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GKResetFileSources();
        std::vector<uint8_t> bytes = good;
        c.edit(bytes);
        std::string path = dir + "/case.gkv";
        filetest::WriteBytes(path, bytes);
        // GKLastError is cleared first so that a stale value cannot satisfy the GKErrBadFormat
        // check.
        GKLastError = GKErrNone;
        EXPECT_EQ(GKAddSource(path.c_str(), 0), c.accepted);
        EXPECT_EQ(GKSourceList().size(), c.accepted ? 1u : 0u);
        if (c.accepted) {
            // An accepted volume leaves no refusal text behind.
            EXPECT_EQ(GKLastSourceRefusal(), "");
            continue;
        }
        EXPECT_EQ(GKLastError, GKErrBadFormat);
        const std::string refusal = GKLastSourceRefusal();
        EXPECT_NE(refusal.find(path), std::string::npos) << refusal;
        EXPECT_NE(refusal.find("at byte " + std::to_string(c.refusedAt) + ":"), std::string::npos) << refusal;
    }
    GKLastError = GKErrNone;
    // A file that does not exist is refused with GKErrNotFound rather than GKErrBadFormat, and the
    // message still names it; empty and null names are refused as well.
    EXPECT_FALSE(GKAddSource((dir + "/absent.gkv").c_str(), 0));
    EXPECT_EQ(GKLastError, GKErrNotFound);
    EXPECT_NE(GKLastSourceRefusal().find("absent.gkv"), std::string::npos);
    EXPECT_FALSE(GKAddSource("", 0));
    EXPECT_FALSE(GKAddSource(nullptr, 0));
}

// A memory file reads, seeks and sizes as a file of its own; replacing its bytes leaves a file
// opened before with what it had; write modes never reach it.
TEST_F(GKFileTest, MemoryFilesReadAsFiles) {
    // The last argument is the priority, which GKRemoveSources(7) uses at the end to drop both
    // memory files.
    ASSERT_TRUE(GKAddMemoryFile("mem/a.gkb", "hello", 5, 7));
    GKFile first("MEM/A.GKB", "rb");
    ASSERT_TRUE(first.IsOpen());
    EXPECT_EQ(first.Size(), 5);
    // Adding the same name again replaces the bytes for later opens only; first still reads the
    // five bytes it opened with.
    ASSERT_TRUE(GKAddMemoryFile("mem/a.gkb", "other bytes", 11, 7));
    char text[16] = {};
    EXPECT_EQ(first.Read(text, sizeof text), 5u);
    EXPECT_STREQ(text, "hello");
    EXPECT_TRUE(first.IsEOF());
    EXPECT_EQ(ReadAll("mem/a.gkb"), "other bytes");
    GKFile second("mem/a.gkb", "rb");
    // Seek(-5, 2) on the 11 bytes of "other bytes" lands at 6, where "byt" begins.
    EXPECT_EQ(second.Seek(-5, 2), 6);
    EXPECT_EQ(second.Read(text, 3), 3u);
    EXPECT_EQ(std::string(text, 3), "byt");
    // A memory file counts as existing only when the second argument is false; with true, only
    // files on disk count, here and in ExistsLocateAndDelete.
    EXPECT_TRUE(GKFileExists("mem/a.gkb", false));
    EXPECT_FALSE(GKFileExists("mem/a.gkb", true));
    GKFile writer;
    EXPECT_FALSE(writer.Open("mem/a.gkb", "wb"));
    // A null pointer with size 0 gives an empty file that still opens.
    ASSERT_TRUE(GKAddMemoryFile("mem/empty", nullptr, 0, 7));
    GKFile empty("mem/empty", "rb");
    ASSERT_TRUE(empty.IsOpen());
    EXPECT_EQ(empty.Size(), 0);
    EXPECT_EQ(empty.Read(text, 4), 0u);
    EXPECT_EQ(GKSourceList().size(), 2u);
    EXPECT_EQ(GKRemoveSources(7), 2);
    EXPECT_FALSE(GKFile().Open("mem/a.gkb", "rb"));
    // An empty name is refused.
    EXPECT_FALSE(GKAddMemoryFile("", "x", 1, 0));
}

// A folder is a directory source whatever its name: the disk decides, as it does for
// GKMakeFullPath; a dotted name that is no folder is taken for a volume.
TEST_F(GKFileTest, DottedFoldersAreDirectorySources) {
    for (const char* folder : {"my.dir/data", "fanglerators-0.1", "plain.gkv"}) {
        SCOPED_TRACE(folder);
        GKResetFileSources();
        const std::string path = dir + "/" + folder;
        platform::MakeDirectories(path);
        WriteText(path + "/x.txt", folder);
        // Whether a dotted name is a folder or a volume is decided by what is on disk, so even
        // plain.gkv is added as a folder here.
        ASSERT_TRUE(GKAddSource(path.c_str(), 0));
        EXPECT_EQ(ReadAll("x.txt"), folder);
        EXPECT_EQ(std::string(GKMakeFullPath(path.c_str(), "x.txt")), path + "/x.txt");
    }
    GKResetFileSources();
    // A dotted name with nothing on disk is tried as a volume and refused.
    EXPECT_FALSE(GKAddSource((dir + "/fanglerators-0.2").c_str(), 0)) << "neither folder nor volume";
}

// A volume whose records disagree with the file: every open fails or stays inside the file.
TEST_F(GKFileTest, HostileMemberRecordsStayInsideTheFile) {
    const TwoMemberVolume volume;
    const size_t recordA = volume.recordA, recordB = volume.recordB;
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> edit;
        std::string readA;
        std::string readB;
    } cases[] = {
        {"as written", [](auto&) {}, "abcdef", "xyz"},
        {"size beyond the file", [&](auto& b) { GKPutU32(b.data() + recordB + 24, 0xFFFFFFF0u); }, "abcdef",
         "xyz"},
        {"size over the next member", [&](auto& b) { GKPutU32(b.data() + recordA + 24, 8); }, "abcdefb.",
         "xyz"},
        {"offset past the end", [&](auto& b) { GKPutU32(b.data() + kVolumeHeaderSize + 12, 0xFFFFFF00u); },
         "abcdef", "<none>"},
        {"record cut by the end", [&](auto& b) { b.resize(recordB + 10); }, "abcdef", "<none>"},
        {"name field disagrees", [&](auto& b) { b[recordA] = 'Z'; }, "<none>", "xyz"},
        {"name field without NUL", [&](auto& b) { std::memset(b.data() + recordB, 'b', 24); }, "abcdef",
         "<none>"},
    };
    // With A's size set to 8, the read runs past "abcdef" into B's record and takes its first two
    // name bytes "b.": sizes are held to the file, not to the next member. B's huge size likewise
    // gives just the three bytes left in the file.
    for (const Case& c : cases) {
        GKResetFileSources();
        std::vector<uint8_t> edited = volume.bytes;
        c.edit(edited);
        std::string path = dir + "/hostile.gkv";
        filetest::WriteBytes(path, edited);
        ASSERT_TRUE(GKAddSource(path.c_str(), 0)) << c.what;
        EXPECT_EQ(ReadAll("a.txt"), c.readA) << c.what;
        EXPECT_EQ(ReadAll("b.txt"), c.readB) << c.what;
    }
}

// A volume is checked whole: what a short copy or a bad table lost is found before anything
// is read from it, at the byte at fault.
TEST_F(GKFileTest, TheWholeVolumeCheckFindsMembersLostOrCutShort) {
    const TwoMemberVolume volume;
    const size_t recordB = volume.recordB;
    // reason and offset are what GKCheckVolumeWhole must report. For example, B's size field at
    // recordB + 24 is at fault both when B claims 4 bytes and when the last byte is cut off, since
    // either way the file holds fewer bytes than the record says.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> edit;
        const char* reason;  // null: whole
        int64_t offset;
    } cases[] = {
        {"as written", [](auto&) {}, nullptr, 0},
        {"size beyond the file", [&](auto& b) { GKPutU32(b.data() + recordB + 24, 4); },
         "a member is cut short", int64_t(recordB + 24)},
        {"the last byte cut", [](auto& b) { b.pop_back(); }, "a member is cut short", int64_t(recordB + 24)},
        {"cut in half", [](auto& b) { b.resize(b.size() / 2); }, "a member lies past the end of the file",
         kVolumeHeaderSize + 4},
        {"offset past the end", [&](auto& b) { GKPutU32(b.data() + kVolumeHeaderSize + 12, 0xFFFFFF00u); },
         "a member lies past the end of the file", kVolumeHeaderSize + 12},
        {"offset into the table", [&](auto& b) { GKPutU32(b.data() + kVolumeHeaderSize + 4, 20); },
         "a member lies inside the entry table", kVolumeHeaderSize + 4},
        {"no volume", [](auto& b) { b.assign(50, 0); }, "not a data volume", 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> edited = volume.bytes;
        c.edit(edited);
        std::string path = dir + "/whole.gkv";
        filetest::WriteBytes(path, edited);
        std::FILE* stream = std::fopen(path.c_str(), "rb");
        ASSERT_NE(stream, nullptr);
        GKVolumeRefusal why;
        // The check returns true only for the untouched volume; why is examined only when it
        // fails.
        EXPECT_EQ(GKCheckVolumeWhole(stream, &why), c.reason == nullptr) << c.what;
        std::fclose(stream);
        if (!c.reason) continue;
        EXPECT_STREQ(why.reason, c.reason) << c.what;
        EXPECT_EQ(why.offset, c.offset) << c.what;
    }
}

TEST_F(GKFileTest, SeekAndReadAreClampedToTheMember) {
    std::string volume = MakeVolume(
        dir + "/clamp.gkv", {{"first.bin", Bytes("0123456789abcdefghij")}, {"second.bin", Bytes("SECOND")}});
    ASSERT_TRUE(GKAddSource(volume.c_str(), 0));
    GKFile file("first.bin", "rb");
    ASSERT_TRUE(file.IsOpen());
    // The cases run in order on one open file, so a relative seek starts where the previous case
    // left off: {10, 1} starts at 15 and is held at 20, and {-100, 1} starts at 3 and stops at 0.
    // Origins 0, 1 and 2 count from the start, the current position and the end, and every result
    // stays within 0..20, the member's size.
    struct Case {
        int64_t offset;
        int origin;
        int64_t position;
    } cases[] = {
        {0, 2, 20},    {-5, 2, 15},        {10, 1, 20},       {3, 0, 3},  {-100, 1, 0},
        {1000, 0, 20}, {INT64_MAX, 1, 20}, {INT64_MIN, 0, 0}, {5, 2, 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(file.Seek(c.offset, c.origin), c.position) << c.offset << " " << c.origin;
        EXPECT_EQ(file.Tell(), c.position);
    }
    char buffer[100];
    file.Seek(-10, 2);
    EXPECT_EQ(file.Read(buffer, 100), 10u);
    EXPECT_EQ(std::string(buffer, 10), "abcdefghij");
    EXPECT_TRUE(file.IsEOF());
    EXPECT_EQ(file.Read(buffer, 100), 0u);  // never into the next member
    // Seeking back clears the end-of-file state.
    file.Seek(0, 0);
    EXPECT_FALSE(file.IsEOF());
}

TEST_F(GKFileTest, EmptyMemberReadsNothing) {
    // The empty member is followed by another, so a read that ignored the member's end would find
    // bytes; zero.bin must still give none.
    std::string volume = MakeVolume(dir + "/zero.gkv", {{"zero.bin", {}}, {"after.bin", Bytes("after")}});
    ASSERT_TRUE(GKAddSource(volume.c_str(), 0));
    GKFile file("zero.bin", "rb");
    ASSERT_TRUE(file.IsOpen());
    char buffer[16];
    EXPECT_EQ(file.Size(), 0);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    EXPECT_TRUE(file.IsEOF());
}

// A hash collision inside a volume hides the member there; the search goes on to the next source.
TEST_F(GKFileTest, HashCollisionSkipsToTheNextSource) {
    std::vector<uint8_t> bytes =
        filetest::VolumeBytes({{"one.txt", Bytes("one")}, {"two.txt", Bytes("two")}});
    uint32_t hashOne = GKGetU32(bytes.data() + kVolumeHeaderSize);
    // The second table entry is given the first entry's hash, so two.txt's own hash is in no
    // entry. one.txt still resolves inside the volume, while two.txt falls through to the
    // lower-priority folder.
    GKPutU32(bytes.data() + kVolumeHeaderSize + 8, hashOne);
    filetest::WriteBytes(dir + "/clash.gkv", bytes);
    platform::MakeDirectories(dir + "/folder");
    WriteText(dir + "/folder/one.txt", "folder one");
    WriteText(dir + "/folder/two.txt", "folder two");
    ASSERT_TRUE(GKAddSource((dir + "/folder").c_str(), 0));
    ASSERT_TRUE(GKAddSource((dir + "/clash.gkv").c_str(), 5));
    EXPECT_EQ(ReadAll("one.txt"), "one");
    EXPECT_EQ(ReadAll("two.txt"), "folder two");
    // With the volume alone, two.txt is found nowhere, and GKFileExists agrees with the open.
    GKResetFileSources();
    ASSERT_TRUE(GKAddSource((dir + "/clash.gkv").c_str(), 5));
    EXPECT_EQ(ReadAll("two.txt"), "<none>");
    EXPECT_FALSE(GKFileExists("two.txt", false));
    EXPECT_TRUE(GKFileExists("one.txt", false));
}

TEST_F(GKFileTest, WriteModesNeverSearch) {
    platform::MakeDirectories(dir + "/src");
    WriteText(dir + "/src/w.txt", "source");
    ASSERT_TRUE(GKAddSource((dir + "/src").c_str(), 0));
    GKFile file;
    // Write and append modes use only the path as given: no source is searched and missing folders
    // are not made, so both of these fail.
    EXPECT_FALSE(file.Open((dir + "/no/such/dir/w.txt").c_str(), "wb"));
    EXPECT_FALSE(file.Open("no-such-dir/w.txt", "ab"));
    // A read mode does search, and finds w.txt in the src source.
    EXPECT_TRUE(file.Open("w.txt", "rb"));
    EXPECT_FALSE(file.Open("w.txt", "rb")) << "already open";
    EXPECT_EQ(file.Close(), 0);
    // Close returns 0 for an open file and -1 once it is already closed.
    EXPECT_EQ(file.Close(), -1);
    EXPECT_FALSE(file.Open("", "rb"));
    EXPECT_FALSE(file.Open(nullptr, "rb"));
}

namespace hooktest {
// calls records each hook call as "path mode"; remountFolder is the folder that Remount adds back
// at priority 10.
std::vector<std::string> calls;
std::string remountFolder;
void Record(const char* path, const char* mode) {
    calls.push_back(std::string(path ? path : "") + " " + (mode ? mode : ""));
}
// Removes and adds the data folder again from inside an open, as a data-disc check does.
void Remount(const char* path, const char* mode) {
    Record(path, mode);
    GKRemoveSources(10);
    GKAddSource(remountFolder.c_str(), 10);
}
}  // namespace hooktest

TEST_F(GKFileTest, OpenHookSeesEveryAttempt) {
    platform::MakeDirectories(dir + "/data");
    WriteText(dir + "/data/h.txt", "h");
    std::string volume = MakeVolume(dir + "/hook.gkv", {{"v.txt", Bytes("v")}});
    hooktest::calls.clear();
    GKSetFileOpenHook(hooktest::Record);
    ASSERT_TRUE(GKAddSource(volume.c_str(), 0));
    ASSERT_TRUE(GKAddSource((dir + "/data").c_str(), 10));
    EXPECT_EQ(ReadAll("v.txt"), "v");
    // Adding the volume gives the first call and reading its member gives two: the name asked for,
    // then the volume opened for the member. Adding the folder and searching it give none.
    std::vector<std::string> expect = {volume + " rb", "v.txt rb", volume + " rb"};
    EXPECT_EQ(hooktest::calls, expect);
}

TEST_F(GKFileTest, HookMayRemountSourcesDuringAnOpen) {
    platform::MakeDirectories(dir + "/data");
    WriteText(dir + "/data/late.txt", "late");
    std::string volume = MakeVolume(dir + "/base.gkv", {{"base.txt", Bytes("base")}});
    hooktest::remountFolder = dir + "/data";
    ASSERT_TRUE(GKAddSource(hooktest::remountFolder.c_str(), 10));
    ASSERT_TRUE(GKAddSource(volume.c_str(), 0));
    GKSetFileOpenHook(hooktest::Remount);
    // Every hook call frees the folder source the walk is standing on and makes a new one.
    EXPECT_EQ(ReadAll("late.txt"), "late");
    EXPECT_EQ(ReadAll("base.txt"), "base");
    EXPECT_EQ(ReadAll("none.txt"), "<none>");
    // After three opens that each replace the folder, there are still exactly two sources, so the
    // remount never leaves a duplicate.
    EXPECT_EQ(GKSourceList().size(), 2u);
}

TEST_F(GKFileTest, StringsAndPrintf) {
    std::string path = dir + "/strings.bin";
    {
        GKFile out(path.c_str(), "wb");
        ASSERT_TRUE(out.IsOpen());
        // With max 0, WriteString writes the text and its NUL (a null text as a lone NUL, 1 byte);
        // otherwise it writes at most max bytes and no NUL, returning the count. The file ends up
        // as "\0hello\0trun42-x".
        EXPECT_EQ(out.WriteString(nullptr, 0), 1);
        EXPECT_EQ(out.WriteString("hello", 0), 6);
        EXPECT_EQ(out.WriteString("truncated", 4), 4);
        EXPECT_EQ(out.Printf("%d-%s", 42, "x"), 4);
    }
    GKFile in(path.c_str(), "rb");
    char buffer[16] = {};
    EXPECT_EQ(in.ReadString(buffer, 0), 1);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(in.ReadString(buffer, 0), 6);
    EXPECT_STREQ(buffer, "hello");
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(in.ReadString(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 3), "trz") << "a text cut by max has no NUL";
    // What remains after "tr" is "un42-x", hence 6.
    EXPECT_EQ(in.ReadString(nullptr, 0), 6) << "runs to the end of the data without a NUL";
    // A closed file answers every call with a neutral value rather than failing: 0 bytes, -1 for
    // positions, size 0 and end of file.
    GKFile closed;
    EXPECT_EQ(closed.Printf("x"), 0);
    EXPECT_EQ(closed.Read(buffer, 1), 0u);
    EXPECT_EQ(closed.Write("x", 1), 0u);
    EXPECT_EQ(closed.Tell(), -1);
    EXPECT_EQ(closed.Seek(0, 0), -1);
    EXPECT_EQ(closed.Size(), 0);
    EXPECT_TRUE(closed.IsEOF());
}

TEST_F(GKFileTest, ExistsLocateAndDelete) {
    platform::MakeDirectories(dir + "/Levels");
    WriteText(dir + "/Levels/One.lev", "1");
    std::string volume = MakeVolume(dir + "/x.gkv", {{"member.dat", Bytes("m")}});
    ASSERT_TRUE(GKAddSource(volume.c_str(), 0));
    // The folder is added as levels while the disk has Levels.
    ASSERT_TRUE(GKAddSource((dir + "/levels").c_str(), 0));
    EXPECT_TRUE(GKFileExists("member.dat", false));
    EXPECT_FALSE(GKFileExists("member.dat", true));
    EXPECT_TRUE(GKFileExists("one.lev", false));
    // With true only disk files count, and a wildcard pattern matches them without regard to case.
    EXPECT_TRUE(GKFileExists((dir + "/levels/*.LEV").c_str(), true));
    EXPECT_FALSE(GKFileExists((dir + "/levels/*.sav").c_str(), true));
    // GKLocateFile gives the path as it is on disk, in its real case, and looks only in folders.
    EXPECT_EQ(GKLocateFile("ONE.LEV"), dir + "/Levels/One.lev");
    EXPECT_EQ(GKLocateFile("member.dat"), "") << "volumes play no part";
    // GKAddSourceFile takes a volume path and fails for a file that does not exist.
    EXPECT_TRUE(GKAddSourceFile((dir + "/x.gkv").c_str(), 3));
    EXPECT_FALSE(GKAddSourceFile("absent.gkv", 3));
    // Deleting through a path that differs in case removes the file, so the search no longer finds
    // it; a null path is refused.
    EXPECT_TRUE(GKDeleteFile((dir + "/levels/one.lev").c_str()));
    EXPECT_FALSE(GKFileExists("one.lev", false));
    EXPECT_FALSE(GKDeleteFile(nullptr));
}

}  // namespace
