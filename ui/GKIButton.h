#pragma once
#include <cstdint>

#include "ui/GKHotspot.h"

class GKAnim;
class GKFile;
class GKInterface;
class GKRecordReader;

// The four event slots of a button's sounds; which action plays which is the widget's business.
enum GKButtonSoundEvent : int32_t {
    GKButtonSound0 = 0,
    GKButtonSound1 = 1,
    GKButtonSound2 = 2,
    GKButtonSound3 = 3,
};

// The hotspot an interface file creates: it shows frames of one sequence of its interface's
// animation, steps through them, tells its window when it is clicked and knows its sounds.
class GKIButton : public GKHotspot {
public:
    // With a record, reads the base part of a button record at GKInterfaceFileVersion (a short
    // record marks the reader failed) and resolves the sequence through the owner's animation.
    GKIButton(GKInterface* owner, uint32_t type, GKRecordReader* record);
    ~GKIButton() override = default;

    void Draw() override;
    // Adds consumed and notify to a click inside; a sequence of several frames steps one frame
    // per message.
    uint32_t HandleMessage(uint32_t message) override;
    // GKWM_HOTSPOT to the window of its buffer, else to GKMainWindow.
    uint32_t Notify(uint32_t result) override;

    virtual void Move(int32_t dx, int32_t dy, bool imageToo);
    virtual void Resize(int32_t dw, int32_t dh, uint32_t flags);
    // Frame 0 is firstFrame; a null rect is the button's own rectangle.
    virtual bool GetFrameRect(uint32_t frame, GKRect* rect);
    // GetFrameRect into the button's own rectangle.
    bool TakeFrameRect(uint32_t frame);
    virtual void Enable(bool) {}
    virtual uint32_t GetPropertyInfo(void*) { return 0; }
    // The base part in the newest layout; false after a write error.
    [[nodiscard]] virtual bool Save(GKFile* file);
    // The button's own sound, else its interface's, else the library default; 0 for none.
    virtual int32_t GetSoundId(int32_t event);
    // Plays the sound of an event at the default volume; nothing when it has none.
    void PlayEvent(int32_t event);

    GKAnim* OwnerAnim() const;

    GKInterface* owner = nullptr;
    uint32_t sequence = 0;
    uint32_t firstFrame = 0;
    uint32_t frameCount = 0;
    int32_t lastDrawnFrame = -1;
    uint32_t currentFrame = 0;
    int32_t imageOffsetX = 0;
    int32_t imageOffsetY = 0;
    int32_t startAtLast = 0;
    int32_t sounds[4] = {};
};

// The plain button of type 0, which the game draws itself through the callbacks.
class GKIUserButton : public GKIButton {
public:
    using GKIButton::GKIButton;
};

// A style word with `bits` set (how 1), cleared (0) or flipped (-1); false for another how. The one
// rule of every widget's ModifyStyle.
inline bool GKModifyBits(uint32_t word, uint32_t bits, int32_t how, uint32_t* out) {
    if (how == 1)
        *out = word | bits;
    else if (how == 0)
        *out = word & ~bits;
    else if (how == -1)
        *out = word ^ bits;
    return how == 1 || how == 0 || how == -1;
}

// By hotspot id; a missing id or a hotspot that is not an interface button gives 0 or null.
GKIButton* GKFindButton(uint32_t id);
GKAnim* GKGetButtonAnim(uint32_t id);
uint32_t GKGetButtonSequence(uint32_t id);
uint32_t GKSetButtonSequence(uint32_t id, uint32_t sequence);
uint32_t GKSetButtonFirstFrame(uint32_t id, uint32_t frame);
uint32_t GKSetButtonFrame(uint32_t id, uint32_t frame);
uint32_t GKSetButtonFrameIndex(uint32_t id, uint32_t index);
int32_t GKGetButtonSoundId(uint32_t id, int32_t event);
bool GKGetButtonRect(uint32_t id, GKRect* rect);
void GKRepaintButtonBackground(uint32_t id);
void GKRepaintButtonArea(uint32_t id, uint32_t priority);
// Redraws what lies under button id inside rect: every hotspot drawn before it into its buffer
// (with a priority, only those of its own priority or that one).
void GKRepaintUnder(uint32_t id, const GKRect& rect, uint32_t priority);
