/*
 * Tests the path helpers: splitting a path into file name, directory and extension, finding a
 * drive's directory, building an absolute path from a base and a name, and making one path
 * relative to another. The split test checks that the returned name and extension point into the
 * caller's string. The full-path tests create real directories under a temporary root, because
 * whether a dotted base is a file or a directory depends on what exists on disk. The last test
 * feeds each helper's result back in as its next input.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/GKPath.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// The process's working directory as a string; a null, empty or '.' base is expected to resolve
// against it.
std::string Cwd() { return fs::current_path().string(); }

TEST(GKPath, FileNameDirectoryAndExtension) {
    struct Case {
        const char* path;
        const char* name;
        const char* directory;
        const char* extension;
    };
    // If the last component has no '.', the whole path is treated as a directory, so the name and
    // extension are empty. Otherwise the name starts after the last '/' or '\\', or after ':' when
    // there is no separator, and the extension starts at the last '.' of the name: File.Tar.Gz
    // gives .Gz, and .config is both name and extension.
    const Case cases[] = {
        {"C:\\dir\\sub", "", "C:\\dir\\sub", ""},  // no '.': a directory
        {"name.ext", "name.ext", "", ".ext"},
        {"C:file.txt", "file.txt", "C:", ".txt"},
        {"a\\b.txt", "b.txt", "a\\", ".txt"},
        {"a/b.txt", "b.txt", "a/", ".txt"},
        {"data\\INTRO.GKA", "INTRO.GKA", "data\\", ".GKA"},
        {"Data/Sub\\File.Tar.Gz", "File.Tar.Gz", "Data/Sub\\", ".Gz"},
        {"/home/u/.local/share", "", "/home/u/.local/share", ""},  // only the last component counts
        {"/opt/x.y/sub", "", "/opt/x.y/sub", ""},
        {"/opt/x.y", "x.y", "/opt/", ".y"},
        {"/home/u/.config", ".config", "/home/u/", ".config"},
        {"/a:b/c.d", "c.d", "/a:b/", ".d"},  // ':' only counts without a separator
        {"a:b", "", "a:b", ""},
        {"dir/", "", "dir/", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const char* name = GKPathFileName(c.path);
        EXPECT_STREQ(name, c.name);
        EXPECT_GE(name, c.path);  // a pointer into the path
        EXPECT_STREQ(GKPathDirectory(c.path), c.directory);
        // The extension is searched for within the name, so its address can never come before the
        // name's address.
        const char* extension = GKPathExtension(c.path);
        EXPECT_STREQ(extension, c.extension);
        EXPECT_GE(extension, name);
    }
    // Null input gives null for the name and the extension, but the directory call still returns
    // an empty string.
    EXPECT_EQ(GKPathFileName(nullptr), nullptr);
    EXPECT_EQ(GKPathExtension(nullptr), nullptr);
    EXPECT_STREQ(GKPathDirectory(nullptr), "");
}

TEST(GKPath, DriveDirectoryIsTheCurrentDirectoryForDriveZeroOnly) {
    std::string dir;
    // Only drive 0 is resolved, to the working directory, and returns 1; every letter or number
    // tried below returns 0 and leaves the output string untouched.
    EXPECT_EQ(GKGetDriveDirectory(0, &dir), 1);
    EXPECT_EQ(dir, Cwd());
    for (int drive : {int{'C'}, int{'c'}, int{'A'}, 1, 3, 26}) {
        std::string other = "unchanged";
        EXPECT_EQ(GKGetDriveDirectory(drive, &other), 0) << drive;
        EXPECT_EQ(other, "unchanged");
    }
    // A null output pointer is refused even for drive 0.
    EXPECT_EQ(GKGetDriveDirectory(0, nullptr), 0);
}

class GKPathFull : public testing::Test {
protected:
    // Each test gets a fresh root, so directories created by one test are not seen by the next.
    void SetUp() override { root = testenv::MakeTempDir("paths"); }
    std::string root;
};

TEST_F(GKPathFull, MakeFullPath) {
    // This directory has to exist, because a base such as game-0.1 counts as a directory only when
    // the file system has one by that name.
    fs::create_directories(root + "/game-0.1/Data");
    struct Case {
        std::string base;
        const char* name;
        std::string expect;
    };
    // Backslashes in the base or the name become '/', '.' and '..' are folded, and a base that
    // names a file adds only its directory. A null name gives the base directory with a trailing
    // '/'.
    const Case cases[] = {
        {root, "x.gka", root + "/x.gka"},
        {root + "/", "Data\\INTRO.GKA", root + "/Data/INTRO.GKA"},
        {root + "\\Data/Sub\\", "..\\x.lev", root + "/Data/x.lev"},
        {root + "/level.kog", "x.lev", root + "/x.lev"},          // a dotted base names a file
        {root + "/game-0.1", "a.txt", root + "/game-0.1/a.txt"},  // unless it is a directory
        {root + "/game-0.1/Data", nullptr, root + "/game-0.1/Data/"},
        {root, "\\abs\\..\\y.txt", "/y.txt"},  // a rooted name stands alone
        {root, "/etc/x", "/etc/x"},
        {root + "/./a/../b", "c", root + "/b/c"},
    };
    for (const Case& c : cases) EXPECT_EQ(GKMakeFullPath(c.base.c_str(), c.name), c.expect) << c.base;

    EXPECT_EQ(GKMakeFullPath(nullptr, "rel\\x.y"), Cwd() + "/rel/x.y");
    EXPECT_EQ(GKMakeFullPath("", "x.y"), Cwd() + "/x.y");
    EXPECT_EQ(GKMakeFullPath(".", "x.y"), Cwd() + "/x.y");
    EXPECT_EQ(GKMakeFullPath(nullptr, nullptr), Cwd() + "/");
}

TEST_F(GKPathFull, LongPathsAreNotCut) {
    std::string base = root;
    // Segments of 9 to 11 characters, 200 of them, add about 2090 bytes, so any cut at a fixed
    // length would make the check below fail.
    for (int i = 0; i < 200; ++i) base += "/segment" + std::to_string(i);
    std::string full = GKMakeFullPath(base.c_str(), "file.name");
    EXPECT_EQ(full, base + "/file.name");
    EXPECT_GT(full.size(), 2000u);
    std::string relative = GKMakeRelativePath(root.c_str(), full.c_str());
    // The relative form is the full path with the root and the '/' after it removed.
    EXPECT_EQ(relative, full.substr(root.size() + 1));
}

TEST_F(GKPathFull, MakeRelativePath) {
    struct Case {
        std::string base;
        std::string target;
        std::string expect;
    };
    // The common prefix is matched by whole components and ignores case, so data does not match
    // dat.x; each base component left over becomes '..', giving three for /a/b/c/ to /x. When only
    // the root is shared, the target comes back unchanged.
    const Case cases[] = {
        {root + "/game/data/", root + "/game/levels/x.lev", "../levels/x.lev"},
        {root + "/game/", root + "/game/x.lev", "x.lev"},
        {root + "\\game\\data\\", root + "\\game\\levels\\x.lev", "../levels/x.lev"},
        {root + "/GAME/Data", root + "/game/levels/x.lev", "../levels/x.lev"},  // case ignored
        {root + "/game/data/screen.gki", root + "/game/data/font.gkf", "font.gkf"},
        {root + "/game/data/", root + "/game/dat.x", "../dat.x"},
        {root + "/game/data/", root + "/game/data/sub/f.gkb", "sub/f.gkb"},
        {root + "/a/b/c/", root + "/x", "../../../x"},
        {"/", "/usr/share/x.y", "/usr/share/x.y"},  // nothing shared below the root
    };
    for (const Case& c : cases)
        EXPECT_EQ(GKMakeRelativePath(c.base.c_str(), c.target.c_str()), c.expect)
            << c.base << " -> " << c.target;
    // A null target gives null, while a null base stands for the working directory.
    EXPECT_EQ(GKMakeRelativePath(root.c_str(), nullptr), nullptr);
    EXPECT_EQ(GKMakeRelativePath(nullptr, (Cwd() + "/sub/x.y").c_str()), std::string("sub/x.y"));
}

TEST_F(GKPathFull, APreviousResultCanBeTheNextInput) {
    // Each helper must accept a string it returned itself as its next argument.
    EXPECT_STREQ(GKPathDirectory(GKPathDirectory("a/b/c.txt")), "a/b/");
    EXPECT_EQ(GKMakeFullPath(GKMakeFullPath(root.c_str(), "sub"), "x.y"), root + "/sub/x.y");
    std::string target = root + "/a/b.c";
    EXPECT_STREQ(GKMakeRelativePath(GKMakeFullPath(root.c_str(), "a"), target.c_str()), "b.c");
}

}  // namespace
