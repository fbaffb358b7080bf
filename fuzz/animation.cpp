#include <cstddef>
#include <cstdint>

#include <string>

#include "core/GKResource.h"
#include "fuzz/FuzzFile.h"
#include "graphics/GKAnim.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"

// Loads the bytes as a .gka file, asks every query and draws the first frames plain, mirrored
// and scaled into a small 16-bit buffer. Real bitmap tables lie beside it under the names the
// seeds' tags give, so that frames reach the drawing of their cels.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static GKBuffer buffer(48, 32, 16, true);
    static const bool tables = [] {
        const std::string seeds = GK_FUZZ_SEEDS "/bitmap_table/";
        FuzzCopyBeside(seeds + "eight.gkb", "toy.gkb");
        FuzzCopyBeside(seeds + "sixteen.gkb", "t.gkb");
        FuzzCopyBeside(seeds + "compiled.gkb", "c.gkb");
        return true;
    }();
    (void)tables;
    GKAnim* anim = GKAnim::Load(FuzzMemoryFile(data, size, "fuzz.gka").c_str(), nullptr);
    if (!anim) return 0;
    GKBuffer* previous = GKBuffer::SelectBuffer(&buffer);
    GKRect rect;
    anim->GetFrameRect(kAnimAllFrames, &rect);
    const int32_t frames = anim->FrameCount() < 64 ? anim->FrameCount() : 64;
    for (int32_t f = -1; f <= frames; ++f) {
        anim->GetFrameRect(f, &rect);
        anim->GetSequenceAtFrame(f);
        anim->GetSequence(f, nullptr, nullptr);
        anim->SetScale(1, 1, 1, 1);
        for (int32_t orient = 0; orient < 4; ++orient) anim->Draw(f, 4, -3, orient);
        anim->SetScale(3, 2, 2, 5);
        anim->Draw(f, -7, 5, 3);
        anim->UnloadFrame(f);
    }
    for (int32_t id = -1; id < 4; ++id) anim->GetSequenceStart(id), anim->GetSequenceLength(id);
    anim->UnloadFrame(kAnimAllFrames);
    GKBuffer::SelectBuffer(previous);
    anim->Remove();
    return 0;
}
