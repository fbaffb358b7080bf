/*
 * Builds, swaps and releases the text control of a list or field, loading its font or bitmap table
 * by file name. Build makes an owned control of the asked kind and sets the ownership bits. Drop
 * reads those bits to release only what was loaded or made here. SetFont and
 * GKTextControlFromRecord both call Drop before building, so a control is never replaced without
 * its owned parts being released. `flags` must point at the widget's flag word before any call,
 * since Drop always writes it.
 */
#include "ui/GKTextControlOwner.h"

#include <new>

#include "core/GKPath.h"
#include "core/GKString.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKBitmapTextControl.h"
#include "graphics/GKFont.h"
#include "graphics/GKFontTextControl.h"

namespace {

constexpr uint32_t kControlTextFlags = 7;

// Loads by the whole name, then by its file-name part.
template <class Load>
auto LoadEither(const char* name, Load load) {
    // The bare name is tried only when the path has a directory part, so the same name is never
    // loaded twice.
    auto* r = load(name);
    if (!r) {
        const char* bare = GKPathFileName(name);
        if (bare && bare != name) r = load(bare);
    }
    return r;
}

bool Build(GKTextControlOwner& owner, uint32_t kind, const char* fileName) {
    if (kind == GKTC_FONTKIND) {
        GKFont* font = fileName && *fileName
                           ? LoadEither(fileName, [](const char* n) { return GKFont::Load(n); })
                           : nullptr;
        // A missing font still gives a control, just without a font, and OWNSFONT is then left
        // clear.
        auto* control = new (std::nothrow) GKFontTextControl(nullptr, kControlTextFlags, font);
        if (!control) {
            // The font loaded for a control that could not be made is released here, since nothing
            // else holds it.
            if (font) font->Remove();
            return false;
        }
        owner.control = control;
        *owner.flags |= GKTC_OWNSCONTROL | (font ? uint32_t(GKTC_OWNSFONT) : 0u);
        return true;
    }
    if (kind == GKTC_TABLEKIND) {
        GKBitmapTable* table =
            fileName && *fileName
                ? LoadEither(fileName, [](const char* n) { return GKBitmapTable::Load(n, 0); })
                : nullptr;
        auto* control = new (std::nothrow) GKBitmapTextControl(nullptr, kControlTextFlags, table);
        if (!control) {
            if (table) table->Remove();
            return false;
        }
        owner.control = control;
        *owner.flags |= GKTC_OWNSCONTROL | (table ? uint32_t(GKTC_OWNSTABLE) : 0u);
        return true;
    }
    return false;
}

}  // namespace

void GKTextControlOwner::Drop() {
    if (control) {
        if (*flags & GKTC_OWNSFONT)
            if (auto* f = dynamic_cast<GKFontTextControl*>(control)) {
                GKFont* font = f->Font();
                // The font is detached before Remove, so the control never points at a released
                // font.
                f->SetFont(nullptr);
                if (font) font->Remove();
            }
        if (*flags & GKTC_OWNSTABLE)
            if (auto* b = dynamic_cast<GKBitmapTextControl*>(control)) {
                GKBitmapTable* table = b->Table();
                b->SetTable(nullptr);
                if (table) table->Remove();
            }
        // Drop clears only the ownership bits; the widget's other bits in the same word survive.
        if (*flags & GKTC_OWNSCONTROL) delete control;
    }
    control = nullptr;
    *flags &= ~uint32_t(GKTC_OWNSALL);
}

bool GKTextControlOwner::SetFont(GKTextControl* given, const char* fileName) {
    Drop();
    if (given) {
        // Drop has cleared the ownership bits, so a given control is never deleted here.
        control = given;
        return true;
    }
    // An unknown extension gives kind 0, Build returns false and no control is left in use.
    return Build(*this, GKTextControlKindOf(fileName), fileName);
}

const char* GKTextControlOwner::ResourceName() const {
    if (auto* f = dynamic_cast<GKFontTextControl*>(control))
        return f->Font() ? f->Font()->GetName() : nullptr;
    if (auto* b = dynamic_cast<GKBitmapTextControl*>(control))
        return b->Table() ? b->Table()->GetName() : nullptr;
    return nullptr;
}

uint32_t GKTextControlKindOf(const char* fileName) {
    const char* ext = fileName ? GKPathExtension(fileName) : nullptr;
    if (!ext) return 0;
    if (GKStringCompareNoCase(ext, ".gkf") == 0) return GKTC_FONTKIND;
    if (GKStringCompareNoCase(ext, ".gkb") == 0) return GKTC_TABLEKIND;
    return 0;
}

bool GKTextControlFromRecord(GKTextControlOwner& owner, uint32_t kind, const char* fileName) {
    owner.Drop();
    return Build(owner, kind, fileName);
}
