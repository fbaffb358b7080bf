/*
 * Keeps 256-colour palettes together with their 16-bit colour tables. Loading a palette file, or
 * building from packed values, fills the entries and then calls BuildColorTable, which packs them
 * in the current default pixel format. A copy-constructed palette has a null colour table pointer,
 * so BuildColorTable and the rebuild in AddSystemColors do nothing for it. The global palette and
 * the default format defined here are shared by the rest of the graphics layer.
 */
#include "graphics/GKPalette.h"

#include <cstring>

#include "core/GKError.h"
#include "core/GKFile.h"
#include "core/GKFileBytes.h"
#include "graphics/GKColor.h"

GKPalette GKGlobalPalette;
uint32_t GKDefaultPixelFormat = GKPixelFormat555;

const GKPalette::Entry GKSystemColors::kLow[10] = {
    {0, 0, 0, 0},     {128, 0, 0, 0},   {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0}, {0, 128, 128, 0}, {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
};
const GKPalette::Entry GKSystemColors::kHigh[10] = {
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},   {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0}, {255, 255, 255, 0},
};
const GKPalette::Entry GKSystemColors::kLight = {192, 192, 192, 0};
const GKPalette::Entry GKSystemColors::kHighlight = {255, 255, 255, 0};
const GKPalette::Entry GKSystemColors::kShadow = {128, 128, 128, 0};

namespace {

constexpr uint16_t kPaletteVersion = 0x0300;

bool SameColour(const GKPalette::Entry& a, const GKPalette::Entry& b) {
    // Flags are not compared, so two entries that differ only in flags count as the same colour.
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

bool ReadTag(GKFile& file, const char* tag) {
    char bytes[4];
    return file.Read(bytes, 4) == 4 && std::memcmp(bytes, tag, 4) == 0;
}

bool ReadNonZeroU32(GKFile& file) {
    uint8_t bytes[4];
    return file.Read(bytes, 4) == 4 && GKGetU32(bytes) != 0;
}

bool ReadU16(GKFile& file, uint16_t* value) {
    uint8_t bytes[2];
    if (file.Read(bytes, 2) != 2) return false;
    *value = GKGetU16(bytes);
    return true;
}

}  // namespace

GKPalette::GKPalette(const char* fileName, bool withSystemColors) : colorTable(tableWords_) {
    // A file that cannot be read is reported and leaves the colour table zero.
    if (fileName) static_cast<void>(Load(fileName));
    if (withSystemColors) AddSystemColors();
}

GKPalette::GKPalette(const uint32_t* source, int first, int count) : colorTable(tableWords_) {
    if (!source) return;
    for (int i = 0; i < count; ++i) {
        const int at = first + i;
        if (at < 0 || at > 255) continue;
        const uint32_t v = source[i];
        // Each value is unpacked low byte first: 0x00102030 becomes red 0x30, green 0x20, blue
        // 0x10, flags 0.
        entries[at] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    }
    BuildColorTable();
}

GKPalette::GKPalette(const GKPalette& other) { std::memcpy(entries, other.entries, sizeof entries); }

GKPalette* GKPalette::CopyFrom(const GKPalette* other) {
    // A null or self source leaves the entries as they are, yet the table is still rebuilt, which
    // picks up a changed default format.
    if (other && other != this) std::memcpy(entries, other->entries, sizeof entries);
    BuildColorTable();
    return this;
}

bool GKPalette::Load(const char* fileName) {
    GKFile file;
    if (!file.Open(fileName, "rb")) return false;
    uint16_t version = 0, count = 0;
    // Each check runs only if the ones before it passed, so the first short read or mismatch ends
    // the header.
    bool ok = ReadTag(file, "RIFF") && ReadNonZeroU32(file) && ReadTag(file, "PAL ") &&
              ReadTag(file, "data") && ReadNonZeroU32(file) && ReadU16(file, &version) &&
              version == kPaletteVersion && ReadU16(file, &count);
    // Fewer than 256 colours leave the later entries as they were; a count over 256 reads only the
    // first 256.
    for (int i = 0; ok && i < count && i < 256; ++i) {
        uint8_t bytes[4];
        ok = file.Read(bytes, 4) == 4;
        if (ok) entries[i] = {bytes[0], bytes[1], bytes[2], bytes[3]};
    }
    if (!ok) {
        GKLastError = GKErrBadFormat;
        GKReportError("\"%s\" is not a Microsoft palette file", fileName);
        file.Close();
        return false;
    }
    BuildColorTable();
    file.Close();
    return true;
}

bool GKPalette::Save(const char* fileName) const {
    // The 24-byte header and 256 entries make 1048 bytes, so the RIFF size is 1040 and the data
    // size 1028.
    uint8_t bytes[24 + 4 * 256];
    std::memcpy(bytes, "RIFF", 4);
    GKPutU32(bytes + 4, sizeof bytes - 8);
    // One 8-byte copy writes both the form type and the chunk tag.
    std::memcpy(bytes + 8, "PAL data", 8);
    GKPutU32(bytes + 16, sizeof bytes - 20);
    GKPutU16(bytes + 20, kPaletteVersion);
    GKPutU16(bytes + 22, 256);
    for (int i = 0; i < 256; ++i) {
        uint8_t* e = bytes + 24 + 4 * i;
        e[0] = entries[i].red, e[1] = entries[i].green, e[2] = entries[i].blue, e[3] = entries[i].flags;
    }
    GKFile file;
    if (!file.Open(fileName, "wb")) return false;
    const bool written = file.Write(bytes, sizeof bytes) == sizeof bytes;
    // Close is called even when the write came up short; both must succeed.
    return file.Close() == 0 && written;
}

void GKPalette::BuildColorTable() {
    if (!colorTable) return;
    for (int i = 0; i < 256; ++i)
        colorTable[i] = GKPackPixel(entries[i].red, entries[i].green, entries[i].blue, GKDefaultPixelFormat);
    // AddSystemColors takes a non-zero word here as the sign that a table was built.
    colorTable[kColorTableFormatWord] = uint16_t(GKDefaultPixelFormat);
}

int GKPalette::Nearest(const uint8_t rgb[3], int first, int count) const {
    int best = 0;
    uint32_t bestDistance = 0;
    for (int i = first; i < first + count; ++i) {
        if (i < 0 || i > 255) continue;
        // Differences are scaled by 1.18 for red and 0.75 for green and blue with integer
        // division, then squared and summed.
        int dr = 118 * (int(rgb[0]) - entries[i].red) / 100;
        int dg = 75 * (int(rgb[1]) - entries[i].green) / 100;
        int db = 75 * (int(rgb[2]) - entries[i].blue) / 100;
        uint32_t d = uint32_t(dr * dr + dg * dg + db * db);
        // The strict less-than keeps the lowest index among equal distances.
        if (i == first || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

bool GKPalette::Equals(const GKPalette* other) const {
    if (!other) return false;
    for (int i = 0; i < 256; ++i)
        if (!SameColour(entries[i], other->entries[i])) return false;
    return true;
}

void GKPalette::AddSystemColors() {
    for (int i = 0; i < 10; ++i) {
        entries[i] = GKSystemColors::kLow[i];
        entries[246 + i] = GKSystemColors::kHigh[i];
    }
    const GKPalette::Entry* threeD[3] = {&GKSystemColors::kLight, &GKSystemColors::kHighlight,
                                         &GKSystemColors::kShadow};
    auto isThreeD = [&](const Entry& e) {
        for (const Entry* c : threeD)
            if (SameColour(e, *c)) return true;
        return false;
    };
    // With kLow and kHigh just copied, none of the three entries matches a 3-D colour, so all
    // three are replaced every time.
    if (!isThreeD(entries[8])) entries[8] = GKSystemColors::kShadow;
    if (!isThreeD(entries[9])) entries[9] = GKSystemColors::kLight;
    if (!isThreeD(entries[246])) entries[246] = GKSystemColors::kHighlight;
    // A table is rebuilt only when its format word is non-zero, that is, after a build; an
    // all-zero table stays zero.
    if (colorTable && colorTable[kColorTableFormatWord] != 0) BuildColorTable();
}
