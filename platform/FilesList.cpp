/*
 * Lists the entries of one folder whose names fit a '*' and '?' pattern, ignoring ASCII case.
 * ListDirectory splits the pattern at its last slash or backslash and resolves the folder part
 * through ResolvePath. It reads that folder and keeps the names WildcardMatch accepts that stat
 * can reach, then sorts them. WildcardMatch adds one rule to the plain matcher: a name without a
 * dot may also match as if it ended in '.'.
 */
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <algorithm>

#include "platform/Files.h"

namespace platform {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Plain '*' and '?' matching, ignoring ASCII case, with backtracking to the last '*'.
bool Match(std::string_view pattern, std::string_view name) {
    // starP is the last '*' seen and starN the name position that star has absorbed up to. On a
    // mismatch the star takes one more character. Example, "a*c" against "abbc": 'a' matches, '*'
    // sets starP=1 and starN=1, 'c' fails on 'b' twice (n becomes 2, then 3), then 'c' matches.
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    // An empty pattern matches nothing, not even an empty name.
    if (pattern.empty()) return false;
    if (Match(pattern, name)) return true;
    // A name without an extension matches as if it ended in '.': "*.*" and "intro.*" take
    // "README" and "intro", and "*." takes exactly the names without a dot.
    if (name.find('.') == std::string_view::npos) {
        std::string dotted = std::string(name) + ".";
        if (Match(pattern, dotted)) return true;
        // Also tries the pattern without its trailing ".*" against the bare name.
        if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
            return Match(pattern.substr(0, pattern.size() - 2), name);
    }
    return false;
}

std::vector<DirectoryEntry> ListDirectory(std::string_view pattern) {
    std::vector<DirectoryEntry> entries;
    // Either separator counts. The folder part keeps its trailing separator, and a pattern with no
    // separator lists the current folder.
    size_t cut = pattern.find_last_of("/\\");
    std::string_view dirPart =
        cut == std::string_view::npos ? std::string_view(".") : pattern.substr(0, cut + 1);
    std::string_view namePart = cut == std::string_view::npos ? pattern : pattern.substr(cut + 1);
    // A pattern ending in a separator has no name part and lists nothing.
    if (namePart.empty()) return entries;
    std::string dir = ResolvePath(dirPart);
    DIR* d = opendir(dir.c_str());
    // A folder that cannot be opened gives the same empty list as one with no matches.
    if (!d) return entries;
    while (dirent* e = readdir(d)) {
        std::string_view name = e->d_name;
        if (name == "." || name == ".." || !WildcardMatch(namePart, name)) continue;
        struct stat st;
        // d_name is only the entry's name, so it is joined to the folder for stat, without
        // doubling a trailing '/'.
        std::string full = dir + (dir.back() == '/' ? "" : "/") + std::string(name);
        if (stat(full.c_str(), &st) != 0) continue;  // a dangling link lists as nothing
        DirectoryEntry entry;
        entry.name = std::string(name);
        // stat follows links, so a link reports its target's kind and size. Folders always get
        // size 0.
        entry.isDirectory = S_ISDIR(st.st_mode);
        entry.size = entry.isDirectory ? 0 : static_cast<int64_t>(st.st_size);
        entries.push_back(std::move(entry));
    }
    closedir(d);
    // Names are ordered ignoring case, and byte order breaks ties, so "Readme" comes before
    // "readme" every time.
    std::sort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
        int c = strcasecmp(a.name.c_str(), b.name.c_str());
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return entries;
}

}  // namespace platform
