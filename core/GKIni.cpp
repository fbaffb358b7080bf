/*
 * Holds an INI file as a list of lines, each keeping its own line ending, so Text() gives back the
 * input unchanged except where edits were made. Lookups find a section span (its header up to the
 * next header), then a key inside it, with names compared ignoring case. Set edits, inserts or
 * erases single lines in place. GKIniLoad and GKIniSave move documents to and from files in the
 * config directory or at an explicit path.
 */
#include "core/GKIni.h"

#include <algorithm>
#include <cstdint>

#include "core/GKMemory.h"
#include "core/GKString.h"
#include "platform/Files.h"

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr const char* kNewLine = "\r\n";

// Text that is all blanks becomes empty rather than staying one blank.
std::string_view Trim(std::string_view text) {
    size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// The length of the line end that starts at `at`: CR LF, LF or a lone CR (0: none there).
size_t LineEndAt(std::string_view text, size_t at) {
    if (at >= text.size()) return 0;
    if (text[at] == '\n') return 1;
    if (text[at] != '\r') return 0;
    return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

// The line without its line end.
std::string_view Content(const std::string& line) {
    std::string_view content(line);
    size_t end = content.find_first_of("\r\n");
    return end == std::string_view::npos ? content : content.substr(0, end);
}

bool HasLineEnd(const std::string& line) { return Content(line).size() < line.size(); }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (GKLowerChar(a[i]) != GKLowerChar(b[i])) return false;
    return true;
}

// "[name]" (anything after the ']' ignored): the trimmed name.
std::optional<std::string_view> SectionName(const std::string& line) {
    std::string_view text = Trim(Content(line));
    if (text.empty() || text.front() != '[') return std::nullopt;
    size_t close = text.find(']');
    return Trim(text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

// Comments, section lines and lines without '=' are not keys. The split is at the first '=', and
// one pair of matching quotes is stripped: "\"a=b\"" yields a=b, while a lone quote stays. "=x"
// gives an empty key.
std::optional<KeyLine> ParseKey(const std::string& line) {
    std::string_view text = Content(line);
    std::string_view trimmed = Trim(text);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return std::nullopt;
    size_t equals = text.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    std::string_view value = Trim(text.substr(equals + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return KeyLine{Trim(text.substr(0, equals)), value};
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

bool IsBlank(const std::string& line) { return Trim(Content(line)).empty(); }

}  // namespace

// The CR LF pair stays whole as one line's ending, and the last line may have none: "a\r\nb" gives
// "a\r\n" and "b". Empty text gives no lines.
GKIniDocument::GKIniDocument(std::string_view text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        end = end == std::string_view::npos ? text.size() : end + LineEndAt(text, end);
        lines_.emplace_back(text.substr(start, end - start));
        start = end;
    }
}

std::string GKIniDocument::Text() const {
    std::string text;
    for (const std::string& line : lines_) text += line;
    return text;
}

// Only the first section of a name is found; duplicates later in the file, and keys before any
// header, are never seen by lookups.
std::optional<GKIniDocument::Span> GKIniDocument::FindSection(std::string_view section) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        std::optional<std::string_view> name = SectionName(lines_[i]);
        if (!name || !SameName(*name, Trim(section))) continue;
        size_t end = i + 1;
        while (end < lines_.size() && !SectionName(lines_[end])) ++end;
        return Span{i, end};
    }
    return std::nullopt;
}

std::optional<size_t> GKIniDocument::FindKey(const Span& span, std::string_view key) const {
    for (size_t i = span.header + 1; i < span.end; ++i) {
        std::optional<KeyLine> line = ParseKey(lines_[i]);
        if (line && SameName(line->key, Trim(key))) return i;
    }
    return std::nullopt;
}

bool GKIniDocument::HasSection(std::string_view section) const { return FindSection(section).has_value(); }

std::optional<std::string> GKIniDocument::Get(std::string_view section, std::string_view key) const {
    std::optional<Span> span = FindSection(section);
    if (!span) return std::nullopt;
    std::optional<size_t> index = FindKey(*span, key);
    if (!index) return std::nullopt;
    // ParseKey cannot fail here, because FindKey already parsed this line.
    return std::string(ParseKey(lines_[*index])->value);
}

// Duplicate keys are listed once, with their first spelling; empty keys are skipped.
std::optional<std::vector<std::string>> GKIniDocument::Keys(std::string_view section) const {
    std::optional<Span> span = FindSection(section);
    if (!span) return std::nullopt;
    std::vector<std::string> keys;
    for (size_t i = span->header + 1; i < span->end; ++i) {
        std::optional<KeyLine> line = ParseKey(lines_[i]);
        if (!line || line->key.empty()) continue;
        bool seen = false;
        for (const std::string& key : keys) seen = seen || SameName(key, line->key);
        if (!seen) keys.emplace_back(line->key);
    }
    return keys;
}

bool GKIniDocument::Set(std::string_view section, const char* key, const char* value) {
    std::string_view name = Trim(section);
    if (name.empty() || HasLineBreak(name) || name.find(']') != std::string_view::npos) return false;
    std::optional<Span> span = FindSection(name);
    if (!key) {
        // A null key removes the whole span, including comments and blank lines up to the next
        // header, and counts as success even when the section is absent.
        if (span) lines_.erase(lines_.begin() + span->header, lines_.begin() + span->end);
        return true;
    }
    std::string_view keyName = Trim(key);
    if (keyName.empty() || HasLineBreak(keyName) || keyName.find('=') != std::string_view::npos ||
        keyName.front() == '[' || keyName.front() == ';')
        return false;
    if (value && HasLineBreak(value)) return false;
    std::optional<size_t> index;
    if (span) index = FindKey(*span, keyName);
    // A null value erases only the first matching key line; it also succeeds when there is nothing
    // to erase.
    if (!value) {
        if (index) lines_.erase(lines_.begin() + *index);
        return true;
    }
    std::string line = std::string(keyName) + "=" + value;
    if (index) {
        // The line keeps its own ending.
        std::string& old = lines_[*index];
        old = line + old.substr(Content(old).size());
        return true;
    }
    // Gives an unterminated last line its ending first, so the new line does not join onto it.
    if (!lines_.empty() && !HasLineEnd(lines_.back())) lines_.back() += kNewLine;
    if (!span) {
        lines_.push_back("[" + std::string(name) + "]" + kNewLine);
        lines_.push_back(line + kNewLine);
        return true;
    }
    // After the section's last non-blank line, so that a blank line before the next section stays.
    size_t at = span->end;
    while (at > span->header + 1 && IsBlank(lines_[at - 1])) --at;
    lines_.insert(lines_.begin() + at, line + kNewLine);
    return true;
}

// A name with any separator is used as a path; a bare name lives in the config directory.
std::string GKIniPath(std::string_view file) {
    for (char c : file)
        if (platform::IsPathSeparator(c)) return platform::NativePath(file);
    return platform::ConfigDirectory() + "/" + std::string(file);
}

// A missing file is an empty document and success; only a failed read returns false.
bool GKIniLoad(std::string_view file, GKIniDocument& document) {
    std::string path = GKIniPath(file);
    if (!platform::FileExists(path)) {
        document = GKIniDocument();
        return true;
    }
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(path, bytes)) return false;
    document = GKIniDocument(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

bool GKIniSave(std::string_view file, const GKIniDocument& document) {
    // An existing case variant of the name is the file to replace ("FENNIC.INI" is "Fennic.ini").
    std::string path = platform::ResolveForCreate(GKIniPath(file));
    size_t slash = path.find_last_of('/');
    // slash > 0 skips making the root for "/x.ini".
    if (slash != std::string::npos && slash > 0 && !platform::MakeDirectories(path.substr(0, slash)))
        return false;
    std::string text = document.Text();
    return platform::WriteFileAtomic(path, text.data(), text.size());
}

// Builds a list of NUL-terminated names ended by one extra NUL. The +2 reserves the name's NUL and
// the final NUL, so the block never exceeds 4096 bytes; a name that does not fit is skipped, while
// a shorter one after it may still be added.
char* GKIniNameList(const std::vector<std::string>& names) {
    constexpr size_t kListBytes = 4096;
    std::string list;
    for (const std::string& name : names)
        if (list.size() + name.size() + 2 <= kListBytes) list.append(name).push_back('\0');
    list.push_back('\0');
    char* block = static_cast<char*>(GKAlloc(list.size(), 0));
    if (block) std::copy(list.begin(), list.end(), block);
    return block;
}
