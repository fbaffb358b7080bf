// The shipped data set holds what the playfield screens, the parts bin and the editor look up:
// the screens' interfaces with their ids, classes, flags and sequences, the Locking dialog, the
// bin's font and icons, the editor's sounds and texts, the cursors the puzzle loop asks for.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/GKFileSource.h"
#include "game/GameText.h"
#include "game/PartsBin.h"
#include "game/ProgInterface.h"
#include "game/screens/PlayfieldScreens.h"
#include "graphics/GKAnim.h"
#include "graphics/GKBitmap.h"
#include "graphics/GKFont.h"
#include "platform/CursorFile.h"
#include "platform/LastError.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/SimWorld.h"
#include "tests/game/ShippedScreenFixture.h"
#include "ui/GKIButton.h"
#include "ui/GKIEditButton.h"
#include "ui/GKIPushButton.h"
#include "ui/GKIScrollBar.h"

namespace {

class PlayfieldDataTest : public ShippedScreenTest {
protected:
    void Mount(const std::string& volume) { ASSERT_TRUE(MountVolume(volume)) << volume; }
    ProgInterface* Load(const char* name) { return LoadScreen(name); }
};

template <class T>
T* As(uint32_t id) {
    return dynamic_cast<T*>(GKFindButton(id));
}

bool Inside(const GKRect& r, const GKRect& area) {
    return r.x >= area.x && r.y >= area.y && r.x + r.w <= area.x + area.w && r.y + r.h <= area.y + area.h;
}

bool IsRadio(GKHotspot* h) {
    auto* push = dynamic_cast<GKIPushButton*>(h);
    return push && (push->style & GKPS_RADIO);
}

TEST_F(PlayfieldDataTest, EachScreenHoldsEveryButtonTheHandlerAnswers) {
    struct Screen {
        const char* volume;
        const char* name;
        bool textReadOnly;
    };
    for (const Screen s : {Screen{"PlayfieldFangler.gkv", "PlayfieldFangler.gki", true},
                           Screen{"PlayfieldBuild.gkv", "PlayfieldBuild.gki", false},
                           Screen{"PlayfieldHowTo.gkv", "PlayfieldHowTo.gki", false}}) {
        SCOPED_TRACE(s.name);
        Mount(s.volume);
        ProgInterface* ui = Load(s.name);
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(ui->anim, nullptr) << "the animation is in the volume";
        for (uint32_t id = kPfQuit; id <= kPfRefresh; ++id) EXPECT_NE(GKFindButton(id), nullptr) << id;

        ASSERT_NE(GKFindButton(kPfPlayfield), nullptr);
        const GKRect field = GKFindButton(kPfPlayfield)->Bounds();
        EXPECT_EQ(field.w, 568);
        EXPECT_EQ(field.h, 378);
        // The caption's strip left of the name field lies inside the screen.
        EXPECT_GE(field.x, 48);
        for (uint32_t bin : {kPfSmallBin, kPfLargeBin}) EXPECT_EQ(GKFindButton(bin)->Bounds().w, 568) << bin;
        for (uint32_t bar : {kPfSmallBinBar, kPfLargeBinBar, kPfScrollBar})
            EXPECT_NE(As<GKIScrollBar>(bar), nullptr) << bar;
        // The scroll bars lie where the handler repaints behind them.
        EXPECT_TRUE(Inside(GKFindButton(kPfSmallBinBar)->Bounds(), {736, 472, 64, 128}));
        EXPECT_TRUE(Inside(GKFindButton(kPfLargeBinBar)->Bounds(), {768, 472, 32, 128}));

        // The tabs are one radio group: consecutive in the list (whichever way it runs), one
        // priority, their neighbours not radio.
        for (uint32_t id = kPfFirstTab; id <= kPfLastTab; ++id) {
            EXPECT_TRUE(IsRadio(GKFindButton(id))) << id;
            EXPECT_EQ(GKFindButton(id)->Priority(), GKFindButton(kPfFirstTab)->Priority());
        }
        const bool upward =
            GKHotspotAfter(kPfFirstTab, 0) && GKHotspotAfter(kPfFirstTab, 0)->id == kPfFirstTab + 1;
        const uint32_t first = upward ? kPfFirstTab : kPfLastTab, last = upward ? kPfLastTab : kPfFirstTab;
        uint32_t id = first;
        for (int i = 0; i < 11; ++i) {
            GKHotspot* next = GKHotspotAfter(id, 0);
            ASSERT_NE(next, nullptr);
            ASSERT_EQ(next->id, upward ? id + 1 : id - 1);
            id = next->id;
        }
        EXPECT_EQ(id, last);
        EXPECT_FALSE(IsRadio(GKHotspotBefore(first, 0)));
        EXPECT_FALSE(IsRadio(GKHotspotAfter(last, 0)));

        // The hint button's two looks, the run indicator's frames, the refresh button's two.
        EXPECT_GT(ui->anim->GetSequenceLength(5), 0);
        EXPECT_GT(ui->anim->GetSequenceLength(15), 0);
        EXPECT_EQ(GKGetButtonSequence(kPfHints), 5u);
        EXPECT_GT(GKFindButton(kPfRunIndicator)->frameCount, 1u);
        EXPECT_FALSE(GKFindButton(kPfRunIndicator)->Flags() & GKHS_TRACK);
        EXPECT_EQ(GKFindButton(kPfRefresh)->frameCount, 2u);

        auto* name = As<GKIEditButton>(kPfName);
        auto* text = As<GKIEditButton>(kPfText);
        ASSERT_NE(name, nullptr);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(name->maxLength, 39);
        EXPECT_FALSE(name->style & GKES_MULTILINE);
        EXPECT_EQ(text->maxLength, 399);
        EXPECT_TRUE(text->style & GKES_MULTILINE);
        EXPECT_EQ(bool(text->style & GKES_READONLY), s.textReadOnly);
        loaded.reset();
    }
}

TEST_F(PlayfieldDataTest, TheLockingDialogHasItsPairsAndACancel) {
    Mount("Locking.gkv");
    ASSERT_NE(Load("Locking.gki"), nullptr);
    for (uint32_t id = 26001; id <= 26005; ++id) EXPECT_NE(As<GKIPushButton>(id), nullptr) << id;
    EXPECT_TRUE(GKFindButton(26003)->Flags() & GKHS_CANCEL);
    for (uint32_t id : {26001u, 26002u, 26004u, 26005u})
        EXPECT_FALSE(GKFindButton(id)->Flags() & GKHS_CANCEL);
}

TEST_F(PlayfieldDataTest, TheBinHasItsFontAndAnIconOfEachType) {
    GKFont* font = GKFont::Load("Partsbin.gkf");
    ASSERT_NE(font, nullptr) << "the bin's font is in the system volume";
    font->Remove();
    Mount("PartIcons.gkv");
    ASSERT_TRUE(GKAddSourceFile(GK_PARTS_VOLUME, 0));
    LoadEveryPartType(Sim());
    for (int32_t type = 0; type < kPartTypeCount; ++type) {
        GKBitmap* icon = GetPartIcon(type);
        ASSERT_NE(icon, nullptr) << type;
        EXPECT_LE(icon->width, 48) << type;
        EXPECT_LE(icon->height, 48) << type;
    }
}

TEST_F(PlayfieldDataTest, TheEditorsSoundsAndTextsShip) {
    ASSERT_TRUE(GKAddSourceFile(GK_SOUNDS_VOLUME, 0));
    for (int id : {3200, 3608, 3610, 3611, 3620}) {
        const std::string name = "sx_" + std::to_string(id) + ".wav";
        EXPECT_TRUE(GKFileExists(name.c_str(), false)) << name;
    }
    GameText::Load();
    struct Text {
        int section, item;
    };
    for (Text t : {Text{3, 0}, Text{3, 8}, Text{3, 9}, Text{4, 3}, Text{4, 4}, Text{4, 5}, Text{4, 6},
                   Text{4, 7}, Text{4, 20}, Text{4, 21}, Text{5, 7}}) {
        const char* s = GameText::Get(t.section, t.item);
        EXPECT_TRUE(s && s[0]) << "(" << t.section << ", " << t.item << ")";
    }
}

// The box of a cursor's shown pixels.
struct Extent {
    int left, top, right, bottom;  // right and bottom inclusive
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

Extent Shown(const platform::CursorArt& c) {
    Extent e{c.width, c.height, -1, -1};
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (c.argb[size_t(y * c.width + x)] >> 24) {
                e.left = std::min(e.left, x), e.top = std::min(e.top, y);
                e.right = std::max(e.right, x), e.bottom = std::max(e.bottom, y);
            }
    return e;
}

TEST_F(PlayfieldDataTest, TheCursorsShowWhatTheEditorIsDoing) {
    std::vector<platform::CursorArt> art;
    ASSERT_TRUE(
        platform::LoadCursorFile(std::string(testenv::BuildFile("app/")) + platform::kProgramCursorFile, art))
        << GKLastErrorText();
    std::map<int, const platform::CursorArt*> byNumber;
    for (const platform::CursorArt& c : art) byNumber[c.number] = &c;
    for (int n = 1; n <= 10; ++n) {
        ASSERT_TRUE(byNumber.count(n)) << "cursor " << n;
        const platform::CursorArt& c = *byNumber[n];
        EXPECT_TRUE(c.argb[size_t(c.hotY * c.width + c.hotX)] >> 24)
            << "cursor " << n << ": the hot spot is on it";
    }
    // Carrying over the playfield: a rope, a line of type 76, a belt and any other part each
    // have a look of their own; the rope's second number shows the same rope.
    for (int a : {2, 3, 4, 5})
        for (int b : {2, 3, 4, 5}) {
            if (a < b) {
                EXPECT_NE(byNumber[a]->argb, byNumber[b]->argb) << a << " and " << b;
            }
        }
    EXPECT_EQ(byNumber[6]->argb, byNumber[2]->argb);
    // Laying a rope, a line or a belt points at the anchor or wheel with the top-left tip.
    for (int n : {2, 3, 4}) {
        const platform::CursorArt& c = *byNumber[n];
        const Extent e = Shown(c);
        EXPECT_LE(c.hotX - e.left + c.hotY - e.top, 4) << "cursor " << n;
    }
    // Resizing: 7 by the top or bottom edge is tall, 8 by the left or right edge wide; both act
    // at their middle.
    struct Resize {
        int number;
        bool tall;
    };
    for (Resize r : {Resize{7, true}, Resize{8, false}}) {
        SCOPED_TRACE(r.number);
        const platform::CursorArt& c = *byNumber[r.number];
        const Extent e = Shown(c);
        EXPECT_EQ(2 * e.Height() > 3 * e.Width(), r.tall) << e.Width() << " x " << e.Height();
        EXPECT_EQ(2 * e.Width() > 3 * e.Height(), !r.tall) << e.Width() << " x " << e.Height();
        EXPECT_LE(std::abs(2 * c.hotX - (e.left + e.right)), 2);
        EXPECT_LE(std::abs(2 * c.hotY - (e.top + e.bottom)), 2);
    }
}

}  // namespace
