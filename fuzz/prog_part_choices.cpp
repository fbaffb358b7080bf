// The programmable parts' choices table: any bytes as "ProgrammableParts.gkt", its choices read for
// a part of a programmable type (the first byte picks it) whose animation has four sequences; at
// most 16 choices, each a range inside the animation, the current one among them, and the preview
// stepped over them without a read outside the animation.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/GKFileSource.h"
#include "core/GKText.h"
#include "fuzz/FuzzFile.h"
#include "game/screens/ProgPartDialog.h"
#include "graphics/GKAnimWriter.h"
#include "platform/Files.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/SimWorld.h"
#include "ui/GKHotspot.h"

namespace {

constexpr int32_t kTypes[] = {kBag,      kGun,           kTwoLayerScenery, kTimedLauncher,
                              kProgBall, kSupplyCarrier, kColourBlock,     kLetterBlock};
constexpr int32_t kFrames = 12;

// Twelve frames in four sequences (ids 1-4 at frames 0, 3, 6, 9), written once.
const std::string& AnimationFile() {
    static const std::string name = [] {
        GKAnimSource anim;
        anim.width = anim.height = 8;
        for (int i = 0; i < kFrames; ++i) anim.frames.push_back({0, 0, 8, 8, {}});
        anim.sequences = {{0, 1}, {3, 2}, {6, 3}, {9, 4}};
        std::string path = FuzzDirectory() + "/PARTS.gka";
        GKWriteAnim(path.c_str(), anim);
        return path;
    }();
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool inOwnFolder = platform::SetCurrentDirectory(FuzzDirectory());
    if (!inOwnFolder) __builtin_trap();
    if (size < 1) return 0;
    const int32_t type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
    ResetSimWorld(Sim());
    AllocPartPool(Sim(), 2);
    KogAnim*& slot = Sim().partAnims[type];
    slot = LoadKogAnim(AnimationFile().c_str());
    Part* p = slot ? CreatePart(Sim(), type) : nullptr;
    if (!p) return 0;
    MovePartToList(Sim(), p);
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
            if (type != kTimedLauncher && c.count > 0 && c.firstFrame + c.count > kFrames) __builtin_trap();
        }
        GKHotspot preview;
        for (int32_t step = 0; step < 2 * kFrames; ++step) {
            ProgPartPreviewTick(&preview, 0);
            if (s.previewFrame >= kFrames && type != kTimedLauncher) __builtin_trap();
        }
        GKText::Unload(kProgPartsTextBase);
        ResetProgPartDialog();
    }
    return 0;
}
