/*
 * Checks the platform file layer that lets Windows-style paths, with backslashes and any letter
 * case, find files on a case-sensitive file system. It also covers wildcard listing, atomic
 * writes, folder creation and the per-user folders taken from environment variables. A lookup of a
 * case variant reads the folder's listing, and FolderListingScope keeps such readings while it
 * lives. The tests share the process's current directory and environment, so KeepCurrentDirectory
 * puts the directory back, and the environment tests end by setting back the variables that later
 * expected paths rely on.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>

#include "platform/Files.h"
#include "platform/FolderListingScope.h"
#include "tests/support/TestEnv.h"

namespace {

// Restores the process's current directory after a test that changes it.
struct KeepCurrentDirectory {
    // Taken when the guard is constructed, before the test moves. The destructor also runs when an
    // ASSERT returns early, so a failing test cannot leave later tests in the wrong folder.
    std::string saved = platform::CurrentDirectory();
    ~KeepCurrentDirectory() { platform::SetCurrentDirectory(saved); }
};

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// on disk before the next line looks for it.
void Touch(const std::string& path, const std::string& text = "x") {
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::string& path) {
    std::vector<uint8_t> bytes;
    // A read failure gives a text no test expects, so a failed lookup shows as a mismatch rather
    // than as an empty string.
    if (!platform::ReadWholeFile(path, bytes)) return "<missing>";
    return std::string(bytes.begin(), bytes.end());
}

TEST(Files, OpensMixedCaseNameWithBackslashes) {
    std::string dir = testenv::MakeTempDir("case");
    platform::MakeDirectories(dir + "/Data");
    Touch(dir + "/Data/INTRO.GKA", "intro");
    KeepCurrentDirectory keep;
    ASSERT_TRUE(platform::SetCurrentDirectory(dir));
    // Only Data/INTRO.GKA exists, so this relative name must be resolved against the current
    // folder, with backslashes taken as separators and each component matched regardless of case.
    std::FILE* f = platform::OpenFile("data\\intro.gka", "rb");
    ASSERT_NE(f, nullptr);
    // Zeroed and larger than the five bytes read, so the buffer stays terminated for EXPECT_STREQ.
    char buffer[8] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, f), 5u);
    EXPECT_STREQ(buffer, "intro");
    std::fclose(f);
    EXPECT_TRUE(platform::FileExists("DATA/Intro.gka"));
    EXPECT_EQ(platform::ResolvePath(dir + "\\data\\intro.gka"), dir + "/Data/INTRO.GKA");
    // Spelled as it exists, a path comes back with its separators folded and nothing else changed.
    EXPECT_EQ(platform::ResolvePath(dir + "//Data\\INTRO.GKA"), dir + "/Data/INTRO.GKA");
    // The spelling exists as given, so the dot components are kept rather than folded away.
    EXPECT_EQ(platform::ResolvePath("Data/../Data/./INTRO.GKA"), "Data/../Data/./INTRO.GKA");
    // Each named component is replaced by its spelling on disk while the dot-dot entry stays in
    // place, so resolution walks through it instead of collapsing the path first.
    EXPECT_EQ(platform::ResolvePath("data/../DATA/intro.gka"), "Data/../Data/INTRO.GKA");
}

TEST(Files, ExactNameWinsOverCaseVariant) {
    std::string dir = testenv::MakeTempDir("exact");
    // Byte order puts Kog.pal before kog.pal, since K (0x4B) sorts below k (0x6B), which is why
    // KOG.PAL below reads the upper text.
    Touch(dir + "/Kog.pal", "upper");
    Touch(dir + "/kog.pal", "lower");
    EXPECT_EQ(ReadText(dir + "/kog.pal"), "lower");
    EXPECT_EQ(ReadText(dir + "/Kog.pal"), "upper");
    // Neither spelling matches exactly: the smallest variant is taken, whatever readdir says.
    EXPECT_EQ(ReadText(dir + "/KOG.PAL"), "upper");
}

// Inside a listing scope a folder is read once: case variants are found from that reading, so a
// file made meanwhile is found only by its exact spelling, and once the scope ends, by any.
TEST(Files, AListingScopeReadsEachFolderOnce) {
    std::string dir = testenv::MakeTempDir("scope");
    Touch(dir + "/Level00.LEV", "first");
    {
        // The first case-variant lookup in this scope reads the folder, and the file touched
        // afterwards is missing from that reading.
        platform::FolderListingScope scope;
        EXPECT_EQ(ReadText(dir + "/level00.lev"), "first");
        Touch(dir + "/Level01.LEV", "second");
        {
            platform::FolderListingScope inner;
            EXPECT_FALSE(platform::FileExists(dir + "/level01.lev")) << "the folder was read before";
        }
        EXPECT_FALSE(platform::FileExists(dir + "/level01.lev"))
            << "an inner scope keeps the outer's reading";
        EXPECT_EQ(ReadText(dir + "/Level01.LEV"), "second") << "the exact spelling needs no reading";
    }
    // With no scope open, the lookup reads the folder again and now sees Level01.LEV.
    EXPECT_EQ(ReadText(dir + "/level01.lev"), "second");
}

TEST(Files, CreateReusesExistingCaseVariant) {
    std::string dir = testenv::MakeTempDir("create");
    platform::MakeDirectories(dir + "/Saves");
    Touch(dir + "/Saves/Player.sav", "old");
    // Writing through a case variant opens the existing Player.sav, and the one-entry listing
    // below shows that no second file was made.
    std::FILE* f = platform::OpenFile(dir + "\\saves\\PLAYER.SAV", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fclose(f);
    EXPECT_EQ(ReadText(dir + "/Saves/Player.sav"), "new");
    EXPECT_EQ(platform::ListDirectory(dir + "/Saves/*").size(), 1u);
    // A missing tail is created as spelled, below the existing variant.
    EXPECT_EQ(platform::ResolveForCreate(dir + "/SAVES/New/x.txt"), dir + "/Saves/New/x.txt");
}

TEST(Files, DeleteResolvesCaseAndRefusesDirectories) {
    std::string dir = testenv::MakeTempDir("delete");
    Touch(dir + "/Level.LEV");
    // The case variant finds Level.LEV. Afterwards the same name finds nothing and the delete
    // reports failure, as it does for a folder and for an empty path.
    EXPECT_TRUE(platform::DeleteFile(dir + "/level.lev"));
    EXPECT_FALSE(platform::FileExists(dir + "/Level.LEV"));
    EXPECT_FALSE(platform::DeleteFile(dir + "/level.lev"));
    EXPECT_FALSE(platform::DeleteFile(dir));
    EXPECT_FALSE(platform::DeleteFile(""));
}

TEST(Files, DirectoryDoesNotOpenAsFile) {
    std::string dir = testenv::MakeTempDir("dir");
    // Every file query treats a folder as no file: no stream, FileExists false and -1 for its
    // size, while DirectoryExists still sees it.
    EXPECT_EQ(platform::OpenFile(dir, "rb"), nullptr);
    EXPECT_FALSE(platform::FileExists(dir));
    EXPECT_TRUE(platform::DirectoryExists(dir));
    EXPECT_EQ(platform::FileSize(dir), -1);
}

TEST(Files, AbsolutePathFoldsLexically) {
    KeepCurrentDirectory keep;
    // With the current folder at the root, relative inputs gain a leading slash. None of these
    // paths exist, so the folding works on the text alone.
    ASSERT_TRUE(platform::SetCurrentDirectory("/"));
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"/a/b/../c", "/a/c"}, {"a\\b\\.\\c", "/a/b/c"},           {"/../..", "/"},
        {"//x//y/", "/x/y"},   {"/opt/x.y/data", "/opt/x.y/data"},
    };
    // Dot-dot at the root stays at the root, repeated and trailing slashes are dropped, and a dot
    // inside a name is not treated as a component.
    for (const Case& c : cases) EXPECT_EQ(platform::AbsolutePath(c.in), c.out) << c.in;
}

TEST(Files, WildcardsFollowWindowsRules) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README", true},
        {"*.*", "a.b.c", true},
        {"*", "x", true},
        {"*.gkv", "SYSTEM.GKV", true},
        {"*.gkv", "system.gkv.bak", false},
        {"intro.*", "intro", true},
        {"*.", "noext", true},
        {"*.", "a.txt", false},
        {"?og.pal", "Kog.PAL", true},
        {"?og.pal", "og.pal", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"", "x", false},
    };
    // Letters match regardless of case. *.* also matches a name with no dot, and a pattern ending
    // in a dot matches only names without one. ? takes exactly one character, the extension must
    // end the name, and an empty pattern matches nothing.
    for (const Case& c : cases)
        EXPECT_EQ(platform::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(Files, ListingMatchesWildcardsSortedIgnoringCase) {
    std::string dir = testenv::MakeTempDir("list");
    Touch(dir + "/b.lev", "12");
    Touch(dir + "/A.LEV", "1");
    Touch(dir + "/c.txt");
    platform::MakeDirectories(dir + "/Sub.lev");
    // A backslash before the pattern is accepted. The sort ignores case, so A.LEV precedes b.lev,
    // and the folder Sub.lev is listed with isDirectory set because only its name is matched.
    auto entries = platform::ListDirectory(dir + "\\*.lev");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "A.LEV");
    EXPECT_EQ(entries[0].size, 1);
    EXPECT_EQ(entries[1].name, "b.lev");
    EXPECT_EQ(entries[2].name, "Sub.lev");
    EXPECT_TRUE(entries[2].isDirectory);
    // Three files plus the folder make four, and a missing folder yields an empty list rather than
    // an error.
    EXPECT_EQ(platform::ListDirectory(dir + "/*.*").size(), 4u);
    EXPECT_TRUE(platform::ListDirectory(dir + "/missing/*.*").empty());
}

TEST(Files, AtomicWriteReplacesWholeFile) {
    std::string dir = testenv::MakeTempDir("atomic");
    std::string path = dir + "/Settings.ini";
    ASSERT_TRUE(platform::WriteFileAtomic(path, "first", 5));
    // Written under another case, the second call replaces the same file rather than making
    // SETTINGS.INI beside it.
    ASSERT_TRUE(platform::WriteFileAtomic(dir + "/SETTINGS.INI", "second", 6));
    EXPECT_EQ(ReadText(path), "second");
    EXPECT_EQ(platform::ListDirectory(dir + "/*").size(), 1u);  // no temporary file left behind
    // The parent folder is not created, so the write fails.
    EXPECT_FALSE(platform::WriteFileAtomic(dir + "/missing/x.ini", "x", 1));
}

TEST(Files, MakeDirectoriesCreatesParents) {
    std::string dir = testenv::MakeTempDir("mkdir");
    // Separators may be mixed. A second call on folders that already exist still succeeds, but a
    // file standing in the path makes the call fail.
    EXPECT_TRUE(platform::MakeDirectories(dir + "/a\\b/c"));
    EXPECT_TRUE(platform::DirectoryExists(dir + "/A/B/C"));
    EXPECT_TRUE(platform::MakeDirectories(dir + "/a/b/c"));
    Touch(dir + "/file");
    EXPECT_FALSE(platform::MakeDirectories(dir + "/file/x"));
}

TEST(Files, PlacesFollowEnvironment) {
    std::string home = testenv::Home();
    // These values come from the test environment. Further down, a relative XDG_CONFIG_HOME is
    // ignored, falling back to .config under the home folder.
    EXPECT_EQ(platform::ConfigDirectory(), home + "/config/fanglerators");
    EXPECT_EQ(platform::DataDirectory(), home + "/data/fanglerators");
    EXPECT_EQ(platform::RuntimeDirectory(), home + "/runtime");
    EXPECT_FALSE(platform::ExecutablePath().empty());
    // Without FANGLERATORS_HOME the program folder is the executable's folder; when the variable
    // is set, it is used as given.
    EXPECT_EQ(platform::ProgramDirectory(), platform::ExecutableDirectory());
    setenv("FANGLERATORS_HOME", (home + "/data").c_str(), 1);
    EXPECT_EQ(platform::ProgramDirectory(), home + "/data");
    unsetenv("FANGLERATORS_HOME");
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(platform::ConfigDirectory(), home + "/.config/fanglerators");
    // Set back to the value the first expectations assumed, for the tests that follow.
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
}

TEST(Files, TempFolderIsPrivateAndFilesExclusive) {
    std::string dir = platform::TempDirectory();
    EXPECT_EQ(dir, testenv::Home() + "/runtime/fanglerators");
    struct stat st;
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    // Only the owner may read, write or enter the folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::string a, b;
    std::FILE* fa = platform::CreateTempFile("Gearkit.cbd", a);
    std::FILE* fb = platform::CreateTempFile("Gearkit.cbd", b);
    ASSERT_NE(fa, nullptr);
    ASSERT_NE(fb, nullptr);
    // The same requested name gives two distinct files, each named with that name followed by a
    // dash and a suffix.
    EXPECT_NE(a, b);
    // rfind starting at position 0 checks only for a prefix.
    EXPECT_EQ(a.rfind(dir + "/Gearkit.cbd-", 0), 0u);
    std::fclose(fa);
    std::fclose(fb);
    platform::DeleteFile(a);
    platform::DeleteFile(b);

    // Without a runtime folder, a per-user folder under TMPDIR; someone's link there is refused.
    std::string runtime = platform::RuntimeDirectory();
    unsetenv("XDG_RUNTIME_DIR");
    std::string tmp = testenv::MakeTempDir("tmpdir");
    setenv("TMPDIR", tmp.c_str(), 1);
    std::string own = platform::TempDirectory();
    // The fallback folder is named with the effective user id.
    EXPECT_EQ(own, tmp + "/fanglerators-" + std::to_string(geteuid()));
    platform::MakeDirectories(tmp + "/elsewhere");
    // The folder just made is removed so the symlink can take its name.
    rmdir(own.c_str());
    ASSERT_EQ(symlink((tmp + "/elsewhere").c_str(), own.c_str()), 0);
    EXPECT_EQ(platform::TempDirectory(), "");
    // Restores the variables changed above, with TMPDIR set to the tmp folder under the test home.
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("TMPDIR", (testenv::Home() + "/tmp").c_str(), 1);
}

}  // namespace
