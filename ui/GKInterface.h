#pragma once
#include <cstdint>
#include <string>

#include "graphics/GKRect.h"

class GKAnim;
class GKBuffer;
class GKIButton;
class GKRecordReader;

// The newest interface-file version; the writer writes it and newer files are refused.
inline constexpr uint32_t kInterfaceVersion = 2006;
// Interface ids are handed out in blocks of this size.
inline constexpr uint32_t kInterfaceIdStep = 100;

// Load flags.
enum GKInterfaceLoadFlags : uint32_t {
    GKIF_PRIVATEBUFFER = 1,  // the game's own; implies GKIF_ATORIGIN
    GKIF_ATORIGIN = 2,       // move the buttons so that their bounds start at 0, 0
};

// One loaded interface file: its buttons, all of one priority (the interface's id), listed as
// hotspots, and the animation they draw from.
class GKInterface {
public:
    GKInterface() = default;
    GKInterface(const GKInterface&) = delete;
    GKInterface& operator=(const GKInterface&) = delete;
    virtual ~GKInterface() = default;

    // The factory: the class of the button type, reading its record when one is given. An
    // unknown type is reported (GKLastError 11) and read as a user button of type 0.
    virtual GKIButton* CreateButton(uint32_t type, GKRecordReader* record);
    virtual uint32_t Hook1(uint32_t) { return 0; }
    virtual uint32_t Hook2(uint32_t) { return 0; }

    // The interface id, or 0: the file cannot be opened, a chunk is missing or a record is short
    // (GKLastError 2), the version is too new (12), or a button's id was already listed.
    uint32_t Load(const char* fileName, uint32_t flags);
    // Destroys its buttons, releases the animation and gives the id back when it is the newest.
    void Unload();
    void MoveAll(int32_t dx, int32_t dy);
    void SetBuffer(GKBuffer* buffer);
    uint32_t SetId(uint32_t newId);
    // Writes the interface in the newest layout: its buttons in drawing order. False after a
    // write error.
    [[nodiscard]] bool Save(const char* fileName);

    uint32_t id = 0;
    GKBuffer* buffer = nullptr;
    GKAnim* anim = nullptr;
    GKRect bounds;
    int32_t sounds[4] = {};
    std::string animName;  // as the file names it
};

GKInterface* GKFindInterfaceOfButton(uint32_t id, uint32_t priority);
