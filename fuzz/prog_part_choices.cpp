// The programmable parts' choices table: any bytes as "ProgrammableParts.gkt", its choices read for
// a part of a programmable type (the first byte picks it) whose animation has four sequences; at
// most 16 choices, each a range inside the animation, the current one among them, and the preview
// stepped over them without a read outside the animation.
#include <cstddef>
#include <cstdint>

#include "core/GKFileSource.h"
#include "core/GKText.h"
#include "fuzz/FuzzPart.h"
#include "game/screens/ProgPartDialog.h"
#include "platform/Files.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/SimWorld.h"
#include "ui/GKHotspot.h"

namespace {

constexpr int32_t kTypes[] = {kBag,      kGun,           kTwoLayerScenery, kTimedLauncher,
                              kProgBall, kSupplyCarrier, kColourBlock,     kLetterBlock};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool inOwnFolder = platform::SetCurrentDirectory(FuzzDirectory());
    if (!inOwnFolder) __builtin_trap();
    if (size < 1) return 0;
    const int32_t type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
    Part* p = FuzzPartWithFourSequences(type);
    if (!p) return 0;
    GKAddMemoryFile("ProgrammableParts.gkt", data + 1, size - 1, 0);
    if (GKText::Load(kProgPartsTextBase, "ProgrammableParts.gkt", 0)) {
        ResetProgPartDialog();
        ProgPartDialogState& s = ProgPartDialog();
        s.part = p;
        ProgPartDialogLoadChoices();
        if (s.current >= s.count && s.count > 0) __builtin_trap();
        for (int32_t i = 0; i < kProgPartMaxChoices; ++i) {
            const ProgPartChoice& c = s.choices[i];
            // Type 81's frames are the table's own numbers, shown from the dialog's animation.
            if (type != kTimedLauncher && c.count > 0 && c.firstFrame + c.count > kFuzzPartFrames)
                __builtin_trap();
        }
        GKHotspot preview;
        for (int32_t step = 0; step < 2 * kFuzzPartFrames; ++step) {
            ProgPartPreviewTick(&preview, 0);
            if (s.previewFrame >= kFuzzPartFrames && type != kTimedLauncher) __builtin_trap();
        }
        GKText::Unload(kProgPartsTextBase);
        ResetProgPartDialog();
    }
    EndFuzzPart(p);
    return 0;
}
