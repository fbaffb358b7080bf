/*
 * Reports whether a writable edit button holds the keyboard, checking the captured hotspot first
 * and then the focused one.
 */
#include "game/KeyboardFocus.h"

#include "ui/GKFocus.h"
#include "ui/GKIEditButton.h"
#include "ui/GKUiState.h"

namespace {

bool IsEditableField(GKHotspot* hotspot) {
    auto* field = dynamic_cast<GKIEditButton*>(hotspot);
    return field && !(field->style & GKES_READONLY);
}

}  // namespace

bool TextFieldHasKeyboard() {
    if (IsEditableField(GKCapturedHotspot)) return true;
    uint32_t focus = GKGetFocus();
    // A focus of 0 means nothing is focused and is never looked up.
    return focus != 0 && IsEditableField(GKFindButton(focus));
}
