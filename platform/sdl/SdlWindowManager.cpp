#include "platform/sdl/SdlWindowManager.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdio>
#include <initializer_list>
#include <vector>

namespace platform {
namespace {

// The display library is reached through the copy the video library has loaded, so that the
// program does not link it: its calls, by their documented signatures.
using Atom = unsigned long;
using InternAtom = Atom (*)(void* display, const char* name, int onlyIfExists);
using GetWindowProperty = int (*)(void* display, unsigned long window, Atom property, long offset,
                                  long length, int remove, Atom type, Atom* actualType, int* actualFormat,
                                  unsigned long* items, unsigned long* bytesAfter, unsigned char** data);
using Free = int (*)(void* data);
using QueryExtension = int (*)(void* display, const char* name, int* opcode, int* event, int* error);
using GetSelectionOwner = unsigned long (*)(void* display, Atom selection);
using DefaultScreen = int (*)(void* display);
using DefaultRootWindow = unsigned long (*)(void* display);
using QueryPointer = int (*)(void* display, unsigned long window, unsigned long* root, unsigned long* child,
                             int* rootX, int* rootY, int* windowX, int* windowY, unsigned int* mask);
using DisplayString = const char* (*)(void* display);
constexpr Atom kAnyPropertyType = 0;
constexpr int kSuccess = 0;

struct DisplayCalls {
    InternAtom internAtom = nullptr;
    GetWindowProperty getWindowProperty = nullptr;
    Free free = nullptr;
    QueryExtension queryExtension = nullptr;
    GetSelectionOwner getSelectionOwner = nullptr;
    DefaultScreen defaultScreen = nullptr;
    DefaultRootWindow defaultRootWindow = nullptr;
    QueryPointer queryPointer = nullptr;    // not needed by the rest, so not part of ok
    DisplayString displayString = nullptr;  // nor this
    bool ok = false;
};

const DisplayCalls& Calls() {
    static const DisplayCalls calls = [] {
        DisplayCalls c;
        void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (!library) return c;
        c.internAtom = reinterpret_cast<InternAtom>(dlsym(library, "XInternAtom"));
        c.getWindowProperty = reinterpret_cast<GetWindowProperty>(dlsym(library, "XGetWindowProperty"));
        c.free = reinterpret_cast<Free>(dlsym(library, "XFree"));
        c.queryExtension = reinterpret_cast<QueryExtension>(dlsym(library, "XQueryExtension"));
        c.getSelectionOwner = reinterpret_cast<GetSelectionOwner>(dlsym(library, "XGetSelectionOwner"));
        c.defaultScreen = reinterpret_cast<DefaultScreen>(dlsym(library, "XDefaultScreen"));
        c.defaultRootWindow = reinterpret_cast<DefaultRootWindow>(dlsym(library, "XDefaultRootWindow"));
        c.queryPointer = reinterpret_cast<QueryPointer>(dlsym(library, "XQueryPointer"));
        c.displayString = reinterpret_cast<DisplayString>(dlsym(library, "XDisplayString"));
        c.ok = c.internAtom && c.getWindowProperty && c.free && c.queryExtension && c.getSelectionOwner &&
               c.defaultScreen && c.defaultRootWindow;
        // The video library keeps the library loaded as long as the program runs.
        dlclose(library);
        return c;
    }();
    return calls;
}

// The X display and window the video library shows the window on; false for another display.
bool XWindowOf(SDL_Window* window, void*& display, unsigned long& xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !Calls().ok)
        return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return true;
}

// A window's property as the display hands it out; type 0 when the window has none. False when
// it cannot be read.
struct Property {
    Atom type = 0;
    std::vector<unsigned long> items;  // of format 32, which the display hands out as longs
};
bool ReadProperty(void* display, unsigned long window, Atom name, long length, Property& out) {
    const DisplayCalls& x = Calls();
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    out = {};
    if (x.getWindowProperty(display, window, name, 0, length, 0, kAnyPropertyType, &out.type, &format, &count,
                            &after, &data) != kSuccess)
        return false;
    if (data && format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        out.items.assign(items, items + count);
    }
    if (data) x.free(data);
    return true;
}

}  // namespace

bool ReadPointerOnDesktop(SDL_Window* window, int& x, int& y) {
    void* display = nullptr;
    unsigned long xwindow = 0;
    if (!XWindowOf(window, display, xwindow) || !Calls().queryPointer) return false;
    unsigned long root = 0, child = 0;
    int windowX = 0, windowY = 0;
    unsigned int mask = 0;
    return Calls().queryPointer(display, Calls().defaultRootWindow(display), &root, &child, &x, &y, &windowX,
                                &windowY, &mask) != 0;
}

bool ReadManagedWindowState(SDL_Window* window, ManagedWindowState& state) {
    void* display = nullptr;
    unsigned long xwindow = 0;
    if (!XWindowOf(window, display, xwindow)) return false;
    const DisplayCalls& x = Calls();
    const Atom netState = x.internAtom(display, "_NET_WM_STATE", 1);
    Property property;
    // No such property: nothing manages the window's state.
    if (!netState || !ReadProperty(display, xwindow, netState, 64, property) || property.type == 0)
        return false;
    const Atom vertical = x.internAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", 1);
    const Atom horizontal = x.internAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", 1);
    const Atom hidden = x.internAtom(display, "_NET_WM_STATE_HIDDEN", 1);
    state = {};
    bool vert = false, horz = false;
    for (unsigned long atom : property.items) {
        vert |= atom == vertical;
        horz |= atom == horizontal;
        state.minimised |= atom == hidden;
    }
    state.maximised = vert && horz;
    return true;
}

bool DisplayRendersDirectly(SDL_Window* window) {
    void* display = nullptr;
    unsigned long xwindow = 0;
    if (!XWindowOf(window, display, xwindow)) return true;
    int opcode = 0, event = 0, error = 0;
    // The open drivers' two ways, and the one a vendor driver brings.
    for (const char* name : {"DRI3", "DRI2", "NV-GLX"})
        if (Calls().queryExtension(display, name, &opcode, &event, &error)) return true;
    return false;
}

bool WindowManagerRuns(SDL_Window* window) {
    void* display = nullptr;
    unsigned long xwindow = 0;
    if (!XWindowOf(window, display, xwindow)) return true;
    const DisplayCalls& x = Calls();
    // A window manager owns its screen's manager selection while it runs.
    char name[32];
    std::snprintf(name, sizeof name, "WM_S%d", x.defaultScreen(display));
    const Atom selection = x.internAtom(display, name, 0);
    if (selection && x.getSelectionOwner(display, selection) != 0) return true;
    // One that takes no selection may still name itself on the root window (a name left behind
    // by one that is gone is taken for one that runs: the safe side).
    const Atom check = x.internAtom(display, "_NET_SUPPORTING_WM_CHECK", 1);
    if (!check) return false;
    Property property;
    return !ReadProperty(display, x.defaultRootWindow(display), check, 1, property) || property.type != 0;
}

bool XWindowAddress(SDL_Window* window, std::string& display, unsigned long& xwindow) {
    void* connection = nullptr;
    if (!XWindowOf(window, connection, xwindow) || !Calls().displayString) return false;
    const char* name = Calls().displayString(connection);
    if (!name) return false;
    display = name;
    return true;
}

}  // namespace platform
