#pragma once
#include <cstdint>
#include <string>

#include "core/GKBFile.h"

// The system clipboard seen as a file, so that clipboard data is written and read with the file
// operations. Opened for reading, the file holds the clipboard's data in the named format (plain
// text, with its NUL, for "Text" in any case); opened for writing, closing the file puts what was
// written on the clipboard. The file is an anonymous one in the user's private temporary folder:
// it has no name another user could plant or read, and nothing is left behind.
class GKClipboard : public GKBFile {
public:
    GKClipboard() = default;
    ~GKClipboard() override;

    // mode without 'r' writes. False for a null mode, when already open, or, reading, when the
    // clipboard holds nothing in that format.
    [[nodiscard]] bool Open(const char* format, const char* mode);
    // Closes the file; after writing, its data goes on the clipboard (plain text up to its NUL).
    // The file's close result, or -1 when the clipboard could not be written.
    int Close();
    // Formatted text for a plain-text companion that goes on the clipboard as well when the
    // file is closed after writing. Characters added.
    int32_t PrintText(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    bool IsText() const;

    bool writing_ = false;
    std::string format_;
    std::string companion_;
    bool hasCompanion_ = false;
};
