#pragma once
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GKAnim;
class GKTextControl;
class GKIButton;
class GKInterface;

// The class tails of `gk gki`: how `build` reads a class's own fields from a button's JSON object,
// how `dump` prints them back and what `check` tests. One Tail per class, registered from the
// class's own file in tools/gk with a static TailRegistrar.
namespace gki {

using nlohmann::json;

struct Named {
    const char* name;
    uint32_t bit;
};

// The names of the bits set, in table order.
json Names(uint32_t bits, const Named* table, size_t n);
// The names when every bit set has one, else the number.
json NamesOrNumber(uint32_t bits, const Named* table, size_t n);
// A colour word as the source writes it: -1 for none (0xFFFFFFFF), else the number.
json ColourWord(uint32_t colour);
// Bytes as text, each byte the character U+0000 to U+00FF, and back; false for a character
// beyond U+00FF or text that is not UTF-8.
std::string BytesToText(const std::string& bytes);
bool TextToBytes(const std::string& text, std::string& bytes);
// Whether the animation lists the sequence id.
bool SequenceListed(const GKAnim* anim, uint32_t sequence);

// What a tail's build reads with; each failure is reported at the node's line and gives false.
class Fields {
public:
    virtual ~Fields() = default;
    virtual bool Number(const json& node, int64_t low, int64_t high, int64_t& out) const = 0;
    virtual bool Numbers(const json& node, size_t n, int64_t low, int64_t high, int64_t* out) const = 0;
    // Names from the table, or a number.
    virtual bool Bits(const json& node, const Named* table, size_t n, uint32_t& out) const = 0;
    virtual bool Fail(const json& node, const std::string& message) const = 0;
};

// What a tail's check sees: the loaded interface, its buttons in drawing order, and where faults go.
struct CheckContext {
    const GKInterface& itf;
    const std::vector<GKIButton*>& buttons;
    std::function<void(uint32_t id, const std::string& text)> fault;
    // Printed, but the file still passes.
    std::function<void(uint32_t id, const std::string& text)> warning;
};

// Reads a tail's "font": a .gkf or .gkb name under 300 characters, or empty.
bool FontName(const Fields& fields, const json& node, std::string& out);
// The faults of a list or field from a file: no TRACK, and a named font that did not load.
void RequireTrack(GKIButton* button, const char* what, const CheckContext& context);
void CheckFontLoaded(uint32_t id, const std::string& fontName, GKTextControl* control,
                     const CheckContext& context);

struct Tail {
    const char* typeName;           // "type" in the source
    uint32_t type;                  // the button type in the file
    std::vector<const char*> keys;  // the keys of the button object the tail reads
    const char* help;               // the tail's part of `gk gki --help`: its keys, with an example
    // Fills the button made by the factory (without a record) from the object; `flags` are the
    // authored flags, which a class may change as its loader does.
    bool (*build)(const Fields& fields, const json& button, GKIButton* made, uint32_t& flags);
    void (*dump)(GKIButton* button, json& out);
    void (*check)(GKIButton* button, const CheckContext& context);
};

const Tail* TailOfType(uint32_t type);
const Tail* TailNamed(const std::string& name);
// By type.
const std::vector<const Tail*>& Tails();

struct TailRegistrar {
    explicit TailRegistrar(const Tail& tail);
};

}  // namespace gki
