#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// INI files with the private-profile rules: sections and keys compare ignoring case, whitespace
// around names and values is trimmed and one pair of surrounding quotes is dropped from a value,
// ';' starts a comment line, the first of two equal sections or keys is the one read. Lines may
// end in CR LF, LF or a lone CR. A change rewrites only the lines it touches; every other byte stays.
class GKIniDocument {
public:
    GKIniDocument() = default;
    explicit GKIniDocument(std::string_view text);

    // The file's bytes.
    std::string Text() const;

    bool HasSection(std::string_view section) const;
    // The value of `key` in `section`; nothing when either is missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // The key names of `section` in file order, each once; nothing when the section is missing.
    std::optional<std::vector<std::string>> Keys(std::string_view section) const;

    // Sets key = value, adding the section and the key where missing. A null value removes the
    // key, a null key the whole section. False, changing nothing, for names or values that a line
    // cannot hold (line breaks, an empty name, a key with '=', a section with ']').
    bool Set(std::string_view section, const char* key, const char* value);

private:
    struct Span {
        size_t header;  // index of the section's header line
        size_t end;     // one past its last line
    };
    std::optional<Span> FindSection(std::string_view section) const;
    std::optional<size_t> FindKey(const Span& span, std::string_view key) const;

    std::vector<std::string> lines_;  // each with its own line end (the last may have none)
};

// Where a settings file lives: a name without a directory is in the settings folder (which stands
// in for the system folder of shared INI files); any other path as given.
std::string GKIniPath(std::string_view file);
// The file's document; an empty one when the file does not exist. False when it exists but cannot
// be read.
bool GKIniLoad(std::string_view file, GKIniDocument& document);
// Writes the document atomically (a temporary file renamed over the old one), creating the
// settings folder when needed.
bool GKIniSave(std::string_view file, const GKIniDocument& document);

// The list form of the null-key reads: each name followed by a NUL, then one more NUL, in a new
// GKAlloc block (null when allocation fails). Names that would take it past 4096 bytes are left out.
char* GKIniNameList(const std::vector<std::string>& names);
