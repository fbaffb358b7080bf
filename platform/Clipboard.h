#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The system clipboard. Texts are the program's 8-bit Windows-1252; the SDL back-end converts them
// to and from the system's UTF-8. Data under a private format name stays inside this process,
// which is all the program exchanges it with.
namespace platform {

// False when the clipboard holds no text (or no clipboard can be reached).
bool ClipboardGetText(std::string& text);
// Replaces the clipboard's contents with the text. False when it cannot be set.
bool ClipboardSetText(std::string_view text);
// Data stored under `format`. False when there is none.
bool ClipboardGetData(std::string_view format, std::vector<uint8_t>& data);
bool ClipboardSetData(std::string_view format, const void* data, size_t size);
// Forgets the data of every private format (the platform layer's reset).
void ClearClipboardFormats();

}  // namespace platform
