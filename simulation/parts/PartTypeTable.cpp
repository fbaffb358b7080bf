/*
 * Holds the program's fixed per-type data and builds a type's starting record from it.
 * StaticPartTypeRow finds a type's row in kRows by a linear search. StaticPartType starts from
 * DefaultRecord, copies the row's flag words, layers and default size over it when a row exists,
 * and then applies the type's family handlers last. Ids with no row keep DefaultRecord's layers
 * and whatever else PartTypeRecord starts with, but they still get their family handlers.
 */
#include "simulation/parts/PartTypeTable.h"

#include "simulation/parts/DefaultHandlers.h"
#include "simulation/parts/PartFamilies.h"
#include "simulation/world/Part.h"
#include "simulation/world/PartTypes.h"

namespace {

// Short alias so the layer1 column of a row reads as "no second layer" without widening the table.
constexpr uint8_t kNo = kNoLayer;

// type, run / shape / play flags, layers, default size, inferred.
// clang-format off
constexpr PartTypeStatic kRows[] = {
    {0, 0x0, 0x0, 0x8008, 3, kNo, 0, 0, false},
    {1, 0x4000, 0x180, 0x2000, 4, kNo, 32, 16, false},
    {2, 0x4600, 0x80, 0x0, 4, kNo, 32, 32, false},
    {3, 0x4400, 0xC, 0x0, 4, kNo, 0, 0, false},
    {4, 0x0, 0x4, 0x8408, 3, kNo, 0, 0, true},
    {5, 0x4000, 0x81, 0x0, 4, kNo, 0, 0, false},
    {6, 0x4400, 0x801, 0x8000, 4, kNo, 0, 0, false},
    {7, 0x4000, 0x0, 0x0, 3, kNo, 0, 0, false},
    {8, 0x4000, 0x0, 0x0, 0, kNo, 0, 0, false},
    {9, 0x0, 0x0, 0x8008, 3, kNo, 0, 0, false},
    {10, 0x4000, 0x0, 0x0, 0, kNo, 0, 0, false},
    {11, 0x0, 0x4, 0x0, 5, 2, 0, 0, true},
    {12, 0x400, 0x8000, 0x8008, 3, kNo, 0, 0, false},
    {13, 0x4400, 0x1, 0x8000, 3, kNo, 0, 0, false},
    {14, 0x4000, 0x1, 0x0, 4, kNo, 0, 0, false},
    {15, 0x4000, 0x0, 0x8008, 4, kNo, 0, 0, false},
    {16, 0x4400, 0x0, 0x8008, 4, kNo, 0, 0, false},
    {17, 0x0, 0x4, 0x0, 6, 2, 0, 0, true},
    {18, 0x4600, 0x0, 0x800C, 4, kNo, 0, 0, false},
    {19, 0x400, 0x0, 0x800C, 3, kNo, 0, 0, true},
    {20, 0x0, 0x0, 0x0, 3, kNo, 0, 0, true},
    {21, 0x4200, 0x0, 0x2, 5, kNo, 0, 0, false},
    {22, 0x4000, 0x4, 0x0, 4, kNo, 0, 0, true},
    {23, 0x4200, 0x4, 0x0, 1, kNo, 0, 0, true},
    {24, 0x4400, 0x0, 0x8009, 4, kNo, 0, 0, false},
    {25, 0x4400, 0x0, 0x8008, 3, kNo, 0, 0, false},
    {26, 0x4000, 0x1, 0xA, 5, kNo, 0, 0, false},
    {27, 0x4400, 0x4, 0x8408, 4, kNo, 0, 0, true},
    {28, 0x0, 0x0, 0x8008, 3, kNo, 0, 0, false},
    {29, 0x4000, 0x4, 0x0, 2, kNo, 0, 0, true},
    {30, 0x4400, 0x0, 0x8, 3, kNo, 0, 0, false},
    {31, 0x4400, 0x805, 0x8008, 4, kNo, 0, 0, false},
    {32, 0x0, 0x0, 0x8, 3, kNo, 0, 0, false},
    {33, 0x400, 0x0, 0x8, 3, kNo, 0, 0, false},
    {34, 0x4000, 0x0, 0x8009, 4, kNo, 0, 0, false},
    {35, 0x4400, 0x0, 0x8008, 3, kNo, 0, 0, false},
    {36, 0x600, 0x0, 0x800C, 3, kNo, 0, 0, false},
    {37, 0x4400, 0x0, 0x8008, 4, 0, 0, 0, false},
    {38, 0x4000, 0x0, 0xA, 5, kNo, 0, 0, false},
    {39, 0x4000, 0x0, 0x8, 5, kNo, 0, 0, false},
    {40, 0x4400, 0x801, 0x8008, 2, kNo, 0, 0, false},
    {41, 0x4000, 0x0, 0x0, 0, kNo, 0, 0, true},
    {42, 0x400, 0x8000, 0x8008, 3, kNo, 0, 0, false},
    {43, 0x0, 0x0, 0x8008, 3, kNo, 0, 0, false},
    {44, 0x0, 0x0, 0x8008, 3, kNo, 0, 0, false},
    {45, 0x420, 0x0, 0x800C, 3, kNo, 0, 0, false},
    {46, 0x4000, 0x180, 0x2000, 4, kNo, 32, 16, false},
    {47, 0x4600, 0x0, 0x0, 4, kNo, 0, 0, false},
    {48, 0x4000, 0x180, 0x2000, 4, kNo, 32, 16, false},
    {49, 0x0, 0x4, 0x0, 3, kNo, 0, 0, false},
    {50, 0x4400, 0x801, 0x8009, 4, kNo, 0, 0, false},
    {51, 0x4400, 0x0, 0x8009, 4, kNo, 0, 0, false},
    {52, 0x0, 0x0, 0x8008, 3, kNo, 0, 0, true},
    {53, 0x4600, 0x0, 0x8, 4, kNo, 0, 0, false},
    {54, 0x420, 0x8000, 0x8408, 3, kNo, 0, 0, false},
    {55, 0x4000, 0x0, 0x0, 4, kNo, 0, 0, true},
    {56, 0x4000, 0x180, 0x2000, 4, kNo, 32, 16, false},
    {57, 0x4E00, 0x0, 0x0, 1, kNo, 0, 0, true},
    {58, 0x4000, 0x0, 0x8408, 5, kNo, 0, 0, false},
    {59, 0x0, 0x0, 0x8008, 3, kNo, 0, 0, false},
    {60, 0x4000, 0x180, 0x2000, 4, kNo, 32, 16, false},
    {61, 0x4400, 0x0, 0x8000, 4, kNo, 0, 0, false},
    {62, 0x420, 0x0, 0x8008, 3, kNo, 0, 0, false},
    {63, 0x0, 0x0, 0x8408, 3, kNo, 0, 0, false},
    {64, 0x4000, 0x0, 0x8, 4, kNo, 0, 0, false},
    {65, 0x0, 0x0, 0x8008, 3, kNo, 0, 0, false},
    {66, 0x4000, 0x0, 0x8008, 5, kNo, 0, 0, false},
    {67, 0x4000, 0x0, 0x8009, 4, kNo, 0, 0, false},
    {68, 0x0, 0x0, 0x8008, 3, kNo, 0, 0, false},
    {69, 0x4000, 0x0, 0x8000, 4, kNo, 0, 0, false},
    {70, 0x600, 0x0, 0x800C, 3, kNo, 0, 0, true},
    {71, 0x4000, 0x0, 0x400, 4, 0, 0, 0, false},
    {72, 0x0, 0x4, 0x0, 0, kNo, 0, 0, true},
    {73, 0x4400, 0x0, 0x8000, 4, kNo, 0, 0, false},
    {74, 0x0, 0x0, 0x0, 3, kNo, 0, 0, true},
    {75, 0x4400, 0x4, 0x0, 1, kNo, 0, 0, true},
    {76, 0x4000, 0x0, 0x0, 0, kNo, 0, 0, false},
    {77, 0x4400, 0x0, 0x8008, 4, 0, 0, 0, false},
    {78, 0x4000, 0x0, 0x8008, 3, kNo, 0, 0, false},
    {79, 0x0, 0x4, 0x800C, 2, kNo, 0, 0, true},
    {80, 0x0, 0x0, 0x840C, 3, kNo, 0, 0, false},
    {81, 0x4400, 0x0, 0x8409, 4, kNo, 0, 0, false},
    {82, 0x4000, 0x180, 0x2000, 4, kNo, 32, 16, false},
    {83, 0x4000, 0x180, 0x2000, 4, kNo, 32, 16, false},
    {84, 0x4000, 0x180, 0x2000, 4, kNo, 32, 16, false},
    {85, 0x4000, 0x180, 0x2000, 4, kNo, 32, 16, false},
    {86, 0x4000, 0x1, 0x0, 4, kNo, 0, 0, false},
    {87, 0x0, 0x0, 0x8408, 3, kNo, 0, 0, false},
    {88, 0x4E00, 0x0, 0x0, 1, kNo, 0, 0, true},
    {89, 0x4600, 0x805, 0x8, 3, kNo, 0, 0, false},
    {90, 0x4200, 0x5, 0x8, 3, kNo, 0, 0, false},
    {91, 0x4600, 0x0, 0x8009, 3, kNo, 0, 0, false},
    {92, 0x4600, 0x0, 0x8009, 3, kNo, 0, 0, false},
    {93, 0x4600, 0x0, 0x8009, 3, kNo, 0, 0, false},
    {94, 0x4600, 0x0, 0x8, 5, kNo, 0, 0, false},
    {95, 0x4600, 0x0, 0x8, 3, kNo, 0, 0, false},
    {96, 0x4000, 0x0, 0x40A, 5, kNo, 0, 0, false},
    {97, 0x4000, 0x180, 0x0, 1, kNo, 48, 38, true},
    {98, 0x4000, 0x0, 0x0, 1, kNo, 80, 80, true},
    {99, 0x4600, 0x80, 0x0, 4, kNo, 32, 32, false},
    {100, 0x4600, 0x80, 0x0, 4, kNo, 32, 32, false},
    {101, 0x4600, 0x80, 0x0, 4, kNo, 32, 32, false},
    {102, 0x4600, 0x80, 0x0, 4, kNo, 32, 32, false},
    {103, 0x4600, 0x0, 0x0, 4, kNo, 0, 0, true},
    {104, 0x4600, 0x0, 0x0, 4, kNo, 0, 0, true},
    {105, 0x4600, 0x0, 0x0, 4, kNo, 0, 0, true},
    {106, 0x4600, 0x0, 0x0, 4, kNo, 0, 0, true},
    {107, 0x4000, 0x0, 0x8009, 4, kNo, 0, 0, false},
    {108, 0x0, 0x4, 0x8408, 6, 2, 0, 0, true},
    {109, 0x0, 0x0, 0x0, 3, kNo, 0, 0, true},
    {110, 0x4600, 0x0, 0x1008, 7, kNo, 0, 0, false},
    {116, 0x4400, 0x0, 0x8, 4, kNo, 0, 0, false},
    {117, 0x4600, 0x0, 0x8008, 3, kNo, 0, 0, false},
    {118, 0x4200, 0x180, 0x2000, 4, kNo, 32, 32, false},
    {119, 0x4600, 0x0, 0x8000, 4, kNo, 0, 0, false},
    {120, 0x4000, 0x0, 0xA, 5, kNo, 0, 0, false},
    {121, 0x4000, 0x180, 0x1080, 8, kNo, 64, 64, false},
    {122, 0x4000, 0x180, 0x1080, 8, kNo, 96, 80, false},
    {123, 0x4000, 0x180, 0x1080, 8, kNo, 64, 64, false},
    {124, 0x4000, 0x180, 0x1080, 8, kNo, 80, 48, false},
    {125, 0x4000, 0x180, 0x2000, 4, kNo, 32, 16, false},
    {126, 0x4600, 0x80, 0x0, 4, kNo, 32, 32, false},
    {127, 0x4000, 0x180, 0x1480, 8, kNo, 48, 48, false},
    {136, 0x4000, 0x0, 0x8408, 6, kNo, 0, 0, false},
    {137, 0x4400, 0x0, 0x8408, 6, kNo, 0, 0, false},
    {138, 0x20, 0x0, 0x800C, 3, kNo, 0, 0, false},
    {139, 0x4400, 0xC, 0x0, 4, kNo, 0, 0, false},
    {148, 0x4000, 0x0, 0x8008, 5, kNo, 0, 0, false},
};
// clang-format on

}  // namespace

// Scans every row in order and returns the first one whose id matches. The table skips ids such as
// 111 to 115 and 128 to 135, so these ids get null, as does any id above 148. The search is linear
// over about 130 rows, so callers that need a row often should keep the pointer rather than search
// again.
const PartTypeStatic* StaticPartTypeRow(int32_t type) {
    for (const PartTypeStatic& row : kRows)
        if (row.type == type) return &row;
    // Null here is the case where StaticPartType keeps DefaultRecord's flags, layers and size for
    // the id.
    return nullptr;
}

namespace {

// Fills every handler slot assigned here with its Default routine. A type that has neither a row
// nor family handlers therefore still has a callable handler for collide, tick, shape, flip,
// resize, pull and draw.
PartTypeRecord DefaultRecord() {
    PartTypeRecord r;
    r.Collide = DefaultCollide;
    r.Tick = DefaultTick;
    r.RefreshShape = DefaultRefreshShape;
    r.Flip = DefaultFlip;
    r.Resized = DefaultResized;
    r.Pulled = DefaultPulled;
    r.Draw = DefaultDraw;
    // Layer 7 is only the fallback for ids without a row: any row replaces both layer values,
    // including rows whose second layer is kNo.
    r.layer[0] = 7;
    r.layer[1] = kNoLayer;
    return r;
}

}  // namespace

// Returns the record by value, so each call builds a fresh copy and changing it never touches the
// table.
PartTypeRecord StaticPartType(int32_t type) {
    PartTypeRecord r = DefaultRecord();
    // With a row, all three flag words, both layers and the default size are copied as one unit.
    // No field is merged with the default, so a row value of 0 replaces the default too.
    if (const PartTypeStatic* row = StaticPartTypeRow(type)) {
        r.initRunFlags = row->run;
        r.initShapeFlags = row->shape;
        r.initPlayFlags = row->play;
        r.layer[0] = row->layer0;
        r.layer[1] = row->layer1;
        // A default size of 0 x 0 stands for the image size. Row 97, for example, gives 48 x 38
        // instead.
        r.defaultW = row->defaultW;
        r.defaultH = row->defaultH;
    }
    // The handlers are applied after the row, so whatever ApplyPartTypeHandlers writes replaces
    // both the DefaultRecord handlers and any row values it also sets.
    if (const PartTypeHandlers* handlers = PartTypeHandlersOf(type)) ApplyPartTypeHandlers(*handlers, r);
    return r;
}
