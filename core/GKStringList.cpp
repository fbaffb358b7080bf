#include "core/GKStringList.h"

#include <array>
#include <memory>
#include <string>

#include "core/GKError.h"
#include "core/GKFile.h"
#include "core/GKFileBytes.h"
#include "core/GKString.h"

namespace {

constexpr int kMaxLists = 16;
// A stored text with its NUL takes at most this many bytes; ids are stored in 16 bits.
constexpr int32_t kMaxStoredText = 512;
constexpr uint32_t kMaxStoredId = 0xFFFF;

struct Entry {
    std::unique_ptr<Entry> next;
    uint32_t id = 0;
    std::string text;
};

struct ListHeader {
    uint32_t number = 0;  // 0: header free
    std::unique_ptr<Entry> first;

    // Unlinks the entries one by one: a long list must not unwind as one deep recursion.
    void Clear() {
        while (first) first = std::move(first->next);
    }
    ~ListHeader() { Clear(); }
};

// The store: a fixed set of headers, each the head of a singly linked list in ascending id order.
// Nodes are allocated one by one; a node never moves, so the text pointers handed out stay valid.
std::array<ListHeader, kMaxLists>& Headers() {
    static std::array<ListHeader, kMaxLists> headers;
    return headers;
}

ListHeader* FindHeader(uint32_t list) {
    if (list == 0) return nullptr;
    for (ListHeader& header : Headers())
        if (header.number == list) return &header;
    return nullptr;
}

bool SameText(const std::string& stored, const char* text) {
    return GKStringCompareNoCase(stored.c_str(), text) == 0;
}

// The first entry matching id (when not 0) and text (when not null); the link that holds it is
// returned so that callers can unlink it.
std::unique_ptr<Entry>* FindLink(ListHeader& header, uint32_t id, const char* text) {
    if (id == 0 && !text) return nullptr;
    for (std::unique_ptr<Entry>* link = &header.first; *link; link = &(*link)->next) {
        const Entry& entry = **link;
        if (id != 0 && entry.id != id) continue;
        if (text && !SameText(entry.text, text)) continue;
        return link;
    }
    return nullptr;
}

Entry* FindById(ListHeader& header, uint32_t id) {
    std::unique_ptr<Entry>* link = FindLink(header, id, nullptr);
    return link ? link->get() : nullptr;
}

uint32_t SmallestFreeId(const ListHeader& header) {
    uint32_t id = 1;
    for (const Entry* entry = header.first.get(); entry && entry->id <= id; entry = entry->next.get())
        if (entry->id == id) ++id;
    return id;
}

}  // namespace

uint32_t GKStringListAdd(uint32_t list, uint32_t id, const char* text) {
    if (list == 0 || !text) return 0;
    ListHeader* header = FindHeader(list);
    if (header) {
        if (std::unique_ptr<Entry>* same = FindLink(*header, id, text)) return (*same)->id;
    } else {
        for (ListHeader& candidate : Headers())
            if (candidate.number == 0) {
                header = &candidate;
                break;
            }
        if (!header) {
            GKLastError = GKErrStringListFull;
            return 0;
        }
        header->number = list;
    }
    if (id != 0 && FindById(*header, id)) {
        GKLastError = GKErrStringListClash;
        return 0;
    }
    auto entry = std::make_unique<Entry>();
    entry->id = id != 0 ? id : SmallestFreeId(*header);
    entry->text = text;
    std::unique_ptr<Entry>* link = &header->first;
    while (*link && (*link)->id < entry->id) link = &(*link)->next;
    entry->next = std::move(*link);
    *link = std::move(entry);
    return (*link)->id;
}

int GKStringListRemove(uint32_t list, uint32_t id, const char* text) {
    ListHeader* header = FindHeader(list);
    if (!header) return 0;
    std::unique_ptr<Entry>* link = FindLink(*header, id, text);
    if (!link) return 0;
    *link = std::move((*link)->next);
    return 1;
}

const char* GKStringListGetText(uint32_t list, uint32_t id) {
    ListHeader* header = FindHeader(list);
    if (!header || id == 0) return nullptr;
    Entry* entry = FindById(*header, id);
    return entry ? entry->text.c_str() : nullptr;
}

uint32_t GKStringListGetId(uint32_t list, const char* text) {
    ListHeader* header = FindHeader(list);
    if (!header || !text) return 0;
    std::unique_ptr<Entry>* link = FindLink(*header, 0, text);
    return link ? (*link)->id : 0;
}

int GKStringListClear(uint32_t list) {
    ListHeader* header = FindHeader(list);
    if (!header) return 0;
    int removed = GKStringListCount(list);
    header->Clear();
    header->number = 0;
    return removed;
}

int GKStringListCount(uint32_t list) {
    ListHeader* header = FindHeader(list);
    if (!header) return 0;
    int count = 0;
    for (const Entry* entry = header->first.get(); entry; entry = entry->next.get()) ++count;
    return count;
}

std::vector<const char*> GKStringListGetAll(uint32_t list) {
    std::vector<const char*> texts;
    if (ListHeader* header = FindHeader(list))
        for (const Entry* entry = header->first.get(); entry; entry = entry->next.get())
            texts.push_back(entry->text.c_str());
    return texts;
}

std::vector<uint32_t> GKStringListGetIds(uint32_t list) {
    std::vector<uint32_t> ids;
    if (ListHeader* header = FindHeader(list))
        for (const Entry* entry = header->first.get(); entry; entry = entry->next.get())
            ids.push_back(entry->id);
    return ids;
}

int GKStringListLoad(uint32_t list, GKFile* file, const char* tag) {
    if (list == 0 || !file) return 0;
    if (tag && !file->FindChunk(tag, 0)) return 0;
    uint8_t field[2];
    if (file->Read(field, 2) != 2) return 0;
    const int count = GKGetU16(field);
    int added = 0;
    char text[kMaxStoredText];
    for (int i = 0; i < count; ++i) {
        if (file->Read(field, 2) != 2) break;
        // A text is whole when its read ended with the NUL: this takes the longest text the
        // writer stores (511 characters and the NUL fill the whole read).
        const int32_t consumed = file->ReadString(text, kMaxStoredText);
        if (consumed <= 0 || text[consumed - 1] != '\0') break;
        if (GKStringListAdd(list, GKGetU16(field), text) != 0) {
            ++added;
        } else if (GKLastError != GKErrStringListClash) {
            break;
        }
    }
    return added;
}

int GKStringListSave(uint32_t list, GKFile* file, const char* tag) {
    ListHeader* header = FindHeader(list);
    if (!header || !file) return 0;
    auto stored = [](const Entry& entry) {
        return entry.id <= kMaxStoredId && static_cast<int32_t>(entry.text.size()) < kMaxStoredText;
    };
    int count = 0;
    for (const Entry* entry = header->first.get(); entry; entry = entry->next.get()) {
        if (stored(*entry)) {
            ++count;
        } else {
            GKReportError("GKStringListSave: list %u id %u is left out (id or text too long to store)", list,
                          entry->id);
        }
    }
    if (count == 0) return 0;
    if (tag && !file->BeginChunk(tag)) return 0;
    uint8_t field[2];
    GKPutU16(field, static_cast<uint16_t>(count));
    bool written = file->Write(field, 2) == 2;
    for (const Entry* entry = header->first.get(); entry && written; entry = entry->next.get()) {
        if (!stored(*entry)) continue;
        GKPutU16(field, static_cast<uint16_t>(entry->id));
        const int32_t length = static_cast<int32_t>(entry->text.size()) + 1;
        written =
            file->Write(field, 2) == 2 && file->WriteString(entry->text.c_str(), kMaxStoredText) == length;
    }
    if (tag && !file->EndChunk()) written = false;
    return written ? count : 0;
}

void GKStringListReset() {
    for (ListHeader& header : Headers())
        if (header.number != 0) GKStringListClear(header.number);
}
