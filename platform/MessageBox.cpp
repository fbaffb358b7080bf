/*
 * Maps MB_ flag bits to button ids and shows a box through the backend, or takes a scripted answer
 * in its place. The program's CP1252 texts are converted to UTF-8 first.
 */
#include "platform/MessageBox.h"

#include "platform/Backend.h"
#include "platform/ScriptedInput.h"
#include "platform/TextCodec.h"
#include "platform/WindowState.h"

namespace platform {

std::vector<int> MessageBoxButtons(uint32_t flags) {
    switch (flags & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE:
            return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL:
            return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        case MB_RETRYCANCEL:
            return {IDRETRY, IDCANCEL};
        default:
            return {IDOK};
    }
}

int MessageBoxDefaultButton(uint32_t flags) {
    std::vector<int> buttons = MessageBoxButtons(flags);
    // The default-button bits are shifted down to an index: index 1 on MB_YESNO picks IDNO, and an
    // index past the list falls back to the first button.
    size_t index = (flags & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons[0];
}

int MessageBoxCancelButton(uint32_t flags) {
    std::vector<int> buttons = MessageBoxButtons(flags);
    for (int b : buttons)
        if (b == IDCANCEL) return b;
    // With no Cancel button, a one-button box cancels to that button and a larger box to 0:
    // MB_YESNO gives 0, MB_OK gives IDOK.
    return buttons.size() == 1 ? buttons[0] : 0;
}

int ShowMessageBox(WindowId, const std::string& text, const std::string& caption, uint32_t flags) {
    const std::string utf8Text = Cp1252ToUtf8(text), utf8Caption = Cp1252ToUtf8(caption);
    int answer;
    // A scripted answer replaces the real box; the backend is only told about it.
    if (ProcessScriptedInput().TakeAnswer(answer))
        CurrentBackend().NoteScriptedMessageBox(utf8Text, utf8Caption, flags, answer);
    else
        answer = CurrentBackend().MessageBox(utf8Text, utf8Caption, flags);
    // A scripted answer stands for a box that was shown: what the system reported meanwhile is
    // taken in the same way.
    TakeInputAfterModalBox();
    return answer;
}

}  // namespace platform
