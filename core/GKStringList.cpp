#include "core/GKStringList.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <unordered_map>

#include "core/GKError.h"
#include "core/GKFile.h"
#include "core/GKFileBytes.h"
#include "core/GKString.h"

namespace {

constexpr int kMaxLists = 16;
// A stored text with its NUL takes at most this many bytes; ids are stored in 16 bits.
constexpr int32_t kMaxStoredText = 512;
constexpr uint32_t kMaxStoredId = 0xFFFF;

// A text as the lists compare it: lowered.
std::string Folded(const char* text) {
    std::string folded(text);
    for (char& c : folded) c = GKLowerChar(c);
    return folded;
}

// One list: its texts by id, in ascending id order. A map's nodes never move, so the text
// pointers handed out stay valid until their entry goes.
struct ListHeader {
    uint32_t number = 0;  // 0: header free
    std::map<uint32_t, std::string> texts;
    // The ids by folded text, so that a lookup by text takes no walk: the resource lists hold a
    // name for every file loaded.
    std::unordered_multimap<std::string, uint32_t> idsByText;
    uint32_t freeFrom = 1;  // every id below it is taken

    void Clear() {
        texts.clear();
        idsByText.clear();
        freeFrom = 1;
    }
};

// The store: a fixed set of headers.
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

// The id of the first entry (the lowest id) matching id (when not 0) and text (when not null);
// 0 when none does.
uint32_t FindEntry(const ListHeader& header, uint32_t id, const char* text) {
    if (!text) return header.texts.count(id) ? id : 0;
    uint32_t found = 0;
    auto [from, to] = header.idsByText.equal_range(Folded(text));
    for (auto at = from; at != to; ++at)
        if ((id == 0 || at->second == id) && (found == 0 || at->second < found)) found = at->second;
    return found;
}

void RemoveEntry(ListHeader& header, uint32_t id) {
    auto entry = header.texts.find(id);
    auto [from, to] = header.idsByText.equal_range(Folded(entry->second.c_str()));
    for (auto at = from; at != to; ++at)
        if (at->second == id) {
            header.idsByText.erase(at);
            break;
        }
    header.texts.erase(entry);
    header.freeFrom = std::min(header.freeFrom, id);
}

uint32_t SmallestFreeId(ListHeader& header) {
    uint32_t id = header.freeFrom;
    for (auto at = header.texts.lower_bound(id); at != header.texts.end() && at->first == id; ++at) ++id;
    header.freeFrom = id;
    return id;
}

}  // namespace

uint32_t GKStringListAdd(uint32_t list, uint32_t id, const char* text) {
    if (list == 0 || !text) return 0;
    ListHeader* header = FindHeader(list);
    if (header) {
        if (uint32_t same = FindEntry(*header, id, text)) return same;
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
    if (id != 0 && header->texts.count(id)) {
        GKLastError = GKErrStringListClash;
        return 0;
    }
    if (id == 0) id = SmallestFreeId(*header);
    header->texts.emplace(id, text);
    header->idsByText.emplace(Folded(text), id);
    return id;
}

int GKStringListRemove(uint32_t list, uint32_t id, const char* text) {
    ListHeader* header = FindHeader(list);
    if (!header) return 0;
    uint32_t found = FindEntry(*header, id, text);
    if (found == 0) return 0;
    RemoveEntry(*header, found);
    return 1;
}

const char* GKStringListGetText(uint32_t list, uint32_t id) {
    ListHeader* header = FindHeader(list);
    if (!header || id == 0) return nullptr;
    auto entry = header->texts.find(id);
    return entry != header->texts.end() ? entry->second.c_str() : nullptr;
}

uint32_t GKStringListGetId(uint32_t list, const char* text) {
    ListHeader* header = FindHeader(list);
    if (!header || !text) return 0;
    return FindEntry(*header, 0, text);
}

int GKStringListClear(uint32_t list) {
    ListHeader* header = FindHeader(list);
    if (!header) return 0;
    int removed = static_cast<int>(header->texts.size());
    header->Clear();
    header->number = 0;
    return removed;
}

int GKStringListCount(uint32_t list) {
    ListHeader* header = FindHeader(list);
    return header ? static_cast<int>(header->texts.size()) : 0;
}

std::vector<const char*> GKStringListGetAll(uint32_t list) {
    std::vector<const char*> texts;
    if (ListHeader* header = FindHeader(list))
        for (const auto& [id, text] : header->texts) texts.push_back(text.c_str());
    return texts;
}

std::vector<uint32_t> GKStringListGetIds(uint32_t list) {
    std::vector<uint32_t> ids;
    if (ListHeader* header = FindHeader(list))
        for (const auto& [id, text] : header->texts) ids.push_back(id);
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
    auto stored = [](uint32_t id, const std::string& text) {
        return id <= kMaxStoredId && static_cast<int32_t>(text.size()) < kMaxStoredText;
    };
    int count = 0;
    for (const auto& [id, text] : header->texts) {
        if (stored(id, text)) {
            ++count;
        } else {
            GKReportError("GKStringListSave: list %u id %u is left out (id or text too long to store)", list,
                          id);
        }
    }
    if (count == 0) return 0;
    if (tag && !file->BeginChunk(tag)) return 0;
    uint8_t field[2];
    GKPutU16(field, static_cast<uint16_t>(count));
    bool written = file->Write(field, 2) == 2;
    for (auto at = header->texts.begin(); at != header->texts.end() && written; ++at) {
        const auto& [id, text] = *at;
        if (!stored(id, text)) continue;
        GKPutU16(field, static_cast<uint16_t>(id));
        const int32_t length = static_cast<int32_t>(text.size()) + 1;
        written = file->Write(field, 2) == 2 && file->WriteString(text.c_str(), kMaxStoredText) == length;
    }
    if (tag && !file->EndChunk()) written = false;
    return written ? count : 0;
}

void GKStringListReset() {
    for (ListHeader& header : Headers())
        if (header.number != 0) GKStringListClear(header.number);
}
