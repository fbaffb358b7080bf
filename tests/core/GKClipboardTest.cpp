/*
 * Tests GKClipboard, which opens a clipboard format like a file: written bytes reach the system
 * clipboard on Close, and a read sees what is there. The text format matches in any letter case. A
 * private format such as PARTS is written as chunks, with PrintText giving the plain text placed
 * beside it. No file may remain in the temporary directory.
 */
#include <gtest/gtest.h>

#include "core/GKClipboard.h"
#include "platform/Clipboard.h"
#include "platform/Files.h"
#include "platform/headless/TestBackend.h"
#include "tests/core/CoreTestFixture.h"

namespace {

using GKClipboardTest = CoreTest;

TEST_F(GKClipboardTest, CopiedTextReachesTheClipboard) {
    GKClipboard board;
    ASSERT_TRUE(board.Open("TEXT", "wb"));
    board.Write("sel", 3);
    // The NUL written after "sel" ends the text, so the clipboard holds just "sel".
    board.Write("", 1);
    EXPECT_EQ(board.Close(), 0);
    std::string text;
    ASSERT_TRUE(platform::ClipboardGetText(text));
    EXPECT_EQ(text, "sel");
}

TEST_F(GKClipboardTest, PastedTextReadsWithItsNul) {
    platform::ClipboardSetText("pasted");
    for (const char* format : {"TEXT", "Text", "text"}) {
        GKClipboard board;
        ASSERT_TRUE(board.Open(format, "rb")) << format;
        // Size and ReadString count the NUL: "pasted" is 6 characters and reports 7.
        EXPECT_EQ(board.Size(), 7);
        char buffer[16];
        EXPECT_EQ(board.ReadString(buffer, sizeof buffer), 7);
        EXPECT_STREQ(buffer, "pasted");
        EXPECT_EQ(board.Close(), 0);
    }
}

TEST_F(GKClipboardTest, NothingToReadFails) {
    GKClipboard board;
    // This test puts nothing on the clipboard, so TEXT and PARTS reads fail, as does a null mode,
    // and Close without an Open gives -1.
    EXPECT_FALSE(board.Open("TEXT", "rb"));
    EXPECT_FALSE(board.Open("PARTS", "rb"));
    EXPECT_FALSE(board.Open("TEXT", nullptr));
    EXPECT_EQ(board.Close(), -1);
}

TEST_F(GKClipboardTest, PrivateFormatAndCompanionText) {
    {
        GKClipboard board;
        ASSERT_TRUE(board.Open("PARTS", "wb"));
        board.BeginChunk("PRT:");
        board.Write("\x01\x02", 2);
        board.EndChunk();
        board.PrintText("%d parts", 2);
        EXPECT_EQ(board.Close(), 0);
    }
    std::string text;
    ASSERT_TRUE(platform::ClipboardGetText(text));
    EXPECT_EQ(text, "2 parts");
    GKClipboard board;
    ASSERT_TRUE(board.Open("PARTS", "rb"));
    ASSERT_TRUE(board.FindChunk("PRT:", 0));
    char bytes[2];
    ASSERT_EQ(board.Read(bytes, 2), 2u);
    EXPECT_EQ(bytes[1], 2);
}

TEST_F(GKClipboardTest, LeavesNoFileBehind) {
    platform::ClipboardSetText("x");
    {
        GKClipboard reader;
        ASSERT_TRUE(reader.Open("TEXT", "rb"));
        GKClipboard writer;
        ASSERT_TRUE(writer.Open("TEXT", "wb"));
        // Both a reader and a writer are open here, and the check relies on the temporary
        // directory holding nothing else.
        EXPECT_TRUE(platform::ListDirectory(platform::TempDirectory() + "/*").empty())
            << "the files have no names while open";
    }
    EXPECT_TRUE(platform::ListDirectory(platform::TempDirectory() + "/*").empty());
}

}  // namespace
