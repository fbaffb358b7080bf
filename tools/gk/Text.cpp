// gk text: text tables (.gkt). `check` applies the rules the game's reader implies; `build` writes
// a table from a JSON source (kTextSource below describes it). Texts are UTF-8 in the source and
// Windows-1252 in the table; lines end in CR LF.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/GKText.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "tools/gk/Command.h"
#include "tools/gk/JsonSource.h"

namespace {

using gk::JsonSource;
using nlohmann::json;

// Items of prefixed tables begin with their number and a space; readers skip these 3 characters.
constexpr size_t kPrefixLength = 3;
// Prefixes are two decimal digits, so a prefixed section numbers 00 to 99; AddList refuses more
// items than that.
constexpr int kMaxPrefixedItems = 100;

// An empty `marker` means the table has no sections. `raw` reads the table without escapes, as
// tables loaded with flag 1 are read.
struct TextCheckOptions {
    std::string file;
    std::string marker;
    bool prefixed = false;
    bool raw = false;
};

// The strings of a table's bytes as the reader sees them, with the line each one starts on.
struct ScannedTable {
    // One entry per string, in table order.
    std::vector<std::string> strings;
    // Parallel to `strings`: lines[i] is the 1-based source line on which string i begins.
    std::vector<int> lines;
};

// Walks the bytes as GKTextConvert does, to find where each string starts and what the reader would
// silently lose. Prints every problem; false when there was one.
bool ScanTable(const std::string& file, const std::string& bytes, bool escapes, std::vector<int>& lines) {
    // `fine` collects problems so that every one is reported in a single pass.
    bool fine = true;
    // `line` is the current 1-based line; `start` is the line of the current string's first byte;
    // `atStart` stays true until that byte is seen.
    int line = 1;
    int start = 1;
    bool atStart = true;
    size_t lastEnd = 0;    // one past the last string-ending CR
    int trailingLine = 1;  // the line after it
    // Counts a line once per CR LF (at the LF) and once for a lone LF or lone CR. For example, in
    // "a\r\nb" the line goes from 1 to 2 at the LF.
    auto passLineBreak = [&](size_t i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) ++line;
    };
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        // LF bytes left over from the previous CR LF do not start a string, so a string's line is
        // the line of its first real byte.
        if (atStart && c != '\n') {
            start = line;
            atStart = false;
        }
        // The reader ends lines only at CR, so an LF without a CR before it runs two source lines
        // together into one string.
        if (c == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
            fine =
                gk::ToolError(file, line, "line ends in LF without CR: the reader sees no line end") == 0 &&
                fine;
        } else if (c == '\0') {
            fine = gk::ToolError(file, line, "NUL byte: the reader ends a string there") == 0 && fine;
        } else if (c == '\\' && escapes) {
            if (i + 1 == bytes.size()) {
                fine = gk::ToolError(file, line, "backslash at the end of the file escapes nothing") == 0 &&
                       fine;
                break;
            }
            passLineBreak(i + 1);
            ++i;
            continue;
        } else if (c == '\r') {
            lines.push_back(start);
            atStart = true;
            lastEnd = i + 1;
            trailingLine = line + 1;
        }
        passLineBreak(i);
    }
    // After the last string-ending CR, only LF bytes may remain. For example, in "A\r\nB", lastEnd
    // is 2 and the 'B' at index 3 is reported on trailingLine 2.
    if (bytes.find_first_not_of('\n', lastEnd) != std::string::npos)
        fine = gk::ToolError(file, trailingLine, "text after the last CR is not a string") == 0 && fine;
    return fine;
}

// Runs ScanTable for its diagnostics first, then converts a copy with GKTextConvert and splits it
// at NUL bytes. The strings this yields must match the CRs the scan counted one for one.
bool ReadTable(const std::string& file, bool escapes, ScannedTable& table) {
    std::vector<uint8_t> raw;
    if (!gk::ReadInput(file, raw)) return false;
    std::string bytes(raw.begin(), raw.end());
    if (!ScanTable(file, bytes, escapes, table.lines)) return false;
    std::string converted = bytes;
    // GKTextConvert works in place and returns the converted length, so the copy is trimmed to
    // that length.
    converted.resize(
        GKTextConvert(converted.data(), converted.size(), escapes ? 0 : GKText::kKeepBackslashes));
    size_t begin = 0;
    for (size_t end; (end = converted.find('\0', begin)) != std::string::npos; begin = end + 1)
        table.strings.push_back(converted.substr(begin, end - begin));
    // A mismatch means the scan and the reader disagree about where strings end, so the recorded
    // line numbers would point at the wrong strings.
    if (table.strings.size() != table.lines.size())
        return gk::ToolError(file, "the strings found do not match the line ends") == 0;
    if (table.strings.empty()) return gk::ToolError(file, "no strings (every string ends with CR LF)") == 0;
    return true;
}

int CheckTable(const TextCheckOptions& options) {
    ScannedTable table;
    if (!ReadTable(options.file, !options.raw, table)) return 1;
    // The marker is compared by its first byte only, so a longer value is refused.
    if (options.marker.size() > 1) return gk::ToolError(options.file, "the section marker is one character");
    int sections = 0;
    bool fine = true;
    for (size_t i = 0; i < table.strings.size(); ++i) {
        const std::string& text = table.strings[i];
        // A string whose first byte is the marker is a section header; every other string is an
        // item of the latest section, or comes before the first one.
        if (!options.marker.empty() && !text.empty() && text[0] == options.marker[0]) {
            ++sections;
        } else if (options.prefixed && sections > 0 && text.size() < kPrefixLength) {
            fine =
                gk::ToolError(options.file, table.lines[i],
                              "item shorter than its 3-character prefix: readers skip 3 characters") == 0 &&
                fine;
        }
    }
    if (options.prefixed && sections == 0)
        fine = gk::ToolError(options.file, "prefixed items need sections (--marker)") == 0 && fine;
    if (!fine) return 1;
    std::printf("%s: %zu strings", options.file.c_str(), table.strings.size());
    if (!options.marker.empty()) std::printf(", %d sections", sections);
    std::printf("\n");
    return 0;
}

// Builds the table's bytes from the source; prints every problem.
class TableBuilder {
public:
    // Keeps a reference, so the JsonSource must outlive the builder.
    explicit TableBuilder(const JsonSource& source) : source_(source) {}

    // Reads the options first, then the loose strings, then the sections, in the order they appear
    // in the table. Build moves its bytes out, so it is meant to run once per builder.
    bool Build(std::string& out) {
        const json& root = source_.Root();
        if (!source_.OnlyKeys(root, {"escapes", "marker", "prefix", "strings", "sections"})) return false;
        if (!ReadOptions(root)) return false;
        if (root.contains("strings")) AddList(root["strings"], false);
        if (root.contains("sections")) AddSections(root["sections"]);
        // Tested only while `fine_` is still true, so an empty table is not reported on top of
        // earlier errors.
        if (count_ == 0 && fine_) Fail(root, "the table has no strings");
        // The bytes are handed over even on failure; BuildTable writes them only when Build
        // returns true.
        out = std::move(bytes_);
        return fine_;
    }

private:
    // A bad option stops the build at once, because the later checks depend on the escape, prefix
    // and marker settings.
    bool ReadOptions(const json& root) {
        if (root.contains("escapes") && !ReadBool(root["escapes"], escapes_)) return false;
        if (root.contains("prefix") && !ReadBool(root["prefix"], prefixed_)) return false;
        if (root.contains("marker")) {
            const std::string* marker = JsonSource::Text(root["marker"]);
            if (!marker || marker->size() != 1) return Fail(root["marker"], "the marker is one character");
            marker_ = (*marker)[0];
        }
        // `marker_` is 0 when no marker was given, and sections cannot be recognised without one.
        if (root.contains("sections") && !marker_)
            return Fail(root["sections"], "sections need a \"marker\"");
        if (prefixed_ && !root.contains("sections")) return Fail(root["prefix"], "a prefix needs sections");
        return true;
    }

    bool ReadBool(const json& node, bool& value) {
        if (!JsonSource::Value(node).is_boolean()) return Fail(node, "expected true or false");
        value = JsonSource::Value(node).get<bool>();
        return true;
    }

    // A section that fails its key check is skipped. OnlyKeys reports unknown keys, and a missing
    // title is reported here for object sections.
    void AddSections(const json& sections) {
        if (!sections.is_array()) {
            Fail(sections, "\"sections\" is a list");
            return;
        }
        for (const json& section : sections) {
            if (!source_.OnlyKeys(section, {"title", "items"}) || !section.contains("title")) {
                fine_ = false;
                if (section.is_object() && !section.contains("title"))
                    Fail(section, "a section needs a \"title\"");
                continue;
            }
            // The header is the marker followed by the title, passed as `header` so the check for
            // a leading marker does not refuse it.
            AddString(section["title"], std::string(1, marker_), true);
            if (section.contains("items")) AddList(section["items"], prefixed_);
        }
    }

    void AddList(const json& list, bool prefixed) {
        if (!list.is_array()) {
            Fail(list, "expected a list of strings");
            return;
        }
        // The error is reported, but the items are still encoded so that their own problems show
        // up too; numbering wraps at 100.
        if (prefixed && list.size() > static_cast<size_t>(kMaxPrefixedItems))
            Fail(list, "a prefixed section holds at most 100 items");
        int item = 0;
        for (const json& text : list) {
            char prefix[8] = "";
            // "%02d " gives a 3-character prefix such as "07 " for item 7, which matches
            // kPrefixLength.
            if (prefixed) std::snprintf(prefix, sizeof prefix, "%02d ", item % kMaxPrefixedItems);
            AddString(text, prefix, false);
            ++item;
        }
    }

    void AddString(const json& node, const std::string& prefix, bool header) {
        const std::string* utf8 = JsonSource::Text(node);
        if (!utf8) {
            Fail(node, "expected a string");
            return;
        }
        std::string text = platform::Utf8ToCp1252(*utf8);
        if (platform::Cp1252ToUtf8(text) != *utf8) {
            Fail(node, "a character that Windows-1252 cannot hold");
            return;
        }
        // A plain item that begins with the marker would be read back as a section header.
        // Prefixed items begin with digits, so they cannot clash.
        if (!header && prefix.empty() && marker_ && !text.empty() && text[0] == marker_) {
            Fail(node,
                 std::string("a string that begins with the marker '") + marker_ + "' reads as a section");
            return;
        }
        // Appends the encoded line to `bytes_`; it fails when the text holds a byte no table line
        // can carry in the chosen escape mode.
        if (!GKTextEncodeString(prefix + text, escapes_ ? 0 : GKText::kKeepBackslashes, bytes_)) {
            Fail(node, escapes_ ? "a CR or NUL byte: no table line can hold it"
                                : "a line break, CR or NUL byte: a table without escapes cannot hold it");
            return;
        }
        // Counts only the strings that were accepted, so a table whose strings all failed also
        // counts as empty.
        ++count_;
    }

    // Returns false so that callers can write `return Fail(...)`.
    bool Fail(const json& node, const std::string& message) {
        source_.Error(node, message);
        fine_ = false;
        return false;
    }

    const JsonSource& source_;
    // Escapes are on unless the source sets "escapes" to false.
    bool escapes_ = true;
    bool prefixed_ = false;
    char marker_ = 0;
    bool fine_ = true;
    int count_ = 0;
    std::string bytes_;
};

// Writes the output atomically, and only after the whole source has built without a problem.
int BuildTable(const std::string& sourcePath, const std::string& outPath) {
    JsonSource source;
    if (!source.Load(sourcePath)) return 1;
    std::string bytes;
    if (!TableBuilder(source).Build(bytes)) return 1;
    if (!platform::WriteFileAtomic(outPath, bytes.data(), bytes.size()))
        return gk::ToolError(outPath, "cannot write the file");
    return 0;
}

// What the commands read, shown by `gk text --help`.
constexpr const char* kTextSource =
    R"(A text table is written from a JSON source (// and /* */ comments allowed):

    {
      "escapes": true,          // false: backslashes kept as they are (tables loaded with flag 1)
      "marker": "#",            // the character that opens a section header line
      "prefix": true,           // items start with a 3-character prefix "NN " that readers skip
      "strings": ["Fanglerators", "A puzzle of gears"],
      "sections": [{"title": "Common words", "items": ["Yes", "No"]}]
    }

"strings" come before the first section (or are the whole table). Texts are UTF-8 in the source
and Windows-1252 in the table; lines end in CR LF. `check` reads a table as the game does and
names each line the reader would lose or misread.

    gk text build Fanglerators.json Fanglerators.gkt
)";

// The check flags and the build paths each live in shared_ptrs that their Action lambdas keep
// alive.
void RegisterText(gk::Command root) {
    gk::Command text = gk::AddFormat(root, "text", "Text tables (.gkt): lines ended by CR LF", kTextSource);

    gk::Command check = text.Sub("check", "Check a text table against the reader's rules");
    auto options = std::make_shared<TextCheckOptions>();
    check.Option("FILE", options->file, "Text table").Required();
    check.Option("--marker", options->marker, "Section marker character ('#' or '!')");
    check.Flag("--prefixed", options->prefixed, "Section items carry a 3-character prefix");
    check.Flag("--raw", options->raw, "The table is read without escapes (flag 1)");
    check.Action([options] { return CheckTable(*options); });

    gk::Command build = text.Sub("build", "Write a text table from a JSON source");
    auto source = std::make_shared<std::string>();
    auto out = std::make_shared<std::string>();
    build.Option("SRC", *source, "JSON source").Required();
    build.Option("OUT", *out, "Text table to write").Required();
    build.Action([source, out] { return BuildTable(*source, *out); });
}

// Constructed at static initialisation, it hands RegisterText to the tool's command set.
gk::FormatRegistrar textRegistrar(RegisterText);

}  // namespace
