/*
 * Loads numbered string tables, either from text files or from compiled-in modules, and answers id
 * lookups across every loaded table. Each GKText links itself onto one list at construction and
 * unlinks itself at destruction. Find returns the first table on that list whose range covers the
 * id. A file table's bytes are converted in place, then indexed by string start. A module table
 * hands out its strings unescaped into one shared buffer.
 */
#include "core/GKText.h"

#include <algorithm>
#include <cstring>

#include "core/GKFile.h"
#include "core/GKTextModule.h"

namespace {

// A text table larger than this is not a text table; refusing it keeps a hostile file from
// asking for an absurd allocation.
constexpr int64_t kMaxTableBytes = 64 * 1024 * 1024;
constexpr size_t kModuleStringBytes = 1024;

GKText*& TextListHead() {
    static GKText* head = nullptr;
    return head;
}

// A module string with its escapes turned into what they stand for, at most 1023 characters.
const char* ModuleString(const char* source) {
    // This buffer is shared by every call, so each call overwrites the text the previous call
    // returned.
    static char buffer[kModuleStringBytes];
    size_t length = 0;
    for (const char* s = source; *s && length < kModuleStringBytes - 1; ++s) {
        // A backslash as the last character is copied as it is, because s[1] is then the NUL; a
        // backslash followed by r or n becomes LF.
        if (*s == '\\' && s[1]) {
            ++s;
            buffer[length++] = (*s == 'r' || *s == 'n') ? '\n' : *s;
        } else {
            buffer[length++] = *s;
        }
    }
    buffer[length] = '\0';
    return buffer;
}

}  // namespace

size_t GKTextConvert(char* data, size_t size, uint32_t flags) {
    const bool escapes = !(flags & GKText::kKeepBackslashes);
    size_t out = 0;
    for (size_t in = 0; in < size; ++in) {
        char c = data[in];
        // Example: the bytes a CR LF b CR become "a", NUL, "b", NUL, which is two strings; an LF
        // alone never ends a string.
        if (c == '\r') {
            data[out++] = '\0';
        } else if (c == '\n') {
            continue;
        } else if (c == '\\' && escapes && in + 1 < size) {
            char next = data[++in];
            if (next == '\r') continue;  // a backslash at the end of a line joins the next one
            data[out++] = (next == 'r' || next == 'n') ? '\n' : next;
        } else if (c != '\\' || !escapes) {
            data[out++] = c;
        }
    }
    std::fill(data + out, data + size, '\0');
    return out;
}

bool GKTextEncodeString(std::string_view text, uint32_t flags, std::string& out) {
    const bool escapes = !(flags & GKText::kKeepBackslashes);
    std::string line;
    for (char c : text) {
        // The text is checked before anything is appended, and the line is built apart from out,
        // so a refused text leaves out untouched.
        if (c == '\r' || c == '\0' || (c == '\n' && !escapes)) return false;
        if (escapes && c == '\\')
            line += "\\\\";
        else if (escapes && c == '\n')
            line += "\\n";
        else
            line += c;
    }
    out += line;
    out += "\r\n";
    return true;
}

GKText::GKText() {
    // Pushing at the head makes the newest table the first one that Find meets, so it wins any id
    // it shares with older tables.
    nextText_ = TextListHead();
    TextListHead() = this;
}

GKText::~GKText() {
    for (GKText** link = &TextListHead(); *link; link = &(*link)->nextText_)
        if (*link == this) {
            *link = nextText_;
            break;
        }
}

bool GKText::Remove() {
    if (!GKResource::Remove()) return false;
    delete this;
    return true;
}

bool GKText::ReadTable(GKFile& file) {
    int64_t size = file.Size();
    if (size < 0 || size > kMaxTableBytes) return false;
    block_.resize(static_cast<size_t>(size));
    size_t read = size > 0 ? file.Read(block_.data(), block_.size()) : 0;
    block_.resize(GKTextConvert(block_.data(), read, flags_));
    // index_ starts with 0 and each NUL adds the offset after it. For example, "a", NUL, "bc", NUL
    // gives offsets 0, 2 and 5 and a count of 2. Bytes after the last NUL, from a final line with
    // no CR, are not counted as a string.
    index_.assign(1, 0);
    for (size_t i = 0; i < block_.size(); ++i)
        if (block_[i] == '\0') index_.push_back(static_cast<uint32_t>(i + 1));
    count_ = static_cast<int32_t>(index_.size() - 1);
    return true;
}

GKText* GKText::Load(uint32_t first, const char* name, uint32_t flags) {
    if (GKText* loaded = GKResource::Share<GKText>(name)) return loaded;
    if (!name) return nullptr;
    const GKTextModule* module = GKFindTextModule(name);
    GKFile file;
    if (!module && !file.Open(name, "rb")) return nullptr;
    auto* text = new GKText();
    text->SetName(name);
    text->first_ = first;
    text->flags_ = flags;
    text->module_ = module;
    if (!module && !text->ReadTable(file)) {
        text->Remove();
        return nullptr;
    }
    return text;
}

int GKText::Unload(uint32_t id) {
    // A table without strings owns no ids, yet it is loaded at its first one and goes like any other.
    GKText* text = TextListHead();
    while (text && !text->Owns(id) && !(text->count_ == 0 && !text->module_ && text->first_ == id))
        text = text->nextText_;
    return text && text->Remove() ? 1 : 0;
}

bool GKText::Owns(uint32_t id) const {
    // A module table owns kModuleIds ids whatever its string count. The subtraction is done in 64
    // bits so it cannot wrap; with first 100 and count 3, the table owns ids 100 to 102.
    int64_t owned = module_ ? kModuleIds : count_;
    return id >= first_ && static_cast<int64_t>(id) - first_ < owned;
}

GKText* GKText::Find(uint32_t id) {
    for (GKText* text = TextListHead(); text; text = text->nextText_)
        if (text->Owns(id)) return text;
    return nullptr;
}

int32_t GKText::Count(uint32_t id) {
    const GKText* text = Find(id);
    if (!text) return 0;
    return text->module_ ? kModuleIds : text->count_;
}

// There is no range check here: callers pass only ids that Owns accepts in a file table.
const char* GKText::String(uint32_t id) const { return block_.data() + index_[id - first_]; }

const char* GKText::GetString(uint32_t id) {
    const GKText* text = Find(id);
    if (!text) return nullptr;
    if (!text->module_) return text->String(id);
    uint32_t resource = id - text->first_;
    return resource < text->module_->count ? ModuleString(text->module_->strings[resource]) : nullptr;
}

uint32_t GKText::FindSection(uint32_t start, char marker, int32_t n) {
    const GKText* text = Find(start);
    if (!text || text->module_ || n <= 0) return 0;
    // Starting one before start lets a header line just before start be the first match. With
    // markers at ids 10 and 20 and start 11, n 1 gives 11 and n 2 gives 21 when 21 is owned.
    for (uint32_t id = start == text->first_ ? start : start - 1; text->Owns(id); ++id) {
        if (text->String(id)[0] != marker || --n > 0) continue;
        return text->Owns(id + 1) ? id + 1 : 0;
    }
    return 0;
}

int32_t GKText::SectionLength(uint32_t first) {
    const GKText* text = Find(first);
    if (!text || text->module_) return 0;
    if (first == text->first_) return text->count_;
    const char marker = text->String(first - 1)[0];
    int32_t length = 0;
    for (uint32_t id = first; text->Owns(id); ++id, ++length)
        if (text->String(id)[0] == marker) return length;
    // The end of the table counts as one more string that never matches.
    return length + 1;
}

// Deleting runs the destructor, which unlinks the head, so the loop ends once the list is empty.
void GKTextResetList() {
    while (GKText* text = TextListHead()) delete text;
}
