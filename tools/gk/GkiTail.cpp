/*
 * Keeps the registry of tails and the helpers tails share to read, print and check their fields.
 * Each TailRegistrar, constructed during static initialisation, inserts its tail so the list stays
 * sorted by type. TailOfType and TailNamed scan that list in order, while Tails hands it out
 * whole. The name and colour helpers turn words into the source's JSON form, and BytesToText and
 * TextToBytes carry stored bytes to and from UTF-8, one character per byte.
 */
#include "tools/gk/GkiTail.h"

#include <algorithm>

#include "core/GKPath.h"
#include "core/GKString.h"
#include "graphics/GKAnim.h"
#include "tools/gk/JsonSource.h"
#include "ui/GKIButton.h"
#include "ui/GKTextControlOwner.h"

namespace gki {

namespace {

// A function-local static is built on first use, so registrars in any file can reach it during
// static initialisation whatever the file order.
std::vector<const Tail*>& Registry() {
    static std::vector<const Tail*> tails;
    return tails;
}

}  // namespace

json Names(uint32_t bits, const Named* table, size_t n) {
    json out = json::array();
    for (size_t i = 0; i < n; ++i)
        if (bits & table[i].bit) out.push_back(table[i].name);
    return out;
}

json NamesOrNumber(uint32_t bits, const Named* table, size_t n) {
    uint32_t named = 0;
    for (size_t i = 0; i < n; ++i) named |= table[i].bit;
    // Any set bit outside the table makes the whole word a number. With a table of bits 1 and 2,
    // the word 3 prints both names, but 5 prints 5 because bit 4 has no name.
    return (bits & ~named) ? json(bits) : Names(bits, table, n);
}

json ColourWord(uint32_t colour) { return colour == 0xFFFFFFFFu ? json(-1) : json(colour); }

// Bytes below 0x80 copy as they are; higher bytes become two UTF-8 bytes, so 0xE9 becomes C3 A9.
std::string BytesToText(const std::string& bytes) {
    std::string text;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            text.push_back(char(c));
        } else {
            text.push_back(char(0xC0 | (c >> 6)));
            text.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return text;
}

bool TextToBytes(const std::string& text, std::string& bytes) {
    bytes.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = uint8_t(text[i]);
        if (c < 0x80) {
            bytes.push_back(char(c));
            continue;
        }
        // Two-byte forms of U+0080 to U+00FF only.
        if ((c != 0xC2 && c != 0xC3) || i + 1 >= text.size() || (uint8_t(text[i + 1]) & 0xC0) != 0x80)
            return false;
        // Rebuilds the byte from the lead byte's low two bits and the continuation's six: C3 A9
        // gives (3 << 6) | 0x29 = 0xE9. The ++i consumes the continuation byte. On false, the
        // output holds whatever was converted so far.
        bytes.push_back(char(((c & 0x03) << 6) | (uint8_t(text[++i]) & 0x3F)));
    }
    return true;
}

bool FontName(const Fields& fields, const json& node, std::string& out) {
    const std::string* name = gk::JsonSource::Text(node);
    const char* ext = name ? GKPathExtension(name->c_str()) : "";
    // An empty name passes and skips the extension test. The extension is compared without regard
    // to case.
    if (!name || name->size() > 299 ||
        (!name->empty() && GKStringCompareNoCase(ext, ".gkf") && GKStringCompareNoCase(ext, ".gkb")))
        return fields.Fail(node, "\"font\" names a .gkf or .gkb file (under 300 characters)");
    out = *name;
    return true;
}

void RequireTrack(GKIButton* button, const char* what, const CheckContext& context) {
    if (!(button->Flags() & GKHS_TRACK))
        context.fault(button->id, std::string(what) + " needs TRACK in its flags");
}

void CheckFontLoaded(uint32_t id, const std::string& fontName, GKTextControl* control,
                     const CheckContext& context) {
    // Faults only when a name was given and the control yields no resource name.
    if (!fontName.empty() && !GKTextControlOwner{control, nullptr}.ResourceName())
        context.fault(id, "font \"" + fontName + "\" not found beside the interface");
}

bool SequenceListed(const GKAnim* anim, uint32_t sequence) {
    int32_t id = 0;
    // Walks sequence indices from 0 until GetSequence reports there are no more.
    for (int32_t i = 0; anim->GetSequence(i, &id, nullptr); ++i)
        if (uint32_t(id) == sequence) return true;
    return false;
}

const std::vector<const Tail*>& Tails() { return Registry(); }

const Tail* TailOfType(uint32_t type) {
    for (const Tail* t : Registry())
        if (t->type == type) return t;
    return nullptr;
}

const Tail* TailNamed(const std::string& name) {
    for (const Tail* t : Registry())
        if (name == t->typeName) return t;
    return nullptr;
}

TailRegistrar::TailRegistrar(const Tail& tail) {
    std::vector<const Tail*>& tails = Registry();
    // upper_bound places a tail after any already registered with the same type, so TailOfType
    // returns the first one registered for that type.
    tails.insert(std::upper_bound(tails.begin(), tails.end(), &tail,
                                  [](const Tail* a, const Tail* b) { return a->type < b->type; }),
                 &tail);
}

}  // namespace gki
