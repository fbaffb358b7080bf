/*
 * Produces the playfield's caption line and the level's text, shown in two edit fields.
 * PlayfieldCaptionText formats the name in one of three ways: for builder or trial run, for the
 * home-made category, and for numbered levels. PlayfieldCaptionColour picks the caption colour by
 * game mode and, in other modes, by the current player. UpdatePlayfieldCaption stores the field
 * ids it is given in the shared PlayfieldScreenState, so calls that pass 0 reuse the last ids. It
 * refills both fields, drops their carets and can repaint the strip beside the playfield.
 * RefreshPlayfieldCaption also sets the hints button in puzzle mode.
 */
#include <cstring>

#include "core/GKFormat.h"
#include "game/GameText.h"
#include "game/LevelState.h"
#include "game/LoopSteps.h"
#include "game/OpenLevel.h"
#include "game/PlayerRecord.h"
#include "game/ProgramLoop.h"
#include "game/screens/PlayfieldScreens.h"
#include "simulation/world/SimWorld.h"
#include "ui/GKHotspot.h"
#include "ui/GKIButton.h"
#include "ui/GKIEditButton.h"

namespace {

constexpr uint8_t kNeverSet = 0xFF;  // second byte of a name or text never set
constexpr int32_t kHomeMadeCategory = 6;
constexpr int32_t kTextLimit = 399, kNameLimit = 39;
constexpr int32_t kStripWidth = 48;

// An empty string whose second byte is 0xFF counts as never set, so an empty name the player typed
// stays distinct from one never given. The value must have at least two readable bytes.
bool NeverSet(const char* value) { return value[0] == 0 && uint8_t(value[1]) == kNeverSet; }
// Missing game text becomes an empty string, so callers can pass the result straight on.
const char* Text(int section, int item) {
    const char* t = GameText::Get(section, item);
    return t ? t : "";
}

// A field given its text while the player is not typing in it keeps no caret: an editable field
// with a caret takes the keyboard back whenever no one holds it, and the builder's letter keys
// would never reach the parts bin.
void LeaveUnedited(GKIEditButton* field) {
    if (GKCapturedHotspot != field) GKHotspotCallMessage(field, GKHM_LOST);
}

}  // namespace

const char* PlayfieldCaptionText() {
    const char* name = Sim().context.levelHeader.name;
    // In builder or trial run an unset name shows the default text 4/20; otherwise the name
    // appears alone, without category or number.
    if (Sim().context.InBuilderOrTrialRun()) return NeverSet(name) ? Text(4, 20) : GKFormat("%s", name);
    const int32_t category = Player.GetCategory();
    const char* categoryName = CategoryName(category) ? CategoryName(category) : "";
    // Home-made levels show "category : name"; other levels show a number counted from 1, e.g.
    // level index 2 gives "category # 3 : name".
    if (category == kHomeMadeCategory) return GKFormat("%s : %s", categoryName, name);
    return GKFormat("%s # %d : %s", categoryName, int(Player.GetLevel() + 1), name);
}

uint32_t PlayfieldCaptionColour() {
    switch (GameMode()) {
        case kModePuzzle:
            return 0x01003C48;
        case kModeBuilder:
            return 0x01000E58;
        case kModeHowTo:
            return 0x01325000;
        default:
            // In every other mode, the colour follows whether the current player step is 1.
            return PlayfieldCurrentPlayerStep() == 1 ? 0x013C0000 : 0x01000040;
    }
}

void UpdatePlayfieldCaption(uint32_t textId, uint32_t nameId, bool redraw) {
    PlayfieldScreenState& s = PlayfieldScreens();
    // Passing 0 keeps the id stored by an earlier call.
    if (textId) s.lastTextId = textId;
    if (nameId) s.lastNameId = nameId;
    const LevelHeader& header = Sim().context.levelHeader;
    auto* text = dynamic_cast<GKIEditButton*>(GKFindButton(s.lastTextId));
    if (text) {
        // An unset text shows the default text 4/21. A set text is written only when it differs
        // from the field, so its selection resets to 0,0 only on a real change.
        if (NeverSet(header.text)) {
            text->SetText(Text(4, 21), kTextLimit);
        } else if (std::strcmp(text->GetText() ? text->GetText() : "", header.text) != 0) {
            text->SetText(header.text, kTextLimit);
            text->SetSelection(0, 0);
        }
        // The limit of 399 is applied again on every update, whichever branch ran.
        text->SetMaxLength(kTextLimit);
        LeaveUnedited(text);
        GKHotspotSetRedraw(1, text->id, 0);
    }
    auto* name = dynamic_cast<GKIEditButton*>(GKFindButton(s.lastNameId));
    if (!name) return;
    // The caption takes at most 39 characters in builder or trial run; in other modes the limit
    // passed is 0.
    name->SetText(PlayfieldCaptionText(), Sim().context.InBuilderOrTrialRun() ? kNameLimit : 0);
    name->colors[0] = PlayfieldCaptionColour();
    LeaveUnedited(name);
    if (!redraw) return;
    const GKRect& field = name->Bounds();
    const GKRect& playfield = Sim().draw.playfield.Rect();
    // The repainted strip is 48 pixels wide, ends at the playfield's left edge and reaches 8
    // pixels above and below the field, e.g. field y 20, h 30 gives y 12, h 46.
    GKRepaintUnder(name->id, {playfield.x - kStripWidth, field.y - 8, kStripWidth, field.h + 16}, 0);
    if (text) GKRepaintButtonBackground(text->id);
    GKHotspotSetRedraw(1, name->id, 0);
}

void RefreshPlayfieldCaption() {
    UpdatePlayfieldCaption(0, 0, true);
    // Puzzle mode sets the hints button to sequence 15 while hints are shown and to 5 otherwise.
    if (GameMode() == kModePuzzle) GKSetButtonSequence(kPfHints, Level().hints.shown ? 15 : 5);
}
