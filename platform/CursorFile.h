#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Cursor files (.gkc): the program's own pointer images and its window icon, which the program
// carries beside its executable. Little-endian:
//   "GKCR", u16 version (1), u16 count, then per picture:
//   u16 number, u16 width, u16 height, u16 hotX, u16 hotY, width * height pixels as u32 0xAARRGGBB
// rows top-down. Numbers are unique and at least 1; sides are 1 to 256; the hot spot lies inside.
namespace platform {

inline constexpr const char* kProgramCursorFile = "Cursors.gkc";        // cursors by number
inline constexpr const char* kProgramIconFile = "ApplicationIcon.gkc";  // picture 1: the window icon
inline constexpr int kCursorFileVersion = 1;
inline constexpr int kCursorArtMaxSide = 256;

struct CursorArt {
    int number = 0;
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint32_t> argb;  // width * height, rows top-down
};

// False for a file that breaks a rule above: GKLastError GKErrBadFormat, GKLastErrorText giving
// the reason and the offset (LoadCursorFile: after the path; GKErrNotFound when it cannot be read).
[[nodiscard]] bool ReadCursorFile(const uint8_t* data, size_t size, std::vector<CursorArt>& out);
[[nodiscard]] bool LoadCursorFile(const std::string& path, std::vector<CursorArt>& out);
// The file's bytes; false, GKErrBadFormat with the reason, when a picture breaks a rule.
[[nodiscard]] bool WriteCursorFile(const std::vector<CursorArt>& art, std::vector<uint8_t>& out);

}  // namespace platform
