/*
 * Keeps one process-wide table mapping cursor ids to back-end handles, with caches from standard
 * shapes and program numbers to ids. Every cursor is made through Register, which asks the
 * back-end for a handle and hands out the next id. Program cursors come from registration or, the
 * first time an unregistered number is asked for, from the cursor file beside the program.
 */
#include "platform/Cursor.h"

#include <map>

#include "platform/Backend.h"
#include "platform/CursorFile.h"
#include "platform/Files.h"
#include "platform/LastError.h"
#include "platform/Messages.h"
#include "platform/Window.h"

namespace platform {
namespace {

// Ids start at 1, so 0 never names a handle and can mean no cursor; programFileRead limits the
// file to one read per table.
struct CursorTable {
    std::map<CursorId, uintptr_t> handles;
    std::map<int, CursorId> standard;
    std::map<int, CursorId> program;
    CursorId nextId = 1;
    CursorId applied = 0;
    bool programFileRead = false;
};

CursorTable& Cursors() {
    static CursorTable table;
    return table;
}

constexpr int kStandardIds[] = {IDC_ARROW,  IDC_IBEAM,  IDC_WAIT, IDC_CROSS,
                                IDC_SIZEWE, IDC_SIZENS, IDC_NO,   IDC_HAND};

CursorId Register(const CursorImage& image) {
    uintptr_t handle = CurrentBackend().MakeCursor(image);
    // A null back-end handle yields 0 and uses up no id.
    if (!handle) return 0;
    CursorTable& t = Cursors();
    CursorId id = t.nextId++;
    t.handles[id] = handle;
    return id;
}

// The program's cursor file beside the executable, read the first time a number is asked for
// that nobody registered. A missing or broken file leaves those numbers without a cursor.
void ReadProgramCursorFile(CursorTable& t) {
    if (t.programFileRead) return;
    t.programFileRead = true;
    std::vector<CursorArt> art;
    const GKLastErrorKept kept;
    if (!LoadCursorFile(ProgramDirectory() + "/" + kProgramCursorFile, art)) return;
    for (const CursorArt& a : art) {
        // A registered number keeps its cursor, so the file only fills gaps; a picture the
        // back-end cannot make is left out.
        if (t.program.count(a.number)) continue;
        if (CursorId id = CreatePixelCursor(a.argb.data(), a.width, a.height, a.hotX, a.hotY))
            t.program[a.number] = id;
    }
}

}  // namespace

CursorId LoadStandardCursor(int standardId) {
    CursorTable& t = Cursors();
    if (auto it = t.standard.find(standardId); it != t.standard.end()) return it->second;
    bool known = false;
    for (int id : kStandardIds) known = known || id == standardId;
    // Unknown shapes and back-end failures are not cached, so a later call tries again.
    if (!known) return 0;
    CursorImage image;
    image.standardId = standardId;
    CursorId id = Register(image);
    if (id) t.standard[standardId] = id;
    return id;
}

CursorId CreatePixelCursor(const uint32_t* argb, int width, int height, int hotX, int hotY) {
    if (!argb || width <= 0 || height <= 0 || width > 256 || height > 256) return 0;
    if (hotX < 0 || hotY < 0 || hotX >= width || hotY >= height) return 0;
    CursorImage image;
    // Copies width*height values: a 32 by 32 cursor reads 1024 pixels from argb.
    image.argb.assign(argb, argb + static_cast<size_t>(width) * static_cast<size_t>(height));
    image.width = width;
    image.height = height;
    image.hotX = hotX;
    image.hotY = hotY;
    return Register(image);
}

void RegisterProgramCursor(int number, CursorId cursor) { Cursors().program[number] = cursor; }

CursorId LoadProgramCursor(int number) {
    CursorTable& t = Cursors();
    if (!t.program.count(number)) ReadProgramCursorFile(t);
    auto it = t.program.find(number);
    return it == t.program.end() ? 0 : it->second;
}

void DestroyCursor(CursorId cursor) {
    CursorTable& t = Cursors();
    auto it = t.handles.find(cursor);
    if (it == t.handles.end()) return;
    // Hiding first keeps AppliedCursor from reporting an id whose handle is gone.
    if (t.applied == cursor) ApplyCursor(0);
    CurrentBackend().FreeCursor(it->second);
    t.handles.erase(it);
    // The lookups stop returning the destroyed id; a standard shape is made anew on its next load.
    std::erase_if(t.standard, [cursor](const auto& e) { return e.second == cursor; });
    std::erase_if(t.program, [cursor](const auto& e) { return e.second == cursor; });
}

void ApplyCursor(CursorId cursor) {
    CursorTable& t = Cursors();
    auto it = t.handles.find(cursor);
    uintptr_t handle = it == t.handles.end() ? 0 : it->second;
    // An id with no handle, 0 included, records 0 and sends handle 0, which hides the pointer.
    t.applied = handle ? cursor : 0;
    CurrentBackend().SetCursor(handle);
}

CursorId AppliedCursor() { return Cursors().applied; }

bool MovePointer(Point screen) {
    WindowId top = TopLevelWindow();
    if (!top) return false;
    // Converted to the top-level window's client coordinates; with no window nothing moves.
    return CurrentBackend().WarpPointer(ScreenToClient(top, screen));
}

void DestroyAllCursors() {
    CursorTable& t = Cursors();
    for (auto& [id, handle] : t.handles) CurrentBackend().FreeCursor(handle);
    // The reset also restarts ids at 1 and lets the program cursor file be read again.
    t = CursorTable();
}

}  // namespace platform
