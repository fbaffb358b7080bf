#pragma once
#include <cstdint>
#include <string>

#include "game/ProgInterface.h"
#include "graphics/GKRect.h"
#include "ui/GKIPushButton.h"

class GKBitmapTable;
class GKFont;

// The game's own message box: a frame, a fill and the text, sized to the text and the labels,
// with up to two buttons. It has no interface file: RunModalDialog builds it for this name.
inline constexpr const char* kGenericDialogName = "Generic.";
inline constexpr uint32_t kGenericBoxId = 999998;

// Insets (left, top, right, bottom).
struct GenericInsets {
    int32_t left, top, right, bottom;
};
inline constexpr GenericInsets GenericBoxInsets{40, 51, 43, 56};
inline constexpr GenericInsets GenericTextInsets{16, 10, 11, 15};
inline constexpr GenericInsets GenericButtonArea{15, 55, 14, 20};
inline constexpr GenericInsets GenericButton1Insets{36, 10, 33, 17};
inline constexpr GenericInsets GenericButton2Insets{36, 10, 33, 17};

// A push button that draws its three-part cels from the box's table and its label in the button
// font; the frame it shows (0 up, 1 highlighted, 2 pressed) picks the cels and the label colour.
class GenericTextButton : public GKIPushButton {
public:
    GenericTextButton(GKInterface* owner, int32_t labelIndex);
    void Draw() override;
    // The transparent margins of the art do not react.
    uint32_t HandleMessage(uint32_t message) override;
    // Notes an Escape that is to press the box's cancel button.
    uint32_t HandleKey(uint32_t code) override;
    int32_t Look() const;

    int32_t labelIndex;  // 0 the message text, 1 label 1, 2 label 2
};

// 1 the first button, 0 the second, -1 without text, while a box shows, without its resources or
// on a click on a box without labels; DialogStillOpen when Escape ended it without a press.
int32_t ShowMessage(const char* text, const char* label1, const char* label2);
// True when the last box's answer was Escape pressing its cancel button, not a press on it.
bool GenericBoxAnsweredByEscape();
// Tells the player something that needs no answer: in the game's box with its OK button, else
// (no game window yet, no box art) in the system's; the terminal gets the text too.
void TellPlayer(const std::string& text);
// The caption of the system's boxes: the game's own, else "Fanglerators".
const char* GameBoxCaption();
// The same with ids of the program's texts (0: none).
int32_t ShowMessageById(uint32_t textId, uint32_t label1Id, uint32_t label2Id);
// "Generic.gkv", its frame and fill tables and both fonts, once; false without the frame table or a
// font.
[[nodiscard]] bool LoadGenericResources();
// Where the box and its buttons go for a text and labels (null: no button), in the loaded fonts:
// the text area, the box at (0, 0) and each present button's rectangle (absent: all zero).
struct GenericBoxLayout {
    int32_t textWidth = 0;
    int32_t textHeight = 0;
    GKRect box;
    GKRect buttons[2];
};
GenericBoxLayout LayOutGenericBox(const char* text, const char* label1, const char* label2);
// The texts the next built box shows (ShowMessage stores them; kept until the next call).
void SetGenericBoxTexts(const char* text, const char* label1, const char* label2);
// The box for the texts ShowMessage stored, as an interface of id 999998.
ProgInterface* BuildGenericInterface();
uint32_t GenericProcessLogic(uint32_t id, uint32_t flags);
uint32_t GenericShortcutKeys(GKHotspot* hotspot, uint32_t message);
// True while a box shows.
bool GenericBoxShowing();
// The text of the box showing; null while none shows.
const char* GenericBoxText();
// True once the box's frame table "Generic.gkb" is loaded.
bool GenericFrameLoaded();

// Forgets the resources and the box (tests).
void ResetGenericBoxForTest();
