/*
 * Loads the game's interface files and ties their buttons to a buffer and a screen handler.
 * LoadProgInterface switches the working directory to the file's folder while loading, then calls
 * Build, which chooses either a private window buffer or the current buffer and sets each button's
 * notify callback. The interface deletes a buffer it made itself when destroyed.
 */
#include "game/ProgInterface.h"

#include <string>

#include "core/GKError.h"
#include "core/GKPath.h"
#include "game/MainWindow.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKScreenBuffer.h"
#include "graphics/GKWinBuffer.h"
#include "platform/Files.h"
#include "ui/GKApp.h"

namespace {

constexpr uint32_t kUnsupportedButtonType = 7;
constexpr uint32_t kLastButtonType = 13;
constexpr uint32_t kTrackDirty = 0x10;

}  // namespace

ProgInterface::~ProgInterface() {
    // Taken before Unload so an owned buffer is deleted only after the buttons are unloaded; a
    // shared buffer is never deleted.
    GKBuffer* own = ownsBuffer ? buffer : nullptr;
    Unload();
    delete own;
}

GKIButton* ProgInterface::CreateButton(uint32_t type, GKRecordReader* record) {
    // Refused types report an error and set GKLastError; the null button is what fails the load.
    if (type == kUnsupportedButtonType || type > kLastButtonType) {
        GKReportError("ProgInterface::CreateButton()\nButton type %u is unsupported.", type);
        GKLastError = GKErrButtonType;
        return nullptr;
    }
    return GKInterface::CreateButton(type, record);
}

void ProgInterface::Build(uint32_t flags, ScreenProcessLogic handler) {
    GKBuffer* target = GKCurrentBuffer;
    if (flags & GKIF_PRIVATEBUFFER) {
        GKBuffer* main = MainWindow::MainBuffer();
        GKWinBuffer* own = nullptr;
        // An interface without buttons has negative bounds: no buffer can be made for it.
        if (bounds.w > 0 && bounds.h > 0)
            own = new GKWinBuffer(bounds.w, bounds.h, main ? main->BytesPerPixel() * 8 : 16, true);
        if (own && own->Pixels()) {
            own->SetFlags(kTrackDirty);
            target = own;
        } else {
            delete own;
            GKReportError("Interface Buffer Allocation Failed");
            // Clearing the flag makes ownsBuffer false, so the current buffer is used and never
            // deleted.
            flags &= ~uint32_t(GKIF_PRIVATEBUFFER);
        }
    }
    ownsBuffer = (flags & GKIF_PRIVATEBUFFER) != 0;
    SetBuffer(target);
    if (target) target->Clear(0);
    if (handler)
        for (GKHotspot* h = GKHotspotFilter(GKHotspotList.head, id, 0); h; h = h->filterNext)
            h->notifyCallback = handler;
}

ProgInterface* LoadProgInterface(const char* name, uint32_t flags, ScreenProcessLogic handler) {
    if (!name) return nullptr;
    // A private buffer always implies loading at the origin.
    if (flags & GKIF_PRIVATEBUFFER) flags |= GKIF_ATORIGIN;
    auto* result = new ProgInterface();
    // Names inside the interface resolve from its own folder; a loose file keeps its full path.
    const std::string previous = platform::CurrentDirectory();
    // An existing file is made absolute because the working directory changes before the load.
    const std::string path = platform::FileExists(name) ? platform::AbsolutePath(name) : std::string(name);
    const std::string folder = GKPathDirectory(name);
    if (!folder.empty()) GKSetWorkingDirectory(folder.c_str());
    uint32_t loaded = result->Load(path.c_str(), flags & GKIF_ATORIGIN);
    // The previous directory comes back whether or not the load succeeded.
    if (!folder.empty()) GKSetWorkingDirectory(previous.c_str());
    if (!loaded) {
        delete result;
        GKReportError("%s Interface Load Failed", name);
        return nullptr;
    }
    result->Build(flags, handler);
    return result;
}
