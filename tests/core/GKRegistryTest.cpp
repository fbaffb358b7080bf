/*
 * Tests a registry that keeps its keys in an INI-style file. It covers key paths below the
 * program's key, case-insensitive lookup, named roots, a store path with an extension that becomes
 * its own INI file, null keys and values, the list of value names, and exact round trips of values
 * and names that INI syntax gives meaning to. The fixture deletes the registry file before and
 * after each test, and Stored reads that file through the INI loader to show where a value was
 * written.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GKConfig.h"
#include "core/GKIni.h"
#include "core/GKMemory.h"
#include "core/GKRegistry.h"
#include "platform/Files.h"
#include "tests/support/TestEnv.h"

namespace {

class RegistryTest : public testing::Test {
protected:
    void SetUp() override { platform::DeleteFile(GKRegistryFilePath()); }
    void TearDown() override { platform::DeleteFile(GKRegistryFilePath()); }

    // The value as the registry file holds it.
    static std::optional<std::string> Stored(const char* keyPath, const char* value) {
        GKIniDocument document;
        // Gives nullopt when the file cannot be loaded; otherwise it returns whatever the document
        // holds for that section and value name.
        if (!GKIniLoad(GKRegistryFilePath(), document)) return std::nullopt;
        return document.Get(keyPath, value);
    }
};

TEST_F(RegistryTest, KeyPathsBelowTheProgramKey) {
    // The part of the value name before its last backslash is appended to the section as a subkey.
    // On lookup, letter case and leading backslashes are ignored.
    ASSERT_EQ(GKAppRegistry.SetString("Options", "Sub\\Name", "value"), 1);
    EXPECT_EQ(Stored("HKEY_CURRENT_USER\\Software\\Brimwick\\Fanglerators\\Options\\Sub", "Name"), "value");
    EXPECT_STREQ(GKAppRegistry.GetString("options", "sub\\NAME", nullptr), "value");
    EXPECT_STREQ(GKAppRegistry.GetString("\\Options", "\\Sub\\Name", nullptr), "value");
    // A later call without a section does not keep the earlier call's section.
    EXPECT_STREQ(GKAppRegistry.GetString(nullptr, "Sub\\Name", "none"), "none");
}

TEST_F(RegistryTest, RootNames) {
    struct Case {
        const char* path;
        const char* keyPath;  // where ("S", "V") is stored
    };
    // A path that begins with a root name known to the registry, in any letter case, is stored
    // under that root. Any other path goes below the program's default key, even when it contains
    // a backslash.
    const Case cases[] = {
        {"HKEY_LOCAL_MACHINE\\Software\\Example", "HKEY_LOCAL_MACHINE\\Software\\Example\\S"},
        {"hkey_users\\x", "HKEY_USERS\\x\\S"},
        {"Other", "HKEY_CURRENT_USER\\Software\\Brimwick\\Other\\S"},
        {"NOT_A_ROOT\\Key", "HKEY_CURRENT_USER\\Software\\Brimwick\\NOT_A_ROOT\\Key\\S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GKRegistry registry(c.path);
        ASSERT_EQ(registry.SetInt("S", "V", 42), 1);
        EXPECT_EQ(Stored(c.keyPath, "V"), "42");
        EXPECT_EQ(registry.GetInt("S", "V", 0), 42);
    }
}

TEST_F(RegistryTest, PathWithExtensionIsAnIniStore) {
    std::string file = testenv::MakeTempDir("registry") + "/store.ini";
    // A path with an extension is treated as a file: values go to that INI file under the section
    // as given, and the shared registry file is never created.
    GKRegistry registry(file.c_str());
    EXPECT_EQ(registry.StorePath(), file);
    ASSERT_EQ(registry.SetString("S", "K", "V"), 1);
    EXPECT_STREQ(GKGetProfileString("S", "K", nullptr, file.c_str()), "V");
    EXPECT_FALSE(platform::FileExists(GKRegistryFilePath()));
}

TEST_F(RegistryTest, NullKeyAndNullSection) {
    // A null section together with a null value name is refused. A null section alone stores the
    // value directly under the program key, and a null value is stored as an empty string.
    EXPECT_EQ(GKAppRegistry.SetString(nullptr, nullptr, "x"), 0);
    ASSERT_EQ(GKAppRegistry.SetString("InstallPath", nullptr, "/opt/kog"), 1);
    EXPECT_STREQ(GKAppRegistry.GetString(nullptr, "InstallPath", nullptr), "/opt/kog");
    ASSERT_EQ(GKAppRegistry.SetString(nullptr, "CDPath", nullptr), 1);
    EXPECT_STREQ(GKAppRegistry.GetString(nullptr, "CDPath", "unset"), "");

    // A null section and a null name ask for the list of value names. The result is a buffer of
    // NUL-terminated names with one more NUL at the end; the caller frees it with GKFree. A key
    // that does not exist gives null.
    char* names = const_cast<char*>(GKAppRegistry.GetString(nullptr, nullptr, nullptr));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(std::string(names, 20), std::string("InstallPath\0CDPath\0\0", 20));
    GKFree(names);
    EXPECT_EQ(GKAppRegistry.GetString("NoSuchKey", nullptr, nullptr), nullptr);
}

TEST_F(RegistryTest, ValuesKeepLineBreaksAndBackslashes) {
    const char* value = "C:\\Games\\Kog\r\nsecond line\\";
    ASSERT_EQ(GKAppRegistry.SetString("S", "K", value), 1);
    EXPECT_STREQ(GKAppRegistry.GetString("S", "K", nullptr), value);
}

// Any value and any value name read back exactly, and the names list gives the names as set.
TEST_F(RegistryTest, ValuesAndNamesReadBackExactly) {
    struct Case {
        const char* name;
        const char* value;
    };
    // Blanks at the edges, quotes, '=', '[' and ';' all have meaning in INI syntax or get trimmed,
    // and each must come back unchanged in a value or a name.
    const Case cases[] = {
        {"Blanks", "  two around  "},  {"Tab", "\tlead"},
        {"Quoted", "\"quoted\""},      {"Single", "'single'"},
        {"LoneQuote", "\""},           {"Empty", ""},
        {"a=b", "equals in the name"}, {"=", "a name of one '='"},
        {" edge blanks ", "v"},        {"[bracket", "v"},
        {";semicolon", "v"},           {"x=y=z", "=value="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(GKAppRegistry.SetString("Exact", c.name, c.value), 1);
    }
    // Names are expected in the order they were set, each ended by a NUL, with one extra NUL at
    // the end of the list.
    std::string expectedNames;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(GKAppRegistry.GetString("Exact", c.name, "missing"), c.value);
        expectedNames.append(c.name).push_back('\0');
    }
    expectedNames.push_back('\0');
    char* names = const_cast<char*>(GKAppRegistry.GetString("Exact", nullptr, nullptr));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(std::string(names, expectedNames.size()), expectedNames);
    GKFree(names);
}

}  // namespace
