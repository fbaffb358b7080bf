#pragma once
#include <cstdint>

// The program's static data of each type id that has a record of its own: initial flag words,
// draw layers and default size (0 x 0: the image size). The handlers come from the families.
struct PartTypeStatic {
    int32_t type;
    uint32_t run, shape, play;
    uint8_t layer0, layer1;
    int32_t defaultW, defaultH;
    bool inferred;  // no behaviour text gives these flags: chosen from what the type does
};

// The row of an own-record type id, or null for an id that shares another's record.
const PartTypeStatic* StaticPartTypeRow(int32_t type);
