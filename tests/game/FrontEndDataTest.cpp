// The shipped data set holds what the front end's screens look up: each interface with its ids,
// classes, flags and sequences, the menu's mask with each button's value at its centre, the
// sign's tables, the sounds, texts and help pages.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/GKFileSource.h"
#include "core/GKText.h"
#include "game/GameText.h"
#include "game/PartInfoTable.h"
#include "game/ProgInterface.h"
#include "game/screens/MainMenu.h"
#include "graphics/GKAnim.h"
#include "graphics/GKBitmap.h"
#include "graphics/GKBitmapTable.h"
#include "platform/Files.h"
#include "tests/game/ShippedScreenFixture.h"
#include "ui/GKIButton.h"
#include "ui/GKIEditButton.h"
#include "ui/GKIPushButton.h"
#include "ui/GKIScrollBar.h"
#include "ui/GKIStringListBox.h"

namespace {

// Each test loads a screen through the fixture and reaches it through `loaded`; a test that checks
// several screens resets `loaded` before loading the next.
class FrontEndDataTest : public ShippedScreenTest {
protected:
    // The interface of a volume loaded as a screen loads it.
    ProgInterface* Load(const std::string& volume, const char* name) {
        // A failed mount is only recorded, naming the volume, and the screen is still asked for;
        // the caller's ASSERT_NE on the returned interface is what stops the test.
        EXPECT_TRUE(MountVolume(volume)) << volume;
        return LoadScreen(name);
    }
};

// A missing id is reported with its number, but null is still returned. Callers that only read one
// field use the result inline; those that keep the pointer assert it first.
GKIButton* Button(uint32_t id) {
    GKIButton* b = GKFindButton(id);
    EXPECT_NE(b, nullptr) << id;
    return b;
}

// Whether frame `frame` of the animation plays sound `id`.
bool FramePlays(GKAnim* anim, int32_t frame, uint16_t id) {
    // A frame with no record plays nothing.
    const GKAnimFrame* r = anim->FrameRecord(frame);
    if (!r) return false;
    // The frame's commands are a run of words. Each command is followed by its operands, and
    // GKAnimCommandWords gives the step to the next command; the walk stops at the first word not
    // above GKAnimEndData. For both sound commands, c[1] is the sound's id.
    for (const uint16_t* c = r->commands; *c > GKAnimEndData; c += GKAnimCommandWords(*c))
        if ((*c == GKAnimSound || *c == GKAnimSoundPriority) && c[1] == id) return true;
    return false;
}

// Button 33000 must have at least two frames, reach the animation's last frame, track, and chime
// sound 3400 on its first frame. 3400 is also among the sounds checked as shipped at the end.
TEST_F(FrontEndDataTest, TheShowcaseIsOneSequenceThatChimesAtItsStart) {
    ASSERT_NE(Load("Amuzoria.gkv", "Amuzoria.gki"), nullptr);
    GKIButton* show = Button(33000);
    ASSERT_NE(show, nullptr);
    EXPECT_GE(show->frameCount, 2u);
    // Frames count from 0, so a button whose run ends on the last frame has firstFrame +
    // frameCount equal to the animation's frame count. For example, 40 frames with firstFrame 30
    // needs frameCount 10.
    EXPECT_EQ(show->firstFrame + show->frameCount, uint32_t(show->OwnerAnim()->FrameCount()))
        << "ends on the last frame";
    EXPECT_TRUE(show->Flags() & GKHS_TRACK);
    EXPECT_TRUE(FramePlays(show->OwnerAnim(), int32_t(show->firstFrame), 3400));
}

// Button 35000 and the eight buttons 35001 to 35008 all animate. Each of the eight has a sequence,
// and only the last four start hidden.
TEST_F(FrontEndDataTest, TheIntroHasItsMachine) {
    ASSERT_NE(Load("Intro.gkv", "Intro.gki"), nullptr);
    GKAnim* anim = loaded->anim;
    ASSERT_NE(anim, nullptr);
    EXPECT_GE(Button(35000)->frameCount, 2u);
    for (uint32_t id = 35001; id <= 35008; ++id) {
        GKIButton* b = Button(id);
        ASSERT_NE(b, nullptr);
        EXPECT_GT(b->sequence, 0u) << id;
        EXPECT_GE(b->frameCount, 2u) << id;
        EXPECT_EQ(bool(b->Flags() & GKHS_HIDDEN), id >= 35005) << id;
    }
    // The ball and the piston run three sequences each, one after the other.
    for (uint32_t id : {35003u, 35004u}) {
        GKIButton* b = Button(id);
        // The frame just past the button's own run opens the next sequence; a result above 0 means
        // one was found there. For example, frames 10 to 19 lead to frame 20; if that sequence has
        // 8 frames, the third is looked up at frame 28.
        const int32_t second = anim->GetSequenceAtFrame(int32_t(b->firstFrame + b->frameCount));
        ASSERT_GT(second, 0) << id;
        const int32_t third =
            anim->GetSequenceAtFrame(anim->GetSequenceStart(second) + anim->GetSequenceLength(second));
        EXPECT_GT(third, 0) << id;
    }
}

// Ids 9000 to 9005 must all be present. The bar 9001, the stepping figure 9002 and the lamps 9004
// and 9005 have their own checks.
TEST_F(FrontEndDataTest, TheLoadingDialogHasItsBarFigureAndLamps) {
    ASSERT_NE(Load("LoadingParts.gkv", "LoadingParts.gki"), nullptr);
    for (uint32_t id = 9000; id <= 9005; ++id) EXPECT_NE(GKFindButton(id), nullptr) << id;
    EXPECT_GT(Button(9002)->frameCount, 1u);
    EXPECT_TRUE(Button(9002)->Flags() & GKHS_TRACK) << "the step is its message callback";
    EXPECT_EQ(Button(9001)->imageOffsetX, -Button(9001)->Bounds().w) << "the bar starts empty";
    // Both sides are either 0 or the hidden flag, so the two differing means exactly one lamp
    // starts hidden.
    EXPECT_NE(Button(9004)->Flags() & GKHS_HIDDEN, Button(9005)->Flags() & GKHS_HIDDEN)
        << "the lamps alternate";
}

// Beyond the buttons, the menu needs its three sign-in tables, and a one-byte mask the size of the
// screen whose value under each button's centre names that button.
TEST_F(FrontEndDataTest, TheMainMenuHasItsButtonsAndItsMaskNamesEachAtItsCentre) {
    ASSERT_NE(Load("MainMenu.gkv", "MainMenu.gki"), nullptr);
    EXPECT_GE(Button(10001)->frameCount, 19u);
    EXPECT_GE(Button(10002)->frameCount, 6u);
    EXPECT_GE(Button(10003)->frameCount, 2u);
    EXPECT_EQ(Button(10013)->frameCount, 6u);
    for (uint32_t id : {10001u, 10002u, 10003u, 10004u, 10013u, 10015u})
        EXPECT_TRUE(Button(id)->Flags() & GKHS_TRACK) << id << ": its callback runs every frame";
    // Sequences 15, 16 and 17 of the menu's animation must each run longer than one frame.
    for (uint32_t sequence : {15u, 16u, 17u})
        EXPECT_GT(loaded->anim->GetSequenceLength(int32_t(sequence)), 1) << sequence;
    for (const char* table : {"MainMenuSigninN.gkb", "MainMenuSigninR.gkb", "MainMenuSigninS.gkb"}) {
        GKBitmapTable* t = GKBitmapTable::Load(table, 0x181);
        ASSERT_NE(t, nullptr) << table;
        EXPECT_NE(t->GetBitmap(0), nullptr) << table;
        t->Remove();
    }
    // Every pixel of the mask holds one byte: 0 where no button lies, and v from 1 to 9 where
    // button kMenuButtons[v - 1] lies.
    GKBitmapTable* mask = GKBitmapTable::Load("MainMenuMask.gkb", 0x80);
    ASSERT_NE(mask, nullptr);
    GKBitmap* bm = mask->GetBitmap(0);
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->bytesPerPixel, 1);
    EXPECT_FALSE(GKBitmapIsRunEncoded(*bm)) << "stored raw";
    EXPECT_EQ(bm->width, 800);
    EXPECT_EQ(bm->height, 600);
    for (uint8_t value = 1; value <= 9; ++value) {
        const uint32_t id = kMenuButtons[value - 1];
        auto* push = dynamic_cast<GKIPushButton*>(GKFindButton(id));
        ASSERT_NE(push, nullptr) << id;
        const GKRect r = push->Bounds();
        // The centre is found with integer halving: a button at x 100 and 51 wide is probed at x
        // 125.
        const int32_t x = r.x + r.w / 2, y = r.y + r.h / 2;
        // The mask is read row by row with its stride, not its width. Row 300 of an 800-byte
        // stride at x 125 is byte 240125.
        EXPECT_EQ(bm->pixels[size_t(y) * size_t(bm->stride) + size_t(x)], value) << id << " at its centre";
    }
    // Pixel (0, 0) must hold 0, so a click in the corner picks no button.
    EXPECT_EQ(bm->pixels[0], 0) << "no button in the corner";
    mask->Remove();
}

// FanglerSelectTest relies on these ids. The list 16006 shows up to ten rows before the scroll
// parts 16012, 16013 and 16019 matter, and the category list 16008 stays hidden until the roll.
TEST_F(FrontEndDataTest, PuzzleSelectHasItsListsRollersAndMarks) {
    ASSERT_NE(Load("FanglerSelect.gkv", "FanglerSelect.gki"), nullptr);
    for (uint32_t id = 16000; id <= 16020; ++id) EXPECT_NE(GKFindButton(id), nullptr) << id;
    auto* list = dynamic_cast<GKIStringListBox*>(GKFindButton(16006));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->columns.count, 3);
    EXPECT_EQ(list->itemHeight, 29);
    // Integer division lets any height from 290 to 318 pass as ten rows.
    EXPECT_EQ(list->Bounds().h / 29, 10) << "ten rows show";
    EXPECT_NE(dynamic_cast<GKIStringListBox*>(GKFindButton(16008)), nullptr);
    for (uint32_t id : {16005u, 16007u})
        EXPECT_NE(dynamic_cast<GKIEditButton*>(GKFindButton(id)), nullptr) << id;
    auto* bar = dynamic_cast<GKIScrollBar*>(GKFindButton(16013));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->style & 16) << "the image 16019 stands in for an empty bar";
    EXPECT_TRUE(Button(16009)->Flags() & GKHS_TRACK) << "the roll is its message callback";
    EXPECT_GE(Button(16009)->frameCount, 2u);
    EXPECT_GE(Button(16012)->frameCount, 2u);
    for (uint32_t id : {16014u, 16015u}) EXPECT_GE(Button(id)->frameCount, 2u) << id;
    // The buttons 16004, 16007 and the category list 16008 must start hidden.
    for (uint32_t id : {16004u, 16007u, 16008u}) EXPECT_TRUE(Button(id)->Flags() & GKHS_HIDDEN) << id;
    for (uint32_t id : {16001u, 16002u, 16003u, 16010u, 16016u, 16017u, 16018u})
        EXPECT_NE(dynamic_cast<GKIPushButton*>(GKFindButton(id)), nullptr) << id;
    // The solved marks come from a separate animation of exactly two frames.
    GKAnim* icons = GKAnim::Load("FSIcons.gka", nullptr);
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(icons->FrameCount(), 2) << "0 not solved, 1 solved";
    icons->Remove();
}

// Four dialogs are checked one after another. `loaded` is reset after each, so the previous
// interface is gone before the next one loads.
TEST_F(FrontEndDataTest, TheSmallDialogsHaveTheirButtonsAndFields) {
    ASSERT_NE(Load("FangleratorSolved.gkv", "FangleratorSolved.gki"), nullptr);
    for (uint32_t id = 18001; id <= 18004; ++id)
        EXPECT_NE(dynamic_cast<GKIPushButton*>(GKFindButton(id)), nullptr) << id;
    // 17999 must be absent from the dialog's data.
    EXPECT_EQ(GKFindButton(17999), nullptr) << "the cheer's button is made in code";
    loaded.reset();

    ASSERT_NE(Load("FanglerTitle.gkv", "FanglerTitle.gki"), nullptr);
    EXPECT_NE(dynamic_cast<GKIPushButton*>(GKFindButton(34001)), nullptr);
    // Exactly ten frames are required.
    EXPECT_EQ(Button(34002)->frameCount, 10u) << "the mouth: F .. F + 9, F + 5 closed";
    EXPECT_TRUE(Button(34002)->Flags() & GKHS_TRACK);
    for (uint32_t id : {34003u, 34004u})
        EXPECT_NE(dynamic_cast<GKIEditButton*>(GKFindButton(id)), nullptr) << id;
    loaded.reset();

    ASSERT_NE(Load("Environment.gkv", "Environment.gki"), nullptr);
    EXPECT_TRUE(Button(21001)->Flags() & GKHS_DEFAULT);
    EXPECT_NE(dynamic_cast<GKIPushButton*>(GKFindButton(21002)), nullptr);
    for (uint32_t id : {21003u, 21004u}) {
        EXPECT_NE(dynamic_cast<GKIPushButton*>(GKFindButton(id)), nullptr) << id;
        EXPECT_GE(Button(id)->frameCount, 3u) << id << ": the third look is the inert one";
    }
    // Each slider's parts must tile its width. For a 200-wide slider with 16-wide arrows, the
    // groove runs from 16 to 184, 168 wide, so the knob must be under 42 wide and start at 16.
    for (uint32_t id : {21006u, 21008u}) {
        auto* slider = dynamic_cast<GKIScrollBar*>(GKFindButton(id));
        ASSERT_NE(slider, nullptr) << id;
        EXPECT_TRUE(slider->style & GKSS_HORIZONTAL) << id;
        // The arrows at the ends, the groove between them and a knob with room to move along it.
        const GKScrollPart* p = slider->parts;
        EXPECT_EQ(p[GKSP_DECREASE].offset, 0) << id;
        EXPECT_EQ(p[GKSP_INCREASE].offset + p[GKSP_INCREASE].size, slider->Bounds().w) << id;
        EXPECT_EQ(p[GKSP_TRACK].offset, p[GKSP_DECREASE].size) << id;
        EXPECT_EQ(p[GKSP_TRACK].offset + p[GKSP_TRACK].size, p[GKSP_INCREASE].offset) << id;
        EXPECT_EQ(p[GKSP_THUMB].offset, p[GKSP_TRACK].offset) << id;
        EXPECT_GT(p[GKSP_TRACK].size, 4 * p[GKSP_THUMB].size) << id;
    }
    EXPECT_NE(GKFindButton(21007), nullptr);
    loaded.reset();

    ASSERT_NE(Load("InfoPart.gkv", "InfoPart.gki"), nullptr);
    EXPECT_NE(dynamic_cast<GKIPushButton*>(GKFindButton(29001)), nullptr);
    EXPECT_TRUE(Button(29002)->Flags() & GKHS_TRACK) << "the picture steps in its message callback";
    for (uint32_t id : {29003u, 29005u})
        EXPECT_NE(dynamic_cast<GKIEditButton*>(GKFindButton(id)), nullptr) << id;
}

// Every part type with an animation has its picture for the information dialog, and every type
// with properties its name and description in "Info.gkt", the name between the first two tabs.
// Every type a player can place or see (it has an animation or properties) has its picture, a name
// and a description: the ropes and the ids sharing another's record included.
TEST_F(FrontEndDataTest, EveryPartTypeHasItsInformation) {
    // The parts volume is added before InfoParts.gkv is mounted and the part text is loaded under
    // kPartInfoTextBase; GetPartInfoFields reads that text.
    ASSERT_TRUE(GKAddSourceFile(GK_PARTS_VOLUME, 0));
    ASSERT_TRUE(MountVolume("InfoParts.gkv"));
    ASSERT_NE(GKText::Load(kPartInfoTextBase, kPartInfoTable, 0), nullptr);
    int described = 0;
    // Ids 0 to 280 make 281 types. A type is skipped only when it has neither a PART animation nor
    // a Part .par file, so the count of 280 allows exactly one skipped id.
    for (int type = 0; type <= 280; ++type) {
        const std::string t = std::to_string(type);
        const bool animated = GKFileExists(("PART" + t + ".gka").c_str(), false);
        if (animated) {
            // Every animated type needs its InfoPart picture, whether or not it has properties.
            EXPECT_TRUE(GKFileExists(("InfoPart" + t + ".gka").c_str(), false)) << type;
        }
        if (!animated && !GKFileExists(("Part" + t + ".par").c_str(), false)) continue;
        // A type counts only if its record is found and both its name and its description are
        // non-empty.
        const PartInfoFields fields = GetPartInfoFields(type);
        ASSERT_TRUE(fields.found) << type;
        EXPECT_NE(fields.name, "") << type;
        EXPECT_NE(fields.description, "") << type;
        ++described;
    }
    EXPECT_EQ(described, 280) << "every id but the rope end, drawn by its rope";
    // Types 10 and 76 have no .par file, so the loop above counts them only if they have an
    // animation.
    for (int type : {10, 76}) {
        EXPECT_FALSE(GKFileExists(("Part" + std::to_string(type) + ".par").c_str(), false))
            << type << " keeps its record's built-in values";
    }
    GKText::Unload(kPartInfoTextBase);
}

// Ids 15001 to 15018 must be present, all but 15014.
TEST_F(FrontEndDataTest, SignInAndTheTwoPlayerSetUpHaveTheirButtons) {
    ASSERT_NE(Load("SignIn.gkv", "SignIn.gki"), nullptr);
    for (uint32_t id = 15001; id <= 15018; ++id) {
        if (id != 15014) {
            EXPECT_NE(GKFindButton(id), nullptr) << id;
        }
    }
    for (uint32_t id : {15005u, 15006u, 15008u, 15009u, 15018u})
        EXPECT_NE(dynamic_cast<GKIEditButton*>(GKFindButton(id)), nullptr)
            << id << ": a text field, for the shadow";
    auto* name = dynamic_cast<GKIEditButton*>(GKFindButton(15007));
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->style & GKES_READONLY);
    // The name field must be editable and take at least 20 characters; the two-player name field
    // 31108 below takes exactly 10.
    EXPECT_GE(name->maxLength, 20);
    auto* list = dynamic_cast<GKIStringListBox*>(GKFindButton(15010));
    ASSERT_NE(list, nullptr);
    // Sorting is off, so rows keep the order in which they are added.
    EXPECT_FALSE(list->style & GKLS_SORTED) << "rows stand in the order they are added";
    EXPECT_EQ(list->Bounds().h / list->itemHeight, 10) << "ten rows show";
    auto* bar = dynamic_cast<GKIScrollBar*>(GKFindButton(15012));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->style & 16) << "the image 15016 stands in for an empty bar";
    EXPECT_TRUE(Button(15013)->Flags() & GKHS_DEFAULT);
    EXPECT_TRUE(Button(15004)->Flags() & GKHS_HIDDEN);
    loaded.reset();

    // This volume is added as a source file from the build folder, not mounted as a shipped
    // volume. Both of its interfaces load from it in turn, and each reset with a new interface
    // drops the one before.
    ASSERT_TRUE(GKAddSourceFile(testenv::BuildFile("app/SignIn2Play.gkv"), 0));
    loaded.reset(LoadProgInterface("SignIn2PlayGames.gki", 0, nullptr));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(Button(31001)->Flags() & GKHS_CANCEL);
    EXPECT_TRUE(Button(31004)->Flags() & GKHS_DEFAULT);
    for (uint32_t id : {31002u, 31003u})
        EXPECT_NE(dynamic_cast<GKIPushButton*>(GKFindButton(id)), nullptr) << id;
    EXPECT_NE(dynamic_cast<GKIEditButton*>(GKFindButton(31006)), nullptr);
    loaded.reset(LoadProgInterface("SignIn2Play.gki", 0, nullptr));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(Button(31101)->Flags() & GKHS_CANCEL);
    EXPECT_TRUE(Button(31105)->Flags() & GKHS_DEFAULT);
    for (uint32_t id : {31102u, 31103u})
        EXPECT_NE(dynamic_cast<GKIPushButton*>(GKFindButton(id)), nullptr) << id;
    for (uint32_t id : {31104u, 31106u})
        EXPECT_NE(dynamic_cast<GKIEditButton*>(GKFindButton(id)), nullptr) << id;
    auto* playerName = dynamic_cast<GKIEditButton*>(GKFindButton(31108));
    ASSERT_NE(playerName, nullptr);
    EXPECT_EQ(playerName->maxLength, 10);
}

// The screen and its three pages, each page's buttons inside the page area, and the sounds the
// sound page offers ("NNNNname" rows, each a shipped sound).
TEST_F(FrontEndDataTest, PreferencesHasItsPagesAndTheirButtons) {
    ASSERT_NE(Load("Preferences.gkv", "Preferences.gki"), nullptr);
    EXPECT_TRUE(Button(11001)->Flags() & GKHS_CANCEL);
    EXPECT_TRUE(Button(11005)->Flags() & GKHS_DEFAULT);
    EXPECT_TRUE(Button(11006)->Flags() & GKHS_TRACK);
    EXPECT_TRUE(Button(11006)->Flags() & GKHS_HIDDEN);
    for (uint32_t id : {11002u, 11003u, 11004u, 11007u}) EXPECT_NE(GKFindButton(id), nullptr) << id;
    struct Page {
        const char* file;
        std::vector<uint32_t> ids;
        std::vector<uint32_t> sliders;
    };
    const Page pages[] = {
        {"PrefSound.gki", {14000, 14001, 14002, 14003, 14004, 14005, 14006}, {14004}},
        {"PrefMusic.gki", {13000, 13001, 13002, 13003, 13004, 13005, 13006, 13007}, {13001}},
        {"PrefGraphics.gki", {12000, 12001, 12002, 12004, 12005, 12007, 12008, 12010, 12011}, {}},
    };
    // The page area spans x 170 to 649 and y 11 to 380.
    const GKRect area{170, 11, 479, 370};
    for (const Page& p : pages) {
        SCOPED_TRACE(p.file);
        // Each page is loaded into its own pointer and freed at the end of its turn, while the
        // Preferences screen stays loaded.
        std::unique_ptr<ProgInterface> page(LoadProgInterface(p.file, 0, nullptr));
        ASSERT_NE(page, nullptr);
        for (uint32_t id : p.ids) {
            GKIButton* b = GKFindButton(id);
            ASSERT_NE(b, nullptr) << id;
            const GKRect r = b->Bounds();
            // A button must lie wholly inside the area. One at x 600 and 50 wide ends at 650, past
            // 649, and fails.
            EXPECT_TRUE(r.x >= area.x && r.y >= area.y && r.x + r.w <= area.x + area.w &&
                        r.y + r.h <= area.y + area.h)
                << id;
        }
        // The first id of each page must span the page's full width.
        EXPECT_EQ(Button(p.ids[0])->Bounds().w, area.w);
        for (uint32_t id : p.sliders) EXPECT_NE(dynamic_cast<GKIScrollBar*>(GKFindButton(id)), nullptr) << id;
    }

    ASSERT_TRUE(GKAddSourceFile(GK_SOUNDS_VOLUME, 0));
    ASSERT_NE(GKText::Load(14000, "Sounds.gkt", 0), nullptr);
    int rows = 0;
    // Rows are read from id 14000 upward until GetString returns null. Each row's first four
    // characters name its sound, so a row such as "1234Bell" must have sx_1234.wav.
    for (uint32_t id = 14000; const char* s = GKText::GetString(id); ++id, ++rows) {
        ASSERT_GT(std::strlen(s), 4u) << s;
        const std::string wave = "sx_" + std::string(s, 4) + ".wav";
        EXPECT_TRUE(GKFileExists(wave.c_str(), false)) << s;
    }
    GKText::Unload(14000);
    // The sound page must offer at least ten sounds.
    EXPECT_GE(rows, 10);
    EXPECT_TRUE(GKFileExists("sx_3930.wav", false)) << "the slide's sound";
}

TEST_F(FrontEndDataTest, TheSoundsTextsAndPagesShip) {
    ASSERT_TRUE(GKAddSourceFile(GK_SOUNDS_VOLUME, 0));
    // The fixed list includes the roll's sounds 3927 and 3928 that FanglerSelectTest expects, and
    // 3400 from the showcase.
    for (int id : {3400, 3900, 3901, 3902, 3903, 3904, 3905, 3906, 3917, 3918, 3919,
                   3920, 3921, 3922, 3923, 3924, 3925, 3927, 3928, 3929, 3931}) {
        const std::string name = "sx_" + std::to_string(id) + ".wav";
        EXPECT_TRUE(GKFileExists(name.c_str(), false)) << name;
    }
    // Each (section, item) pair must give a non-empty string once the game text is loaded.
    GameText::Load();
    struct Text {
        int section, item;
    };
    for (Text t : {Text{0, 8},  Text{0, 11}, Text{0, 12}, Text{1, 0},  Text{1, 1},  Text{1, 2},  Text{1, 3},
                   Text{1, 4},  Text{1, 5},  Text{1, 6},  Text{1, 7},  Text{2, 0},  Text{2, 13}, Text{3, 4},
                   Text{3, 5},  Text{3, 6},  Text{3, 7},  Text{3, 10}, Text{3, 11}, Text{3, 12}, Text{3, 13},
                   Text{3, 14}, Text{3, 15}, Text{3, 16}, Text{3, 17}, Text{5, 5},  Text{5, 6}}) {
        const char* s = GameText::Get(t.section, t.item);
        EXPECT_TRUE(s && s[0]) << "(" << t.section << ", " << t.item << ")";
    }
    // The help pages are looked up as plain files under app/help in the build folder, not through
    // the game's mounted volumes.
    for (const char* page : {"3.html", "11.html", "23.html", "25.html", "66.html", "web.html"})
        EXPECT_TRUE(platform::FileExists(std::string(testenv::BuildFile("app/help/")) + page)) << page;
}

}  // namespace
