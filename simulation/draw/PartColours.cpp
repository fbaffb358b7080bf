/*
 * Maps colourable parts to colours through three tables: kChoices gives each choice's palette
 * index, kAliases gives each listed palette index its kColours entry, and kColours holds the
 * colours. SetPartColour stores a choice's index in part->value, GetPartColourRGB reads it back
 * through kAliases, and FindPartColour goes the other way, from a colour to its entry number.
 */
#include "simulation/draw/PartColours.h"

#include "graphics/GKPalette.h"

// clang-format off
const GKColor PartColourTable::kColours[kPartColourCount] = {
    0x01B700B7, 0x01870087, 0x01FF009F, 0x01E7009B, 0x01CF0083, 0x01EF0000, 0x01FF4343, 0x01B76B83,
    0x01FFE770, 0x01EBB39F, 0x01FFDB9B, 0x01FFE3BF, 0x0163AB63, 0x018BD36B, 0x0100A300, 0x0100D700,
    0x0100FF00, 0x017FFF83, 0x014F6F5B, 0x0100BB5B, 0x0100DB6B, 0x0100F37B, 0x0193FFCF, 0x017FFFFF,
    0x0100F3F3, 0x0100D7F3, 0x017BA3D7, 0x0100B3F3, 0x011B1BFF, 0x010000CB, 0x010000A3, 0x013F5F93,
    0x019F009F, 0x01000000, 0x01737373, 0x018797BF, 0x01C3C3C3, 0x01E1DFDF, 0x01FFFFFF,
};

// Each choice's index is listed in kAliases with entry k, so choice k reads back as kColours[k];
// the five further aliases map other indexes onto entries already listed.
const int32_t PartColourTable::kChoices[kPartColourCount] = {
    28, 65, 1, 144, 25, 9, 57, 131, 3, 55, 11, 191, 35, 171, 2, 42, 10, 175, 40, 98,
    106, 174, 190, 239, 14, 110, 118, 6, 12, 76, 4, 13, 64, 5, 8, 99, 7, 127, 15,
};

const PartColourTable::Alias PartColourTable::kAliases[44] = {
    {28, 0}, {65, 1}, {1, 2}, {144, 3}, {25, 4}, {9, 5}, {57, 6}, {131, 7}, {3, 8}, {55, 9},
    {179, 9}, {183, 5}, {11, 10}, {191, 11}, {35, 12}, {171, 13}, {163, 13}, {114, 12}, {2, 14},
    {42, 15}, {10, 16}, {175, 17}, {167, 13}, {40, 18}, {98, 19}, {106, 20}, {174, 21}, {190, 22},
    {239, 23}, {14, 24}, {110, 25}, {118, 26}, {6, 27}, {12, 28}, {76, 29}, {4, 30}, {13, 31},
    {64, 32}, {5, 33}, {8, 34}, {99, 35}, {7, 36}, {127, 37}, {15, 38},
};
// clang-format on

namespace {

// The low byte is taken as red, the next as green, the next as blue.
uint16_t PixelOf(GKColor rgb) {
    return GKPackPixel(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff, GKPixelFormat565);
}

}  // namespace

GKColor GetPartColourRGB(const Part* part, int32_t choice) {
    // Worked: choice 3 gives index 144, whose alias gives entry 3; a choice of 39 or more gives
    // -1, which no alias lists, so 0.
    int32_t index = choice < 0                  ? part->value
                    : choice < kPartColourCount ? PartColourTable::kChoices[choice]
                                                : -1;
    for (const PartColourTable::Alias& a : PartColourTable::kAliases)
        if (a.index == index) return PartColourTable::kColours[a.entry];
    return 0;
}

int32_t SetPartColour(Part* part, int32_t choice) {
    int32_t old = part->value;
    // An out-of-range choice leaves value unchanged but still returns it.
    if (choice >= 0 && choice < kPartColourCount) part->value = PartColourTable::kChoices[choice];
    return old;
}

// A palette index is matched through its pixel: the palette entry and each table colour packed
// alike, so that a level's old background index finds the table colour it shows.
int32_t FindPartColour(GKColor colour) {
    if (colour < 256) {
        const GKPalette::Entry& e = GKGlobalPalette.entries[colour];
        colour = GKPixelColor(GKPackPixel(e.red, e.green, e.blue, GKPixelFormat565));
    }
    for (int32_t k = 0; k < kPartColourCount; ++k) {
        GKColor c = PartColourTable::kColours[k];
        // Pixel-form colours match the first table colour that packs to the same pixel; RGB-form
        // colours must be equal.
        if (GKColorIsPixel(colour) ? GKPixelColor(PixelOf(c)) == colour : c == colour) return k;
    }
    return kNoPartColour;
}

GKColor GetPartColourEntry(int32_t k) {
    // Out of range gives 0.
    return k >= 0 && k < kPartColourCount ? PartColourTable::kColours[k] : 0;
}
