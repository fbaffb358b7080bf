#include "game/HintSet.h"

#include "core/GKByteSource.h"

void HintSet::Clear() {
    for (HintMarker& m : markers) m = HintMarker{};
    count = 0;
    shown = false;
    redrawCount = 0;
}

bool HintSet::Read(GKByteSource& in, int32_t version) {
    Clear();
    uint16_t ignored = 0;
    if (!in.U16(ignored)) return false;
    for (HintMarker& m : markers) {
        int16_t x = 0, y = 0, orientation = 0;
        if (!in.S16(x) || !in.S16(y) || (version >= 0x112 && !in.S16(orientation))) return false;
        if (!in.String(m.text, sizeof m.text, kHintTextSize)) return false;
        m.x = x;
        m.y = y;
        m.orientation = orientation & 3;
        if (m.text[0]) ++count;
    }
    return true;
}

void HintSet::Write(GKByteSink& out) const {
    out.U16(static_cast<uint16_t>(count));
    for (const HintMarker& m : markers) {
        out.S16(m.x);
        out.S16(m.y);
        out.S16(m.orientation);
        out.String(m.text);
    }
}

void HintSet::Show(int32_t redraw) {
    redrawCount = redraw;
    shown = count > 0;
}

void HintSet::Hide() { shown = false; }
