// The shipped data set holds what the builder's save screen, its Save/Load chooser, the game's
// file chooser, the goal editor, the hint markers' and the programmable parts' dialogs look up:
// their interfaces with the ids, classes and flags the handlers use, the game texts they show and
// every offered type's name in the goal-state table.
#include <memory>
#include <string>

#include "core/GKFileSource.h"
#include "core/GKText.h"
#include "game/GameText.h"
#include "game/PartDisplayOrder.h"
#include "game/ProgInterface.h"
#include "game/screens/SolutionDialog.h"
#include "graphics/GKAnim.h"
#include "simulation/run/SolveLookup.h"
#include "simulation/run/SolveWords.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/PartTypes.h"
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

constexpr uint32_t kInitSceneryFlag = 0x1000;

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

// The programmable parts' dialogs: the ball's look buttons, help, its four sliders and their
// labels; the paint bucket's preview and bar; the parts dialog's preview, whose sequence 6 holds
// the launcher's three delays, and its shown field, whose sequence's frame 5 is the "does not fit"
// overlay. Each OK is Enter's and Escape's.
TEST_F(BuilderDataTest, TheProgrammablePartsDialogsHoldTheirButtons) {
    ASSERT_TRUE(MountVolume("ProgPartDialog.gkv"));
    ASSERT_NE(LoadScreen("ProgBallDialog.gki"), nullptr);
    for (uint32_t id = 28002; id <= 28005; ++id) EXPECT_NE(As<GKIPushButton>(id), nullptr) << id;
    for (uint32_t id = 28006; id <= 28013; id += 2) {
        EXPECT_NE(As<GKIEditButton>(id), nullptr) << id;
        EXPECT_NE(As<GKIScrollBar>(id + 1), nullptr) << id + 1;
    }
    EXPECT_NE(GKFindButton(28001), nullptr);
    EXPECT_TRUE(Has(28005, GKHS_DEFAULT) && Has(28005, GKHS_CANCEL));
    ASSERT_NE(LoadScreen("ProgPaintDialog.gki"), nullptr);
    EXPECT_NE(GKFindButton(28103), nullptr);
    EXPECT_NE(As<GKIScrollBar>(28102), nullptr);
    EXPECT_TRUE(Has(28101, GKHS_DEFAULT) && Has(28101, GKHS_CANCEL));
    ASSERT_NE(LoadScreen("ProgPartsDialog.gki"), nullptr);
    EXPECT_NE(As<GKIScrollBar>(28204), nullptr);
    EXPECT_TRUE(Has(28201, GKHS_DEFAULT) && Has(28201, GKHS_CANCEL));
    ASSERT_NE(GKFindButton(28202), nullptr);
    EXPECT_EQ(GKFindButton(28202)->sequence, 6u);
    EXPECT_GE(GKGetButtonAnim(28202)->GetSequenceLength(6), 3) << "the launcher's three delays";
    auto* shown = As<GKIEditButton>(28203);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->Flags() & GKHS_HIDDEN);
    EXPECT_GT(GKGetButtonAnim(28203)->GetSequenceLength(int32_t(shown->sequence)), 5);
}

// The hint markers' dialogs: the viewer's text, its ten-frame mouth and its OK; the prompt's Cancel
// is Escape's; the editor's Done is Enter's and Escape's, Place has its two looks (sequences 4 and
// 8), the text takes 255 characters.
TEST_F(BuilderDataTest, TheHintDialogsHoldTheirButtons) {
    ASSERT_TRUE(MountVolume("Hints.gkv"));
    ASSERT_NE(LoadScreen("Hints.gki"), nullptr);
    EXPECT_NE(As<GKIEditButton>(19004), nullptr);
    for (uint32_t id : {19001u, 19002u, 19008u}) EXPECT_NE(As<GKIPushButton>(id), nullptr) << id;
    ASSERT_NE(GKFindButton(19010), nullptr);
    EXPECT_EQ(GKGetButtonAnim(19010)->GetSequenceLength(int32_t(GKFindButton(19010)->sequence)), 10);
    EXPECT_TRUE(Has(19001, GKHS_CANCEL));
    ASSERT_NE(LoadScreen("HintPrompt.gki"), nullptr);
    for (uint32_t id = 19101; id <= 19104; ++id) EXPECT_NE(As<GKIPushButton>(id), nullptr) << id;
    EXPECT_NE(As<GKIEditButton>(19106), nullptr);
    EXPECT_TRUE(Has(19101, GKHS_CANCEL));
    ASSERT_NE(LoadScreen("HintMake.gki"), nullptr);
    for (uint32_t id = 19201; id <= 19204; ++id) EXPECT_NE(As<GKIPushButton>(id), nullptr) << id;
    for (uint32_t id : {19205u, 19206u, 19207u}) EXPECT_NE(As<GKIEditButton>(id), nullptr) << id;
    EXPECT_TRUE(Has(19201, GKHS_DEFAULT));
    EXPECT_TRUE(Has(19201, GKHS_CANCEL));
    for (int32_t sequence : {4, 8})
        EXPECT_EQ(GKGetButtonAnim(19204)->GetSequenceLength(sequence), 3) << sequence;
    EXPECT_EQ(As<GKIEditButton>(19207)->maxLength, 255);
}

// Each layout: OK is Enter's and Escape's, the goal kinds are radio buttons next to one another (the
// fixed parts' layouts offer no goal and the state goal only), the A layouts add the two check
// boxes and their digit fields.
TEST_F(BuilderDataTest, TheGoalEditorsLayoutsHoldTheirButtons) {
    ASSERT_TRUE(MountVolume("SolutionDialog.gkv"));
    for (int32_t layout = 0; layout < 4; ++layout) {
        SCOPED_TRACE(SolutionDialogFile(layout));
        loaded.reset();  // one layout at a time: they share their ids
        ASSERT_NE(LoadScreen(SolutionDialogFile(layout)), nullptr);
        const bool fixed = layout & 1, advanced = layout & 2;
        EXPECT_TRUE(Has(30003, GKHS_DEFAULT) && Has(30003, GKHS_CANCEL));
        for (uint32_t id : {30001u, 30002u, 30006u, 30007u}) EXPECT_NE(As<GKIPushButton>(id), nullptr) << id;
        for (uint32_t id : {30004u, 30008u}) EXPECT_NE(As<GKIEditButton>(id), nullptr) << id;
        EXPECT_NE(GKFindButton(30005), nullptr);
        GKHotspot* before = nullptr;
        for (uint32_t id = 30018; id <= 30023; ++id) {
            if (fixed && id != 30018 && id != 30022) {
                EXPECT_EQ(GKFindButton(id), nullptr) << id;
                continue;
            }
            auto* radio = As<GKIPushButton>(id);
            ASSERT_NE(radio, nullptr) << id;
            EXPECT_TRUE(radio->style & GKPS_RADIO) << id;
            if (before) {
                EXPECT_TRUE(radio->prev == before || radio->next == before) << id << " beside the one before";
            }
            before = radio;
        }
        for (uint32_t id : {30024u, 30025u}) {
            auto* box = As<GKIPushButton>(id);
            EXPECT_EQ(box != nullptr, advanced) << id;
            if (box) {
                EXPECT_TRUE(box->style & GKPS_TOGGLE) << id;
            }
        }
        for (uint32_t id : {30009u, 30010u}) {
            auto* field = As<GKIEditButton>(id);
            EXPECT_EQ(field != nullptr, advanced) << id;
            if (field) {
                EXPECT_TRUE(field->style & GKES_DIGITS) << id;
            }
        }
    }
}

// Every part type the builder offers, scenery aside, is named in "solve.gkt" and has a state.
TEST_F(BuilderDataTest, EveryOfferedTypeIsNamedInTheGoalStateTable) {
    ASSERT_TRUE(GKAddSourceFile(GK_PARTS_VOLUME, 0));
    ASSERT_TRUE(AllocPartPool(Sim(), 4));
    LoadEveryPartType(Sim());
    ASSERT_TRUE(GKText::Load(kSolveTextBase, "solve.gkt", 0));
    int32_t named = 0;
    for (int32_t type : PartDisplayOrder()) {
        if (PartType(Sim(), type).initPlayFlags & kInitSceneryFlag) continue;
        Part part;
        part.type = type;
        EXPECT_STRNE(GetPartName(&part), "") << type;
        EXPECT_GE(GetNumStates(&part), 1) << type;
        ++named;
    }
    EXPECT_GT(named, 100);
    GKText::Unload(kSolveTextBase);
}

TEST_F(BuilderDataTest, TheTextsTheScreensShowExist) {
    GameText::Load();
    for (auto [section, item] :
         {std::pair{1, 5}, {2, 1},  {2, 2},  {2, 3},  {2, 5},  {2, 6},  {2, 7},  {2, 10},
          {2, 11},         {2, 12}, {2, 14}, {4, 0},  {4, 1},  {4, 8},  {4, 10}, {4, 11},
          {4, 12},         {4, 13}, {4, 14}, {4, 15}, {4, 16}, {4, 17}, {4, 18}, {4, 19}}) {
        const char* text = GameText::Get(section, item);
        EXPECT_TRUE(text && *text) << section << ", " << item;
    }
    EXPECT_STREQ(GameText::GetCommon(5), "Replace");
    EXPECT_STREQ(GameText::GetCommon(10), "Remove");
}

}  // namespace
