#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Hand-built interface files: every field written byte by byte, so that tests do not lean on
// the writer they check.
namespace gki {

using Bytes = std::vector<uint8_t>;

inline void U16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void U32(Bytes& b, uint32_t v) {
    U16(b, v & 0xFFFF);
    U16(b, v >> 16);
}
inline void Text(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}
inline Bytes Chunk(const char* tag, const Bytes& data, bool container = false) {
    Bytes b(tag, tag + 4);
    U32(b, uint32_t(data.size()) | (container ? 0x80000000u : 0));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}
inline void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// The fields of a button record, written as the version has them.
struct Record {
    uint16_t type = 0;
    uint32_t id = 5;
    uint32_t flags = 0;
    int16_t cursor = 0;
    int16_t x = 10, y = 20;
    uint16_t w = 30, h = 40;
    uint16_t tabOrder = 0;
    uint16_t sequence = 0;
    int16_t imageX = 0, imageY = 0;
    int16_t startAtLast = 0;
    int16_t sounds[4] = {};
    Bytes tail;  // the class's own fields
};

inline Bytes RecordBytes(const Record& r, uint32_t version) {
    Bytes b;
    U16(b, r.type);
    if (version >= 2004)
        U32(b, r.id);
    else
        U16(b, r.id);
    U32(b, r.flags);
    U16(b, uint16_t(r.cursor));
    U16(b, uint16_t(r.x));
    U16(b, uint16_t(r.y));
    U16(b, r.w);
    U16(b, r.h);
    if (version >= 2002) U16(b, r.tabOrder);
    if (version >= 1103 && version <= 1999) U16(b, 0xEEEE);
    U16(b, r.sequence);
    if (version >= 1102) {
        U16(b, uint16_t(r.imageX));
        U16(b, uint16_t(r.imageY));
    }
    if (version >= 2000) U16(b, uint16_t(r.startAtLast));
    if (version >= 2005)
        for (int16_t s : r.sounds) U16(b, uint16_t(s));
    Append(b, r.tail);
    return b;
}

struct File {
    uint32_t version = 2006;
    std::string anim;
    std::vector<Record> records;
    std::vector<int16_t> sounds;   // the header's ids (2005: exactly four)
    int32_t soundCount = -100000;  // 2006: the count written; default: sounds.size()
    int32_t buttonCount = -1;      // default: records.size()
    bool older = false;            // "GK" layout: the header and records in the ITF: data
};

inline Bytes Header(const File& f) {
    Bytes h;
    U16(h, f.version);
    Text(h, f.anim);
    U16(h, f.buttonCount >= 0 ? uint32_t(f.buttonCount) : uint32_t(f.records.size()));
    if (f.version == 2005)
        for (int16_t s : f.sounds) U16(h, uint16_t(s));
    if (f.version >= 2006) {
        U16(h, uint16_t(f.soundCount != -100000 ? f.soundCount : int32_t(f.sounds.size())));
        for (int16_t s : f.sounds) U16(h, uint16_t(s));
    }
    return h;
}

inline Bytes FileBytes(const File& f) {
    Bytes header = Header(f);
    if (f.version < 2000)
        for (size_t i = 0; i < f.records.size(); ++i) U16(header, 0);  // offset table
    if (f.older) {
        Bytes data{'G', 'K'};
        Append(data, header);
        for (const Record& r : f.records) Append(data, RecordBytes(r, f.version));
        return Chunk("ITF:", data);
    }
    if (f.version < 2000) {
        // Records before 2000 follow the header directly.
        Bytes inf = header;
        for (const Record& r : f.records) Append(inf, RecordBytes(r, f.version));
        return Chunk("ITF:", Chunk("INF:", inf), true);
    }
    Bytes children = Chunk("INF:", header);
    for (const Record& r : f.records) Append(children, Chunk("BTN:", RecordBytes(r, f.version)));
    return Chunk("ITF:", children, true);
}

inline bool WriteFile(const std::string& path, const Bytes& bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && ok;
}

inline Bytes ReadFile(const std::string& path) {
    Bytes b;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return b;
    int c;
    while ((c = std::fgetc(in)) != EOF) b.push_back(uint8_t(c));
    std::fclose(in);
    return b;
}

// The tail of a push button: record version 1000 and the style.
inline Bytes PushTail(uint32_t style) {
    Bytes b;
    U32(b, 1000);
    U32(b, style);
    return b;
}

// The tail of a scroll bar: record version 1000, style, buddy, repeat rate, line step and the
// decrease, increase, thumb and track sequences.
inline Bytes ScrollTail(uint32_t style, uint32_t buddy, int16_t rate, int16_t step,
                        const uint32_t (&seq)[4]) {
    Bytes b;
    U32(b, 1000);
    U32(b, style);
    U32(b, buddy);
    U16(b, uint16_t(rate));
    U16(b, uint16_t(step));
    for (uint32_t s : seq) U32(b, s);
    return b;
}

// The tail of an edit field or text box.
struct EditTail {
    uint32_t flags = 3;
    uint32_t style = 0;
    uint32_t maxLength = 20;
    int16_t margins[4] = {8, 8, 8, 8};  // left, top, right, bottom
    uint8_t mask = '*';
    uint32_t colors[6] = {0x10000, 0x17FFF, 0x10000, 0x1001F, 0x10000, 0};
    uint32_t length = 0xFFFFFFFFu;  // default: the text's
    std::string text;
    std::string font;
};

inline Bytes EditTailBytes(const EditTail& t) {
    Bytes b;
    U32(b, 1000);
    U32(b, t.flags);
    U32(b, t.style);
    U32(b, t.maxLength);
    for (int16_t m : t.margins) U16(b, uint16_t(m));
    b.push_back(t.mask);
    for (uint32_t c : t.colors) U32(b, c);
    U32(b, t.length != 0xFFFFFFFFu ? t.length : uint32_t(t.text.size()));
    Text(b, t.text);
    Text(b, t.font);
    return b;
}

}  // namespace gki
