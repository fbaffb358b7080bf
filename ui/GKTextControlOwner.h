#pragma once
#include <cstdint>

class GKTextControl;

// Ownership bits of a widget's text control.
enum GKTextControlOwnership : uint32_t {
    GKTC_OWNSCONTROL = 0x1,  // the control was made by the widget and is destroyed with it
    GKTC_OWNSFONT = 0x2,     // the font of a font text control was loaded for it
    GKTC_OWNSTABLE = 0x4,    // the bitmap table of a bitmap text control was loaded for it
    GKTC_OWNSALL = 0x7,
};

// The text control a list or field measures and draws with, and what of it the widget owns.
// The low three bits of `flags` are the ownership bits; the widget keeps its other bits there.
struct GKTextControlOwner {
    GKTextControl* control = nullptr;
    uint32_t* flags = nullptr;

    // Drops the current control (releasing what the flags say is owned), then uses `given` (not
    // owned) or, without one, builds an owned control from the file name: ".gkf" a font text
    // control, ".gkb" a bitmap text control, each given text flags 7 and loaded by the whole
    // name, else by its file-name part. True when a control is in use afterwards.
    bool SetFont(GKTextControl* given, const char* fileName);
    // Releases what is owned and forgets the control.
    void Drop();
    // The name of the control's font or bitmap table; null without one.
    const char* ResourceName() const;
};

// The control kinds of a file record's flags & 7.
inline constexpr uint32_t GKTC_FONTKIND = 3;   // a font text control
inline constexpr uint32_t GKTC_TABLEKIND = 5;  // a bitmap text control

// The control kind a font file name asks for, by its extension in any case: GKTC_FONTKIND for
// ".gkf", GKTC_TABLEKIND for ".gkb", 0 (no control) for any other name, an empty one or none.
uint32_t GKTextControlKindOf(const char* fileName);

// Builds an owned control of kind 3 (font) or 5 (bitmap table) for a file record's flags & 7,
// named by `fileName`; false for another kind or when nothing could be loaded.
bool GKTextControlFromRecord(GKTextControlOwner& owner, uint32_t kind, const char* fileName);
