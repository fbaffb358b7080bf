#pragma once
#include <cstdint>
#include <string>

#include "platform/Window.h"

namespace platform {

// Shows a modal message box with the program's 8-bit texts. `flags` are the MB_ bits (buttons,
// icon, default button). Returns the IDOK / IDCANCEL / IDYES / ... of the chosen button, the
// cancelling button's id when the box is closed, or 0 when no box could be shown. Works before
// any window exists.
int ShowMessageBox(WindowId owner, const std::string& text, const std::string& caption, uint32_t flags);

}  // namespace platform
