/*
 * Text goes to the installed back-end. Data under private format names is kept in a map inside the
 * process, guarded by a mutex.
 */
#include "platform/Clipboard.h"

#include <map>
#include <mutex>

#include "platform/Backend.h"

namespace platform {
namespace {

struct PrivateFormats {
    std::mutex lock;
    // std::less<> lets a string_view look up a key without building a string.
    std::map<std::string, std::vector<uint8_t>, std::less<>> data;
};

PrivateFormats& Formats() {
    static PrivateFormats formats;
    return formats;
}

}  // namespace

bool ClipboardGetText(std::string& text) {
    // Cleared first, so nothing from the caller's earlier text survives a failed read.
    text.clear();
    return CurrentBackend().GetClipboardText(text);
}

bool ClipboardSetText(std::string_view text) { return CurrentBackend().SetClipboardText(text); }

bool ClipboardGetData(std::string_view format, std::vector<uint8_t>& data) {
    PrivateFormats& formats = Formats();
    std::lock_guard guard(formats.lock);
    auto at = formats.data.find(format);
    if (at == formats.data.end()) return false;
    data = at->second;
    return true;
}

bool ClipboardSetData(std::string_view format, const void* data, size_t size) {
    // A null pointer is accepted only with a size of 0, which stores empty data. Setting a format
    // again replaces what it held.
    if (!data && size) return false;
    PrivateFormats& formats = Formats();
    std::lock_guard guard(formats.lock);
    const auto* bytes = static_cast<const uint8_t*>(data);
    formats.data[std::string(format)] = std::vector<uint8_t>(bytes, bytes + size);
    return true;
}

void ClearClipboardFormats() {
    std::lock_guard guard(Formats().lock);
    Formats().data.clear();
}

}  // namespace platform
