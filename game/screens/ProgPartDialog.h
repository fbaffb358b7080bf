#pragma once
#include <cstdint>

#include "ui/GKHotspot.h"

struct Part;
class ProgInterface;

// The programmable parts' dialogs: the ball's look and four physical properties, the paint part's
// pattern, and for the other programmable types a choice among their animation's frame ranges, a
// number (type 27), a colour (type 127) or a letter (type 136). The choices come from the table
// "ProgrammableParts.gkt", loaded at 11000 while a dialog runs.

constexpr uint32_t kProgPartsTextBase = 11000;
constexpr int32_t kProgPartMaxChoices = 16;
constexpr int32_t kProgBallSliders = 4;
constexpr int32_t kProgBallSteps = 10;  // slider positions 0-9
constexpr int32_t kProgLetterCount = 109, kProgLettersOffered = 80;

// One choice: the value the part takes, the frames of its range and the range's first frame; -1
// where the table gave none.
struct ProgPartChoice {
    int32_t value = -1;
    int32_t count = -1;
    int32_t firstFrame = -1;
};

// One line of the table: columns 1-4 the type, 5-8 the value, the rest the frame number.
struct ProgPartLine {
    enum class Kind { Skipped, Refused, Choice };
    Kind kind = Kind::Skipped;  // Skipped: empty or a '>' remark; Refused: a field is no number
    int32_t type = 0, value = 0, frame = 0;
};
ProgPartLine ParseProgPartLine(const char* line);

// The dialog's state: one owner, one reset.
struct ProgPartDialogState {
    Part* part = nullptr;
    ProgPartChoice choices[kProgPartMaxChoices];
    int32_t count = 0;     // choices offered
    int32_t current = -1;  // the choice shown, -1 none
    int32_t shown = -1;    // the choice the preview showed last, -1 none yet
    int32_t previewFrame = -1;
    bool fits = true;  // the part overlaps nothing where it stands
    bool changed = false;
    int32_t sliders[kProgBallSliders] = {};  // mass, elasticity, density, friction
};
ProgPartDialogState& ProgPartDialog();
void ResetProgPartDialog();

// The ball's slider tables, index 0-9 giving the value (mass, then the property block's
// elasticity, density and friction).
extern const int32_t kProgBallTables[kProgBallSliders][kProgBallSteps];
// The letters of type 136, of which the dialog offers the first 80.
extern const uint8_t kProgLetters[kProgLetterCount];
// The first index whose value is at least `value`; 9 when none is (the sliders stop there).
int32_t ProgBallSliderStart(const int32_t (&table)[kProgBallSteps], int32_t value);

// Chooses and runs the dialog for the part; nothing without one.
void ProgPartDialogRun(Part* part);
// The part's choices from the table loaded at 11000 and the current one; per type the number,
// the ball's sliders, the colour or the letter.
void ProgPartDialogLoadChoices();
// Types 4 and 71 show the current choice on the playfield at once: frame and start frame, shape,
// bounds; fits says whether the part then overlaps nothing.
void ProgPartApplyChoice();
// The parts dialog's OK: 1 (refused) when the part does not fit, else the choice taken, 0.
int32_t ProgPartsConfirm();
// The ball's OK: the look's frame and the four properties from the sliders.
void ProgBallConfirm();
// The paint part's OK: the pattern's frame.
void ProgPaintConfirm();
// The scroll bar's position as the current choice: -1 wraps to the last, count to the first.
// Returns the position the bar must show.
int32_t ProgPartChooseAt(int32_t position);

// The preview button: the current choice's range frame by frame, drawn centred (type 81 from the
// button's own animation), the "does not fit" overlay over a part that overlaps.
uint32_t ProgPartPreviewTick(GKHotspot* hotspot, uint32_t message);
void ProgPartPreviewDraw(GKHotspot* hotspot);

void ProgBallInit(ProgInterface* interface, const char* name);
uint32_t ProgBallProcessLogic(uint32_t id, uint32_t flags);
void ProgPaintInit(ProgInterface* interface, const char* name);
uint32_t ProgPaintProcessLogic(uint32_t id, uint32_t flags);
void ProgPartsInit(ProgInterface* interface, const char* name);
uint32_t ProgPartsProcessLogic(uint32_t id, uint32_t flags);
