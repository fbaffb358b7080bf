// The shipped data set holds what the builder's save screen, its Save/Load chooser and the game's
// file chooser look up: their interfaces with the ids, classes and flags the handlers use, and the
// game texts they show.
#include <memory>
#include <string>

#include "core/GKFileSource.h"
#include "game/GameText.h"
#include "game/ProgInterface.h"
#include "tests/game/ShippedScreenFixture.h"
#include "ui/GKIButton.h"
#include "ui/GKIEditButton.h"
#include "ui/GKIPushButton.h"
#include "ui/GKIScrollBar.h"
#include "ui/GKIStringListBox.h"

namespace {

class BuilderDataTest : public ShippedScreenTest {
protected:
    ProgInterface* Load(const std::string& screen) {
        EXPECT_TRUE(MountVolume(screen + ".gkv")) << screen;
        return LoadScreen(screen + ".gki");
    }
    static bool Has(uint32_t id, uint32_t flag) {
        return GKFindButton(id) && (GKFindButton(id)->Flags() & flag);
    }
};

template <class T>
T* As(uint32_t id) {
    return dynamic_cast<T*>(GKFindButton(id));
}

TEST_F(BuilderDataTest, TheSaveScreenHoldsItsButtons) {
    ASSERT_NE(Load("SaveFangler"), nullptr);
    for (uint32_t id : {23001u, 23002u, 23003u, 23004u, 23005u})
        EXPECT_NE(As<GKIPushButton>(id), nullptr) << id;
    for (uint32_t id : {23006u, 23014u, 23016u, 23017u}) EXPECT_NE(GKFindButton(id), nullptr) << id;
    for (uint32_t id : {23008u, 23009u, 23012u, 23013u}) EXPECT_NE(As<GKIEditButton>(id), nullptr) << id;
    EXPECT_NE(As<GKIStringListBox>(23010), nullptr);
    auto* bar = As<GKIScrollBar>(23011);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->buddyId, 23010u);
    EXPECT_TRUE(Has(23001, GKHS_CANCEL));
    EXPECT_TRUE(Has(23004, GKHS_DEFAULT));
    EXPECT_TRUE(Has(23017, GKHS_HIDDEN)) << "drawn by the list's frame only";
    EXPECT_EQ(As<GKIEditButton>(23012)->maxLength, 39);
}

TEST_F(BuilderDataTest, TheSaveLoadChooserPairsItsButtons) {
    ASSERT_NE(Load("SaveLoad"), nullptr);
    for (uint32_t id = 24001; id <= 24005; ++id) EXPECT_NE(As<GKIPushButton>(id), nullptr) << id;
    EXPECT_TRUE(Has(24001, GKHS_CANCEL));
}

TEST_F(BuilderDataTest, TheFileChooserHoldsItsButtons) {
    ASSERT_NE(Load("FileChooser"), nullptr);
    for (uint32_t id : {27001u, 27004u, 27007u}) EXPECT_NE(As<GKIEditButton>(id), nullptr) << id;
    EXPECT_NE(As<GKIStringListBox>(27002), nullptr);
    ASSERT_NE(As<GKIScrollBar>(27003), nullptr);
    EXPECT_EQ(As<GKIScrollBar>(27003)->buddyId, 27002u);
    EXPECT_TRUE(Has(27005, GKHS_DEFAULT));
    EXPECT_TRUE(Has(27006, GKHS_CANCEL));
    EXPECT_EQ(As<GKIEditButton>(27004)->maxLength, 255);
}

TEST_F(BuilderDataTest, TheTextsTheScreensShowExist) {
    GameText::Load();
    for (auto [section, item] : {std::pair{1, 5},
                                 {2, 1},
                                 {2, 2},
                                 {2, 3},
                                 {2, 5},
                                 {2, 6},
                                 {2, 7},
                                 {2, 10},
                                 {2, 11},
                                 {2, 12},
                                 {2, 14}}) {
        const char* text = GameText::Get(section, item);
        EXPECT_TRUE(text && *text) << section << ", " << item;
    }
    EXPECT_STREQ(GameText::GetCommon(5), "Replace");
    EXPECT_STREQ(GameText::GetCommon(10), "Remove");
}

}  // namespace
