// The shipped launcher data meets every lookup the launcher makes: its texts, its interface's
// buttons and looks, its 8-bit art and palette, and the readme beside the program.
#include <string>
#include <vector>

#include "core/GKFileSource.h"
#include "core/GKText.h"
#include "graphics/GKAnim.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKPalette.h"
#include "tests/game/GameTestFixture.h"
#include "ui/GKHotspot.h"
#include "ui/GKIButton.h"
#include "ui/GKInterface.h"

using namespace platform;

namespace {
const char* const kAutoPlayVolume = testenv::BuildFile("app/AutoPlay.gkv");
const char* const kShippedReadme = testenv::BuildFile("app/Readme.txt");
}  // namespace

using AutorunDataTest = GameTest;

TEST_F(AutorunDataTest, TheTextsAreThereWithTheirPrefixes) {
    ASSERT_TRUE(GKAddSource(kAutoPlayVolume, 0));
    ASSERT_NE(GKText::Load(32000, "AutoPlay.gkt", 0), nullptr);
    ASSERT_GE(GKText::Count(32000), 38);
    for (int n = 0; n < 38; ++n) {
        SCOPED_TRACE(n);
        const std::string text = GKText::GetString(32000 + uint32_t(n));
        ASSERT_GE(text.size(), 4u) << "a three-character prefix and a text";
        EXPECT_EQ(text.substr(0, 3), (n < 10 ? "0" : "") + std::to_string(n) + " ");
    }
    auto text = [](int n) { return std::string(GKText::GetString(32000 + uint32_t(n)) + 3); };
    // The one conversion the link box fills, and no other.
    const std::string missing = text(32);
    EXPECT_EQ(missing.find("%s"), missing.rfind('%'));
    EXPECT_NE(missing.find("%s"), std::string::npos);
    EXPECT_EQ(text(36), "HKEY_CURRENT_USER\\Software\\Brimwick");
    EXPECT_EQ(text(37), "fanglerators");
    // Links 0 and 1 are documents of the help folder, shipped beside the program.
    for (int k : {0, 1}) {
        const std::string page =
            std::string(testenv::BuildFile("app/")) + text(23 + k) + "/" + text(7 + 4 * k);
        EXPECT_TRUE(FileExists(page)) << page;
    }
    // Links 2 and 3 are programs that are not shipped.
    for (int k : {2, 3})
        EXPECT_FALSE(
            FileExists(std::string(testenv::BuildFile("app/")) + text(23 + k) + "/" + text(7 + 4 * k)));
}

TEST_F(AutorunDataTest, TheInterfaceHasEveryButtonAndLook) {
    ASSERT_TRUE(GKAddSource(kAutoPlayVolume, 0));
    GKInterface ui;
    ASSERT_NE(ui.Load("AutoPlay.gki", GKIF_ATORIGIN), 0u);
    EXPECT_EQ(ui.bounds.w, 480);
    EXPECT_EQ(ui.bounds.h, 360);
    for (uint32_t id = 32000; id <= 32011; ++id) {
        SCOPED_TRACE(id);
        GKIButton* b = GKFindButton(id);
        ASSERT_NE(b, nullptr);
        const bool secondPage = id >= 32007;
        EXPECT_EQ((b->Flags() & (GKHS_HIDDEN | GKHS_DISABLED)) != 0, secondPage)
            << "the second page starts hidden";
        if (id != 32000 && id != 32002) {
            EXPECT_EQ(b->frameCount, 3u) << "normal, highlighted and pressed";
        }
    }
    // Install's three looks are followed by uninstall's.
    GKIButton* install = GKFindButton(32006);
    GKAnim* anim = GKGetButtonAnim(32006);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->GetSequenceAtFrame(int32_t(install->firstFrame + 3)),
              anim->GetSequenceAtFrame(int32_t(install->firstFrame)) + 1);
    EXPECT_EQ(anim->GetSequenceLength(anim->GetSequenceAtFrame(int32_t(install->firstFrame + 3))), 3);
    ui.Unload();

    // The art is 8-bit for the palette, whose index 0 is the outside of the window's shape.
    GKBitmapTable* art = GKBitmapTable::Load("AutoPlay.gkb", 0);
    ASSERT_NE(art, nullptr);
    GKBitmap* background = art->GetBitmap(0);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->bytesPerPixel, 1);
    art->Remove();
    GKPalette palette;
    ASSERT_TRUE(palette.Load("AutoPlay.pal"));
    EXPECT_EQ(palette.entries[0].red + palette.entries[0].green + palette.entries[0].blue, 0);
}

TEST_F(AutorunDataTest, TheReadmeTellsHowToPlayLaunchInstallAndRemove) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(kShippedReadme, bytes));
    const std::string readme(bytes.begin(), bytes.end());
    for (const char* part : {"Playing", "The launcher", "Installing", "Removing", "fanglerators -a"})
        EXPECT_NE(readme.find(part), std::string::npos) << part;
}
