#pragma once
#include <cstdint>

#include "ui/GKHotspot.h"
#include "ui/GKInterface.h"

// The game's interface: every button's notify callback is the screen's command handler, called
// as handler(buttonId, flags) and returning the flags; (-1, 0) is the leave notification.
using ScreenProcessLogic = GKHotspot::NotifyFunction;

// An interface file of the game. Button type 7 and types above 13 are refused (GKLastError 11),
// which fails the load.
class ProgInterface : public GKInterface {
public:
    // Deletes the private buffer it owns, then unloads its buttons.
    ~ProgInterface() override;

    GKIButton* CreateButton(uint32_t type, GKRecordReader* record) override;

    // Gives the buttons their buffer and the handler. With GKIF_PRIVATEBUFFER a window buffer of
    // the interface's size becomes theirs; when it cannot be made (an interface without buttons
    // has no size) they draw into the current buffer.
    void Build(uint32_t flags, ScreenProcessLogic handler);

    bool ownsBuffer = false;
};

// Loads an interface file with its directory current, then builds it; null when it fails.
ProgInterface* LoadProgInterface(const char* name, uint32_t flags, ScreenProcessLogic handler);
