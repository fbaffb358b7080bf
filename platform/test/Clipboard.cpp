/*
 * Stands in for the system clipboard in tests: one process-wide text, guarded by a mutex, where an
 * empty optional means nothing has been set.
 */
#include <mutex>
#include <optional>

#include "platform/Clipboard.h"
#include "platform/ClipboardBackends.h"

namespace platform {
namespace {

struct TestClipboard {
    std::mutex lock;
    std::optional<std::string> text;
};

TestClipboard& Board() {
    static TestClipboard board;
    return board;
}

}  // namespace

namespace clipboard_backend {

bool TestGetText(std::string& text) {
    std::lock_guard guard(Board().lock);
    // An empty optional, not empty text, is what makes reading fail; text set to empty reads back
    // as a success.
    if (!Board().text) return false;
    text = *Board().text;
    return true;
}

bool TestSetText(std::string_view text) {
    std::lock_guard guard(Board().lock);
    Board().text = std::string(text);
    return true;
}

}  // namespace clipboard_backend

void test::ResetClipboard() {
    {
        std::lock_guard guard(Board().lock);
        Board().text.reset();
    }
    clipboard_backend::TestClearPrivate();
}

}  // namespace platform
