/*
 * Keeps the headless clipboard's text in one process-wide slot. Getting, setting and clearing each
 * take the slot's mutex, so calls from different threads never overlap.
 */
#include "platform/headless/HeadlessClipboard.h"

#include <mutex>
#include <optional>

#include "platform/Clipboard.h"
#include "platform/headless/TestBackend.h"

namespace platform {
namespace {

// Text stays as given: the headless clipboard holds the program's own 8-bit text.
struct HeadlessBoard {
    std::mutex lock;
    // An unset slot means no text and makes a get fail. Setting an empty string still counts as
    // text.
    std::optional<std::string> text;
};

HeadlessBoard& Board() {
    static HeadlessBoard board;
    return board;
}

}  // namespace

bool HeadlessGetClipboardText(std::string& text) {
    std::lock_guard guard(Board().lock);
    if (!Board().text) return false;
    text = *Board().text;
    return true;
}

bool HeadlessSetClipboardText(std::string_view text) {
    std::lock_guard guard(Board().lock);
    Board().text = std::string(text);
    return true;
}

void HeadlessClearClipboardText() {
    std::lock_guard guard(Board().lock);
    Board().text.reset();
}

void test::ResetClipboard() {
    HeadlessClearClipboardText();
    ClearClipboardFormats();
}

}  // namespace platform
