/*
 * Splits, joins and relativises paths that may mix '\' and '/' separators. The file-name and
 * extension lookups return pointers into the caller's own string. The full-path, directory and
 * relative-path builders return text held in a static buffer of their own; the full-path and
 * relative-path builders first normalise through Absolute. GKPathNamesFile decides whether a last
 * component is a file, and both builders use it through CutFileComponent to drop a file name from
 * a base before joining. GKPathStaysInFolder rejects names that are rooted, contain a colon or
 * step up with "..".
 */
#include "core/GKPath.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// True for both null and "", so callers treat a missing and an empty argument the same way.
bool Empty(const char* s) { return !s || !*s; }

// ASCII-only uppercase for case-blind prefix matching; bytes outside a-z pass through unchanged,
// so non-ASCII letters must match exactly.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Absolute and lexically normalised (no symbolic links followed), with '/' separators.
std::string Absolute(const char* path) {
    std::string text = path ? path : "";
    // Backslashes become '/' first so that a stored name like "a\b" splits into components here.
    std::replace(text.begin(), text.end(), '\\', '/');
    fs::path p(text);
    if (p.is_relative()) {
        std::error_code ec;
        fs::path cwd = fs::current_path(ec);
        // When the working directory cannot be read, the relative path is anchored at "/" instead,
        // so the result is still absolute.
        p = ec ? fs::path("/") / p : cwd / p;
    }
    // lexically_normal folds "." and ".." without touching the disk, e.g. "/x/y/../z" becomes
    // "/x/z".
    return p.lexically_normal().string();
}

// The start of the last component (after the last '/').
size_t LastComponent(const std::string& path) {
    size_t slash = path.rfind('/');
    // 0 when there is no slash, so a bare name is one whole component.
    return slash == std::string::npos ? 0 : slash + 1;
}

void CutFileComponent(std::string& base) {
    // Cuts just after the last '/', keeping it: "/a/b.txt" becomes "/a/".
    if (GKPathNamesFile(base)) base.resize(LastComponent(base));
}

}  // namespace

bool GKPathNamesFile(const std::string& path) {
    size_t start = path.find_last_of("/\\");
    start = start == std::string::npos ? 0 : start + 1;
    // Only the last component is checked for a dot; a dot in an earlier directory does not count.
    if (path.find('.', start) == std::string::npos) return false;
    std::error_code ec;
    // An error such as a missing path makes is_directory false, so a dotted name that does not
    // exist counts as a file.
    return !fs::is_directory(path, ec);
}

const char* GKPathFileName(const char* path) {
    if (!path) return nullptr;
    const char* name = path;
    const char* colon = nullptr;
    const char* end = path;
    for (; *end; ++end) {
        if (GKIsPathSeparator(*end))
            name = end + 1;
        else if (*end == ':')
            colon = end;
    }
    // A colon is used only when no separator was seen: "C:file.txt" yields "file.txt", but "a/b:c"
    // keeps "b:c".
    if (name == path && colon) name = colon + 1;
    for (const char* p = name; p < end; ++p)
        if (*p == '.') return name;
    // Without a dot the last component is a directory and the result is the terminating NUL, so
    // "a/dir" gives "".
    return end;
}

const char* GKPathDirectory(const char* path) {
    static std::string result;
    std::string cut;  // path may be the previous result
    // The copy stops where the file name starts, so "a/b.txt" keeps "a/" and "a/dir" keeps the
    // whole path.
    if (path) cut.assign(path, GKPathFileName(path));
    result = std::move(cut);
    return result.c_str();
}

const char* GKPathExtension(const char* path) {
    if (!path) return nullptr;
    const char* name = GKPathFileName(path);
    const char* dot = nullptr;
    const char* p = name;
    for (; *p; ++p)
        if (*p == '.') dot = p;
    // The last dot wins: "a.tar.gz" gives ".gz". With no dot the pointer is the path's NUL.
    return dot ? dot : p;
}

int GKGetDriveDirectory(int drive, std::string* out) {
    // Only drive 0 is answered; any other number returns 0 and leaves out untouched.
    if (!out || drive != 0) return 0;
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    if (ec) return 0;
    *out = cwd.string();
    return 1;
}

const char* GKMakeFullPath(const char* base, const char* name) {
    static std::string result;
    if (Empty(base)) base = nullptr;
    if (Empty(name)) name = nullptr;
    // name is non-empty here, so name[1] is at worst its NUL. A leading separator or a colon in
    // second place, as in "/x" or "C:x", makes name stand alone.
    if (name && (GKIsPathSeparator(name[0]) || name[1] == ':')) {
        result = Absolute(name);
        return result.c_str();
    }
    std::string joined = Absolute(base ? base : ".");
    // Once a file base is cut it ends in '/', and a directory base gets one added below. So base
    // "/a/b.txt" with name "c" becomes "/a/c".
    CutFileComponent(joined);
    if (joined.empty() || joined.back() != '/') joined += '/';
    if (name) joined += name;
    // The joined text is normalised again so that ".." steps in name fold into the base.
    result = Absolute(joined.c_str());
    return result.c_str();
}

const char* GKMakeRelativePath(const char* base, const char* target) {
    static std::string result;
    if (!target) return nullptr;
    std::string b = Absolute(base ? base : ".");
    std::string t = Absolute(target);
    CutFileComponent(b);
    // The base always ends in '/', so the walk below can stop on a separator that both strings
    // share.
    if (b.empty() || b.back() != '/') b += '/';

    // Walk the common prefix (ignoring case), then back to a separator both share.
    size_t i = 0;
    while (i < b.size() && i < t.size() && Upper(b[i]) == Upper(t[i])) ++i;
    if (i > 0 && i < t.size() && t[i] == '.' && t[i - 1] != '/') --i;
    // Gives NUL for an index at or past the end, so positions beyond the shorter string compare as
    // "no separator".
    auto at = [](const std::string& s, size_t k) { return k < s.size() ? s[k] : '\0'; };
    while (i > 0 && !(at(b, i) == '/' && at(t, i) == '/')) --i;

    std::string relative;
    // One "../" for each '/' in the base after the shared directory, then the rest of the target.
    // Base "/a/b/c/" with target "/a/d.txt" stops at index 2 and sees '/' at 4 and 6, giving
    // "../../d.txt".
    if (i > 0 && b[i] == '/') {
        for (size_t k = i + 1; k < b.size(); ++k)
            if (b[k] == '/') relative += "../";
        relative += t.substr(i + 1);
    } else {
        // When only the root is shared, i falls to 0 and the absolute target is returned: base
        // "/x/" with target "/y/z" gives "/y/z".
        relative = t;
    }
    result = std::move(relative);
    return result.c_str();
}

bool GKPathStaysInFolder(const char* name) {
    // A ':' anywhere rejects the name, not only a drive prefix.
    if (!name || !*name || GKIsPathSeparator(name[0]) || std::strchr(name, ':')) return false;
    for (const char* p = name; *p;) {
        const char* end = p;
        while (*end && !GKIsPathSeparator(*end)) ++end;
        // Only a component that is exactly ".." fails; ".", "..." and "a..b" pass.
        if (end - p == 2 && p[0] == '.' && p[1] == '.') return false;
        // Stops on the NUL after the last component; a trailing separator leaves an empty last
        // component, which passes.
        p = *end ? end + 1 : end;
    }
    return true;
}
