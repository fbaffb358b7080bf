/*
 * Checks row files in JSON against one of four layouts and turns them into voiced lines or an
 * encoded text table, and also collects the goal and hint lines of a puzzle source named by its
 * number. RowFile carries the source, the layout, the category and a `fine` flag that stays false
 * after any error. ReadHeader must run first to set the layout and category. EachRow then walks
 * the rows, or each section's rows for pages, and hands every row to a callback. ReadRowLines
 * turns rows into VoiceLine entries through AddLine. BuildRowTable formats rows through RowString
 * and appends them through AddEncoded. Row errors are reported and the walk carries on, so one run
 * can list many problems.
 */
#include "tools/gk/VoiceRows.h"

#include <strings.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "core/GKText.h"
#include "game/VoiceQueue.h"
#include "platform/TextCodec.h"

namespace gk {
namespace {

using nlohmann::json;

// What the readers of each layout take from a string: the help key's field, the four-character
// voice fields, the intro page's four icons.
constexpr int kHelpKeyWidth = 6;
// Six nines, so the widest help key fills the six-character field exactly.
constexpr int kHelpKeyMax = 999999;
constexpr int kMaxIcons = 4;
// Limit for help and page voices and for icons; printed with %04d it stays four characters, e.g.
// 999 becomes "0999".
constexpr int kMaxFieldNumber = 999;
// Limit for list keys and for voices of the list and lines layouts.
constexpr int kMaxFileNumber = 9999;
// Hints past the seventh are ignored; slot s is voiced in category 2 + s, so categories 2 to 8.
constexpr int kMaxHintSlots = 7;

enum class Layout { Help, Pages, List, Lines };

struct RowFile {
    const JsonSource& source;
    Layout layout = Layout::Lines;
    int category = 0;
    bool fine = true;

    // Returns false so callers can write `return f.Fail(...)`, and clears `fine` so the file's
    // result still shows an error after the row loop has carried on.
    bool Fail(const json& node, const std::string& message) {
        source.Error(node, message);
        fine = false;
        return false;
    }

    // An integer field of an object in [low, high]; `value` untouched when absent and not required.
    bool Int(const json& row, const char* key, int low, int high, int& value, bool required) {
        // An absent optional key leaves `value` as the caller set it; callers start `voice` at 0
        // and read 0 as "no voice".
        if (!row.contains(key))
            return required ? Fail(row, std::string("a row needs \"") + key + "\"") : true;
        const json& v = JsonSource::Value(row[key]);
        // The range is checked on the 64-bit value before narrowing, so a huge number cannot wrap
        // into range.
        if (!v.is_number_integer() || v.get<int64_t>() < low || v.get<int64_t>() > high)
            return Fail(row[key], std::string("\"") + key + "\" is a whole number from " +
                                      std::to_string(low) + " to " + std::to_string(high));
        value = v.get<int>();
        return true;
    }

    // The row's text in Windows-1252 (`cp`), and as written (`utf8`).
    bool Text(const json& row, std::string& utf8, std::string& cp) {
        if (!row.contains("text")) return Fail(row, "a row needs \"text\"");
        const std::string* t = JsonSource::Text(row["text"]);
        if (!t) return Fail(row["text"], "\"text\" is a string");
        cp = platform::Utf8ToCp1252(*t);
        // Round trip: any character that does not come back unchanged after conversion is refused,
        // so `cp` holds exactly what was written.
        if (platform::Cp1252ToUtf8(cp) != *t)
            return Fail(row["text"], "a character that Windows-1252 cannot hold");
        utf8 = *t;
        return true;
    }

    // "PATH:LINE", stored as a VoiceLine's source.
    std::string Where(const json& node) const {
        return source.Path() + ":" + std::to_string(JsonSource::Line(JsonSource::Where(node)));
    }
};

bool ReadHeader(RowFile& f) {
    const json& root = f.source.Root();
    if (!root.is_object()) return f.Fail(root, "a row file is an object");
    if (!f.source.OnlyKeys(root, {"table", "layout", "category", "title", "rows", "sections"})) return false;
    static const std::pair<const char*, Layout> kLayouts[] = {
        {"help", Layout::Help}, {"pages", Layout::Pages}, {"list", Layout::List}, {"lines", Layout::Lines}};
    // A missing or non-string "layout" leaves `layout` null, so no name matches and `known` stays
    // false.
    const std::string* layout = root.contains("layout") ? JsonSource::Text(root["layout"]) : nullptr;
    bool known = false;
    for (const auto& [name, value] : kLayouts)
        if (layout && *layout == name) f.layout = value, known = true;
    if (!known)
        return f.Fail(root.contains("layout") ? root["layout"] : root,
                      "\"layout\" is help, pages, list or lines");
    if (!f.Int(root, "category", 0, kVoiceCategories - 1, f.category, true)) return false;
    const bool sections = f.layout == Layout::Pages;
    // Pages must have "sections" and no "rows"; every other layout must have "rows" and no
    // "sections".
    if (sections != root.contains("sections") || sections == root.contains("rows"))
        return f.Fail(root, sections ? "pages come in \"sections\"" : "this layout's rows come in \"rows\"");
    // Every layout except lines must name a table, and lines may not.
    if ((f.layout == Layout::Lines) == root.contains("table"))
        return f.Fail(root, f.layout == Layout::Lines ? "voice-only lines write no \"table\""
                                                      : "a \"table\" is needed");
    if ((f.layout == Layout::Help) != root.contains("title"))
        return f.Fail(root, f.layout == Layout::Help ? "the help section needs a \"title\""
                                                     : "only help has a \"title\"");
    return true;
}

// Calls visit(row, sectionIndex) for every row, checking it is an object with known keys.
template <class Visit>
void EachRow(RowFile& f, Visit visit) {
    const json& root = f.source.Root();
    auto walk = [&](const json& rows, int section) {
        if (!rows.is_array()) {
            f.Fail(rows, "rows are a list");
            return;
        }
        for (const json& row : rows) {
            // A row that is not an object or has an unknown key only clears `fine` and is skipped.
            if (!row.is_object() || !f.source.OnlyKeys(row, {"key", "voice", "text", "icons"})) {
                f.fine = false;
                continue;
            }
            if (row.contains("icons") && f.layout != Layout::Pages) {
                f.Fail(row["icons"], "only pages have icons");
                continue;
            }
            visit(row, section);
        }
    };
    // Layouts other than pages have one row list, passed as section 0.
    if (f.layout != Layout::Pages) {
        walk(root["rows"], 0);
        return;
    }
    if (!root["sections"].is_array()) {
        f.Fail(root["sections"], "\"sections\" is a list");
        return;
    }
    int index = 0;
    for (const json& section : root["sections"]) {
        if (!section.is_object() || !f.source.OnlyKeys(section, {"title", "rows"}) ||
            !section.contains("title") || !JsonSource::Text(section["title"]) || !section.contains("rows")) {
            f.Fail(section, "a section has a \"title\" and \"rows\"");
            continue;
        }
        walk(section["rows"], index++);
    }
}

// The highest voice number a layout's readers can ask for.
int MaxVoice(const RowFile& f) {
    if (f.layout == Layout::Help || f.layout == Layout::Pages) return kMaxFieldNumber;
    return kMaxFileNumber;
}

bool AddEncoded(RowFile& f, const json& node, const std::string& text, std::string& bytes) {
    // The encoder writes into the same `bytes` on every call, so strings follow one another in row
    // order; a failure is reported as a CR or NUL in the text.
    if (!GKTextEncodeString(text, 0, bytes))
        return f.Fail(node, "a CR or NUL byte: no table line can hold it");
    return true;
}

// The string a row becomes in its table.
bool RowString(RowFile& f, const json& row, int expectedKey, std::string& out) {
    std::string utf8, text;
    if (!f.Text(row, utf8, text)) return false;
    int voice = 0;
    // The voice is required only for the lines layout. Elsewhere an absent voice stays 0.
    if (!f.Int(row, "voice", 1, MaxVoice(f), voice, f.layout == Layout::Lines)) return false;
    char field[16];
    switch (f.layout) {
        case Layout::Help: {
            int key = 0;
            if (!f.Int(row, "key", 0, kHelpKeyMax, key, true)) return false;
            // Example: key 42, voice 7 gives "42     0007 " before the text. That is the key
            // left-justified in six columns, a blank, four voice digits and a blank, 12 characters
            // in all, which fits in `field`.
            std::snprintf(field, sizeof field, "%-*d %04d ", kHelpKeyWidth, key, voice);
            out = field + text;
            return true;
        }
        case Layout::Pages: {
            out.clear();
            // The voice field appears only when a voice is given; voice 12 with icons [5, 30]
            // gives "0012!005!030" before the text.
            if (voice) std::snprintf(field, sizeof field, "%04d", voice), out += field;
            if (row.contains("icons")) {
                const json& icons = row["icons"];
                if (!icons.is_array()) return f.Fail(icons, "\"icons\" is a list of sequence numbers");
                if (icons.size() > size_t(kMaxIcons)) return f.Fail(icons, "a page shows at most 4 icons");
                for (const json& icon : icons) {
                    const json& v = JsonSource::Value(icon);
                    if (!v.is_number_integer() || v.get<int64_t>() < 1 || v.get<int64_t>() > kMaxFieldNumber)
                        return f.Fail(icon, "an icon is a sequence number from 1 to 999");
                    std::snprintf(field, sizeof field, "!%03d", v.get<int>());
                    out += field;
                }
            }
            const unsigned char first = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
            // Empty text passes, because `first` is then 0.
            if (first == '!' || first == ' ' || std::isdigit(first))
                return f.Fail(row["text"],
                              "a page's text may not begin with a digit, blank or '!': it reads as a field");
            out += text;
            return true;
        }
        case Layout::List: {
            int key = -1;
            if (!f.Int(row, "key", 0, kMaxFileNumber, key, true)) return false;
            // `expectedKey` is the row's position among all rows visited, so the third row must
            // have key 2.
            if (key != expectedKey)
                return f.Fail(row["key"],
                              "keys run 0, 1, 2... in order: expected " + std::to_string(expectedKey));
            // Example: key 3 may have voice 4 or no voice; any other voice is refused.
            if (voice && voice != key + 1) return f.Fail(row["voice"], "a list row's voice is its key + 1");
            out = text;
            return true;
        }
        // BuildRowTable refuses the lines layout before any row is formatted, so this case only
        // returns false.
        case Layout::Lines:
            return false;
    }
    return false;
}

bool AddLine(RowFile& f, const json& row, int number, const std::string& utf8,
             std::vector<VoiceLine>& lines) {
    const std::string file = VoiceFileName(f.category, number);
    // Only a VoiceFileName result as long as "Help0000.wav" (12 characters) is accepted; any other
    // length is reported as a number without a four-digit file name.
    if (file.size() != std::string("Help0000.wav").size())
        return f.Fail(row, "voice " + std::to_string(number) + " gives no four-digit file name");
    lines.push_back({file, utf8, f.Where(row)});
    return true;
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool IsNameChar(char c) {
    return IsAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Letters, digits and underscores, then ".gkt" or ".GKT".
bool PlainTableName(const std::string& text) {
    // At least one stem character is needed, so ".gkt" alone is refused.
    if (text.size() < 5) return false;
    const std::string_view stem(text.data(), text.size() - 4), suffix(text.data() + text.size() - 4, 4);
    return (suffix == ".gkt" || suffix == ".GKT") && std::all_of(stem.begin(), stem.end(), IsNameChar);
}

// "FnglCCLL.json" in any case: true with the number CC x 100 + LL.
bool PuzzleSourceNumber(const std::string& name, int& number) {
    if (name.size() != 13 || strncasecmp(name.c_str(), "fngl", 4) != 0 ||
        strcasecmp(name.c_str() + 8, ".json") != 0 ||
        !std::all_of(name.begin() + 4, name.begin() + 8, IsAsciiDigit))
        return false;
    // The four digits are checked above, so stoi cannot throw here; "Fngl0312.json" gives 3 x 100
    // + 12 = 312.
    number = std::stoi(name.substr(4, 2)) * 100 + std::stoi(name.substr(6, 2));
    return true;
}

}  // namespace

bool ReadRowLines(const JsonSource& source, std::vector<VoiceLine>& lines) {
    RowFile f{source};
    if (!ReadHeader(f)) return false;
    EachRow(f, [&](const json& row, int) {
        int voice = 0;
        std::string utf8, text;
        // The text is converted and checked even though only the UTF-8 copy is kept, so a
        // character Windows-1252 cannot hold is refused here too; rows without a voice are
        // skipped.
        if (!f.Int(row, "voice", 1, MaxVoice(f), voice, f.layout == Layout::Lines) ||
            !f.Text(row, utf8, text) || !voice)
            return;
        AddLine(f, row, voice, utf8, lines);
    });
    return f.fine;
}

bool BuildRowTable(const JsonSource& source, std::string& bytes) {
    RowFile f{source};
    if (!ReadHeader(f)) return false;
    if (f.layout == Layout::Lines) return f.Fail(source.Root(), "voice-only lines have no table");
    const json& root = source.Root();
    bytes.clear();
    // The help title comes first, as "!" followed by the title.
    if (f.layout == Layout::Help) AddEncoded(f, root["title"], "!" + *JsonSource::Text(root["title"]), bytes);
    int expectedKey = 0;
    int lastSection = -1;
    EachRow(f, [&](const json& row, int section) {
        // A section title, as "#" followed by the title, is written before the section's first
        // row, so a section with no rows writes no title.
        if (f.layout == Layout::Pages && section != lastSection) {
            const json& title = root["sections"][size_t(section)]["title"];
            AddEncoded(f, title, "#" + *JsonSource::Text(title), bytes);
            lastSection = section;
        }
        std::string text;
        if (RowString(f, row, expectedKey, text)) AddEncoded(f, row, text, bytes);
        // The counter advances for failed rows too, so the keys expected of later rows keep their
        // positions.
        ++expectedKey;
    });
    // The last section's length counts the end of the table as one more string: a closing marker
    // keeps the last page the last.
    if (f.layout == Layout::Pages) AddEncoded(f, root, "#", bytes);
    return f.fine;
}

bool RowTableName(const JsonSource& source, std::string& name) {
    name.clear();
    const json& root = source.Root();
    // A file without "table" gives an empty name and succeeds.
    if (!root.is_object() || !root.contains("table")) return true;
    const std::string* text = JsonSource::Text(root["table"]);
    if (!text || !PlainTableName(*text))
        return source.Error(root["table"], "a table is a plain file name ending in .gkt") == 0;
    name = *text;
    return true;
}

bool ReadLevelLines(const JsonSource& source, std::vector<VoiceLine>& lines) {
    int number = 0;
    // Only the file name is checked; the folder part of the path is ignored.
    if (!PuzzleSourceNumber(std::filesystem::path(source.Path()).filename().string(), number)) {
        source.Error("a puzzle's lines come from FnglCCLL.json (category CC, level LL)");
        return false;
    }
    const json& root = source.Root();
    bool fine = true;
    auto add = [&](const json& node, int category) {
        const std::string* text = JsonSource::Text(node);
        if (!text) {
            fine = source.Error(node, "a text is a string") == 0 && fine;
            return;
        }
        // Empty texts are accepted but produce no line.
        if (!text->empty())
            lines.push_back({VoiceFileName(category, number), *text,
                             source.Path() + ":" + std::to_string(JsonSource::Line(node))});
    };
    if (root.is_object() && root.contains("text")) add(root["text"], 0);
    // A "hints" value that is not a list is ignored without an error.
    if (root.is_object() && root.contains("hints") && root["hints"].is_array()) {
        int slot = 0;
        for (const json& hint : root["hints"]) {
            if (slot >= kMaxHintSlots) break;
            if (hint.is_object() && hint.contains("text")) add(hint["text"], 2 + slot);
            // The slot counts every hint, with or without text, so the third hint is always voiced
            // in category 4.
            ++slot;
        }
    }
    return fine;
}

}  // namespace gk
