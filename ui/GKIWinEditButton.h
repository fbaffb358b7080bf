#pragma once
#include <cstdint>
#include <string>

#include "graphics/GKColor.h"
#include "platform/Window.h"
#include "ui/GKIButton.h"

// The flag by which a native edit button tells its window of every change of its text.
inline constexpr uint32_t kWinEditNotifyChange = 0x80000000u;
// The property of an edit control that keeps its procedure from before the subclassing.
inline constexpr const char* kDefaultEditProcProperty = "GearkitDefaultEditProc";

// The interface button of type 4: an "Edit" control laid over its rectangle takes the typing,
// while the button keeps it in step with its position, visibility and enabled state, colours it
// and turns its notifications into hotspot messages. The caller's text buffer follows every
// change of the control's text.
class GKIWinEditButton : public GKIButton {
public:
    GKIWinEditButton(GKInterface* owner, uint32_t type, GKRecordReader* record);
    ~GKIWinEditButton() override;
    GKIWinEditButton(const GKIWinEditButton&) = delete;
    GKIWinEditButton& operator=(const GKIWinEditButton&) = delete;

    void Draw() override;
    uint32_t HandleMessage(uint32_t message) override;
    void Move(int32_t dx, int32_t dy, bool imageToo) override;
    void Resize(int32_t dw, int32_t dh, uint32_t flags) override;
    void Enable(bool on) override;
    [[nodiscard]] bool Save(GKFile* file) override;

    // Makes the control once there is a text buffer; the attempt is made only once.
    void CreateEditWindow();
    // The control's text: the caller's buffer, else a copy of the control's text.
    const char* GetText();

    platform::WindowId editWindow = 0;
    char* text = nullptr;  // owned by the caller, textLimit characters with the NUL
    uint32_t editStyle = 0;
    uint32_t textLimit = 0;
    GKColor textColor = 0;
    GKColor backColor = 0;

private:
    std::string copy_;  // the control's text when there is no buffer
};

// Called by the library's window procedures for WM_COMMAND and WM_CTLCOLOREDIT; 0 when the
// message was not one of a native edit button's.
intptr_t GKWinEditParentProc(platform::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// The procedure installed on each button's control: keeps Tab, Enter and Escape for the game.
intptr_t GKWinEditSubclassProc(platform::WindowId window, uint32_t message, uintptr_t wParam,
                               intptr_t lParam);

// By id; false or null when id is not a native edit button.
bool GKSetWinEditBuffer(uint32_t id, char* buffer, uint32_t limit);
const char* GKGetWinEditText(uint32_t id);
bool GKSetWinEditColors(uint32_t id, GKColor text, GKColor back);
// "0x"-prefixed hexadecimal or decimal text; 0 for none.
int64_t GKParseNumber(const char* text);
