/*
 * Loads, unloads, moves and saves interface files, whose buttons are listed as hotspots sharing
 * the interface's id as their priority. Load finds the "ITF:" chunk and reads its header either
 * from data following a "GK" prefix or from an "INF:" child chunk. Button records are read from
 * that same header stream in older files and from one "BTN:" chunk each in chunked files, and each
 * record is built by CreateButton. Ids come in blocks from GKNextInterfaceId, and Unload and SetId
 * give the newest block back. Save always writes the chunked layout at kInterfaceVersion.
 */
#include "ui/GKInterface.h"

#include <vector>

#include "core/GKBFile.h"
#include "core/GKError.h"
#include "core/GKPath.h"
#include "graphics/GKAnim.h"
#include "ui/GKButtonFactory.h"
#include "ui/GKIButton.h"
#include "ui/GKRecordReader.h"

namespace {

constexpr size_t kNameLimit = 300;
constexpr uint32_t kFirstChunkedRecords = 2000;
constexpr int32_t kBoundsStart = 7777;

// The data of the chunk just found, from the current position; false when it would pass the
// end of the file.
bool ReadChunkData(GKBFile& file, int64_t size, std::vector<uint8_t>& out) {
    int64_t left = file.Size() - file.Tell();
    // A negative size or one past the file's end is refused; a zero size succeeds without reading.
    if (size < 0 || size > left) return false;
    out.resize(size_t(size));
    return size == 0 || file.Read(out.data(), out.size()) == out.size();
}

// version, animation name, button count and sound ids; the reader stays after the header.
struct Header {
    uint32_t version = 0;
    std::string animName;
    uint32_t count = 0;
};

bool ReadHeader(GKRecordReader& r, Header& header, int32_t sounds[4]) {
    header.version = r.U16();
    // Published before the version check, so button constructors read their records by this
    // version.
    GKInterfaceFileVersion = header.version;
    header.animName = r.String(kNameLimit);
    header.count = r.U16();
    if (r.Failed()) {
        GKLastError = GKErrBadFormat;
        return false;
    }
    // Refused before any sound id is read: a newer header's fields are not ours to interpret.
    if (header.version > kInterfaceVersion) {
        GKLastError = GKErrInterfaceVersion;
        return false;
    }
    // Versions before 2005 have no sound ids, so the caller's zeros stay; 2005 has four fixed ones
    // and 2006 a count-prefixed list.
    if (header.version == 2005) {
        for (int i = 0; i < 4; ++i) sounds[i] = r.I16();
    } else if (header.version >= 2006) {
        // Four slots: further ids are skipped; a negative count reads none.
        int32_t n = r.I16();
        for (int32_t i = 0; i < n; ++i) {
            int32_t s = r.I16();
            if (i < 4) sounds[i] = s;
        }
    }
    if (r.Failed()) {
        GKLastError = GKErrBadFormat;
        return false;
    }
    return true;
}

}  // namespace

GKIButton* GKInterface::CreateButton(uint32_t type, GKRecordReader* record) {
    return GKMakeButton(this, type, record);
}

uint32_t GKInterface::Load(const char* fileName, uint32_t flags) {
    GKBFile file;
    if (!fileName || !file.Open(fileName, "rb")) return 0;
    if (!file.FindChunk("ITF:", 0)) {
        GKLastError = GKErrBadFormat;
        return 0;
    }
    int64_t itfSize = file.ChunkSize();
    // The older layout starts the interface data with "GK" and the header; the newer one keeps
    // the header in a child chunk.
    char peek[2] = {};
    bool older =
        file.Read(&peek[0], 1) == 1 && peek[0] == 'G' && file.Read(&peek[1], 1) == 1 && peek[1] == 'K';
    std::vector<uint8_t> headerBytes;
    bool haveHeader =
        older ? ReadChunkData(file, itfSize - 2, headerBytes)
              : file.FindChunk("ITF:INF:", 0) && ReadChunkData(file, file.ChunkSize(), headerBytes);
    if (!haveHeader) {
        GKLastError = GKErrBadFormat;
        return 0;
    }
    GKRecordReader header(std::move(headerBytes));
    Header h;
    int32_t fileSounds[4] = {};
    if (!ReadHeader(header, h, fileSounds)) return 0;
    std::copy(std::begin(fileSounds), std::end(fileSounds), sounds);
    animName = h.animName;
    anim = nullptr;
    // An animation path leaving the data folders is reported and not loaded, and anim stays null.
    if (!animName.empty() && !GKPathStaysInFolder(animName.c_str()))
        GKReportError("GKInterface::Load - \"%s\" names its animation \"%s\", outside the data folders",
                      fileName, animName.c_str());
    else if (!animName.empty())
        anim = GKAnim::Load(animName.c_str(), nullptr);
    // For example, ids move from 200 to 300 with the default step of 100.
    GKNextInterfaceId += kInterfaceIdStep;
    id = GKNextInterfaceId;

    bool chunked = h.version >= kFirstChunkedRecords;
    // In the older layout a table of two bytes per button sits before the records, which then
    // follow one another in the header stream.
    if (!chunked) header.Skip(size_t(h.count) * 2);
    bool refused = false;
    for (uint32_t i = 0; i < h.count; ++i) {
        std::vector<uint8_t> bytes;
        if (chunked) {
            // Fewer "BTN:" chunks than the count ends the loop with the buttons already loaded
            // kept.
            if (!file.FindChunk("ITF:BTN:", 0)) break;
            if (!ReadChunkData(file, file.ChunkSize(), bytes)) {
                Unload();
                GKLastError = GKErrBadFormat;
                return 0;
            }
        }
        GKRecordReader chunkRecord(std::move(bytes));
        GKRecordReader& record = chunked ? chunkRecord : header;
        uint32_t type = record.U16();
        GKIButton* button = CreateButton(type, &record);
        if (!button) return 0;
        if (record.Failed()) {
            // A record too short for its fields: nothing of the interface stays.
            delete button;
            Unload();
            GKLastError = GKErrBadFormat;
            return 0;
        }
        button->SetPriority(id);
        button->AddFlags(GKHS_INTERFACE);
        button->owner = this;
        // A button GKHotspotAdd refuses is deleted; the others still load, but Load returns 0.
        if (!GKHotspotAdd(button)) {
            refused = true;
            delete button;
        }
    }

    if (flags & GKIF_PRIVATEBUFFER) flags |= GKIF_ATORIGIN;
    // Buttons at (10,20,30,40) and (50,5,10,10) give minX 10, minY 5, maxRight 60 and maxBottom
    // 60, so bounds become {10,5,50,55}; GKIF_ATORIGIN shifts both buttons by -10,-5 and the
    // bounds to {0,0,50,55}.
    int32_t minX = kBoundsStart, minY = kBoundsStart, maxRight = 0, maxBottom = 0;
    GKHotspot* members = GKHotspotFilter(GKHotspotList.head, id, 0);
    for (GKHotspot* b = members; b; b = b->filterNext) {
        minX = std::min(minX, b->Bounds().x);
        minY = std::min(minY, b->Bounds().y);
        maxRight = std::max(maxRight, b->Bounds().x + b->Bounds().w);
        maxBottom = std::max(maxBottom, b->Bounds().y + b->Bounds().h);
    }
    if (flags & GKIF_ATORIGIN) {
        for (GKHotspot* b = members; b; b = b->filterNext) {
            const GKRect& r = b->Bounds();
            b->SetRect({r.x - minX, r.y - minY, r.w, r.h});
        }
        maxRight -= minX;
        maxBottom -= minY;
        minX = minY = 0;
    }
    bounds = {minX, minY, maxRight - minX, maxBottom - minY};
    return refused ? 0 : id;
}

void GKInterface::Unload() {
    if (!id) return;
    // Each next pointer is read before the hotspot may be deleted.
    for (GKHotspot* h = GKHotspotRemove(0, id); h;) {
        GKHotspot* following = h->next;
        // Only this interface's own buttons are destroyed; any other hotspot of the priority
        // belongs to its creator and is only unlisted.
        GKIButton* button = (h->Flags() & GKHS_INTERFACE) ? dynamic_cast<GKIButton*>(h) : nullptr;
        if (button && button->owner == this) delete button;
        h = following;
    }
    if (anim) anim->Remove();
    // The id block is given back only when it is the newest one handed out.
    if (id == GKNextInterfaceId) GKNextInterfaceId -= kInterfaceIdStep;
    id = 0;
    buffer = nullptr;
    anim = nullptr;
    bounds = {};
    for (int32_t& s : sounds) s = 0;
    animName.clear();
}

void GKInterface::MoveAll(int32_t dx, int32_t dy) {
    if ((!dx && !dy) || !id) return;
    // Only buttons flagged as interface buttons move, each with its image.
    for (GKHotspot* h = GKHotspotFilter(GKHotspotList.head, id, GKHS_INTERFACE); h; h = h->filterNext)
        if (GKIButton* b = dynamic_cast<GKIButton*>(h)) b->Move(dx, dy, true);
}

void GKInterface::SetBuffer(GKBuffer* newBuffer) {
    if (id)
        for (GKHotspot* h = GKHotspotFilter(GKHotspotList.head, id, 0); h; h = h->filterNext)
            h->buffer = newBuffer;
    buffer = newBuffer;
}

uint32_t GKInterface::SetId(uint32_t newId) {
    uint32_t old = id;
    // A zero id changes nothing and returns the current one.
    if (!newId) return old;
    GKHotspotSetPriority(0, old, newId);
    id = newId;
    if (old == GKNextInterfaceId) GKNextInterfaceId -= kInterfaceIdStep;
    return old;
}

bool GKInterface::Save(const char* fileName) {
    std::vector<GKIButton*> buttons;
    // Walking from the tail collects the buttons in the order later loads will list them.
    for (GKHotspot* h = GKHotspotList.tail; h && id; h = h->prev)
        if (h->Priority() == id)
            if (GKIButton* b = dynamic_cast<GKIButton*>(h)) buttons.push_back(b);
    GKLastError = GKErrNone;
    GKBFile file(fileName, "wb");
    if (!file.BeginChunk("ITF:") || !file.BeginChunk("INF:")) return false;
    std::vector<uint8_t> header;
    auto put16 = [&header](uint32_t v) {
        header.push_back(uint8_t(v));
        header.push_back(uint8_t(v >> 8));
    };
    // Header: version, the NUL-terminated animation name, the button count, a sound count of 4 and
    // the four ids, each number 16-bit little-endian.
    put16(kInterfaceVersion);
    header.insert(header.end(), animName.begin(), animName.end());
    header.push_back(0);
    put16(uint32_t(buttons.size()));
    put16(4);
    for (int32_t s : sounds) put16(uint32_t(s));
    file.Write(header.data(), header.size());
    file.EndChunk();
    for (GKIButton* b : buttons) {
        file.BeginChunk("BTN:");
        // Each "BTN:" chunk starts with the 16-bit type that Load reads before calling
        // CreateButton.
        uint8_t type[2] = {uint8_t(b->type), uint8_t(b->type >> 8)};
        file.Write(type, 2);
        if (!b->Save(&file)) return false;
        file.EndChunk();
    }
    file.EndChunk();
    return file.Close() == 0 && GKLastError != GKErrWrite;
}

GKInterface* GKFindInterfaceOfButton(uint32_t id, uint32_t priority) {
    GKHotspot* h = GKHotspotFind(id, priority);
    if (!h) return nullptr;
    if (h->Flags() & GKHS_INTERFACE)
        if (GKIButton* b = dynamic_cast<GKIButton*>(h)) return b->owner;
    // Otherwise the interface comes from any interface button of the same priority, searching only
    // the run that starts at the first hotspot of that priority.
    for (GKHotspot* o = GKHotspotFind(0, h->Priority()); o && o->Priority() == h->Priority(); o = o->next)
        if (o->Flags() & GKHS_INTERFACE)
            if (GKIButton* b = dynamic_cast<GKIButton*>(o)) return b->owner;
    return nullptr;
}
