/*
 * Presents the system clipboard through the inherited file operations by staging its data in an
 * unnamed temporary file. Open loads the clipboard's data in the chosen format into that file when
 * reading, or leaves it empty when writing, and attaches it as a whole file. Callers then use the
 * base-class reads and writes. Close reads the whole file back, puts it on the clipboard, and then
 * sets any text gathered by PrintText as plain text. The fields carry state from Open to Close, so
 * Close must follow Open on the same object.
 */
#include "core/GKClipboard.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "core/GKString.h"
#include "platform/Clipboard.h"
#include "platform/Files.h"

namespace {
// Format names are cut to this many characters, so a 100-character name keeps its first 79.
constexpr size_t kFormatNameMax = 79;

// A new file only this process knows: made exclusively in the private temporary folder and
// unlinked at once, so it disappears with its stream.
std::FILE* AnonymousFile() {
    std::string path;
    std::FILE* stream = platform::CreateTempFile("Gearkit.cbd", path);
    // The stream stays usable after the unlink. A failed create leaves nothing to delete.
    if (stream) platform::DeleteFile(path);
    return stream;
}
}  // namespace

GKClipboard::~GKClipboard() {
    // Closing here means a written clipboard file still reaches the clipboard when the object is
    // destroyed.
    if (IsOpen()) Close();
}

bool GKClipboard::IsText() const { return GKStringCompareNoCase(format_.c_str(), "Text") == 0; }

bool GKClipboard::Open(const char* format, const char* mode) {
    if (!mode || IsOpen()) return false;
    // Any 'r' or 'R' in the mode means reading. "w", "a" and even "" all mean writing.
    writing_ = !std::strpbrk(mode, "rR");
    format_ = std::string(format ? format : "").substr(0, kFormatNameMax);
    // Companion text from an earlier session is dropped before this one starts.
    companion_.clear();
    hasCompanion_ = false;

    std::vector<uint8_t> data;
    if (!writing_) {
        if (IsText()) {
            std::string text;
            if (!platform::ClipboardGetText(text)) return false;
            data.assign(text.begin(), text.end());
            // The NUL lets a reader treat the file's text as a terminated string.
            data.push_back('\0');
        } else if (!platform::ClipboardGetData(format_, data)) {
            return false;
        }
    }
    std::FILE* stream = AnonymousFile();
    if (!stream) return false;
    // Writing sessions, and reads of empty clipboard data, write nothing here.
    if (!data.empty() && std::fwrite(data.data(), 1, data.size(), stream) != data.size()) {
        std::fclose(stream);
        return false;
    }
    // The stream is rewound so reading starts at the first byte.
    std::rewind(stream);
    Attach(stream, false, 0, 0);
    return true;
}

int GKClipboard::Close() {
    if (!IsOpen()) return -1;
    std::vector<uint8_t> data;
    if (writing_) {
        // The flush makes Size and Read see bytes still sitting in the stdio buffer.
        std::fflush(Stream());
        data.resize(static_cast<size_t>(Size()));
        Seek(0, 0);
        // The buffer is sized to the whole file and then shrunk to what Read actually returned.
        data.resize(Read(data.data(), data.size()));
    }
    int result = GKBFile::Close();
    if (!writing_) return result;
    writing_ = false;
    bool ok;
    if (IsText()) {
        // Text stops at the first NUL, so the bytes "hi\0xx" put "hi" on the clipboard. Without a
        // NUL, all bytes are used.
        auto end = std::find(data.begin(), data.end(), uint8_t{0});
        ok = platform::ClipboardSetText(std::string(data.begin(), end));
    } else {
        ok = platform::ClipboardSetData(format_, data.data(), data.size());
    }
    // The companion text is set only after the main data went on successfully.
    if (ok && hasCompanion_) ok = platform::ClipboardSetText(companion_);
    companion_.clear();
    hasCompanion_ = false;
    // The result is -1 when the clipboard could not be written, even if the file itself closed
    // cleanly.
    return ok ? result : -1;
}

int32_t GKClipboard::PrintText(const char* format, ...) {
    if (!format) return 0;
    va_list args;
    va_start(args, format);
    va_list again;
    // vsnprintf consumes a va_list, so a copy is kept for the second, real formatting pass.
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n > 0) {
        // The extra byte holds the NUL that vsnprintf writes; the resize then drops it.
        std::string text(static_cast<size_t>(n) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<size_t>(n));
        companion_ += text;
    }
    va_end(again);
    // This flag is set even when nothing was formatted, so Close still sets companion text,
    // possibly empty.
    hasCompanion_ = true;
    return n < 0 ? 0 : n;
}
