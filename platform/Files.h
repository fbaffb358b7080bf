#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// File services. Paths given to these functions may use '\' or '/' as separators (the game's data
// names say "data\intro.gka"); paths they return are native ('/'). Opening, testing and deleting
// resolve each component case-insensitively when the exact name does not exist, so "Kog.pal" finds
// "kog.pal"; creating reuses an existing case variant of each component.
namespace platform {

// Path syntax.

inline bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }
// `path` with every '\' turned into '/'. No other change.
std::string NativePath(std::string_view path);
// True for a native absolute path (leading separator of either kind).
bool IsAbsolutePath(std::string_view path);
// Lexically absolute form: joined to the current directory when relative, "." and ".." folded,
// repeated separators collapsed, native separators. Symbolic links are not followed.
std::string AbsolutePath(std::string_view path);

// Case-insensitive resolution.

// The existing file or directory that `path` names: each component is tried exactly first, then
// by a case-insensitive match in its parent. When nothing matches, the native form of `path`.
std::string ResolvePath(std::string_view path);
// The path to create for `path`: existing components (or a case variant of them) are reused, the
// missing rest is taken as given.
std::string ResolveForCreate(std::string_view path);

// Files.

// Opens a stream with a C stdio mode ("rb", "wb", "r+b", "a", ...). Read modes resolve case
// first; write and append modes reuse a case variant of an existing file. Null on failure.
std::FILE* OpenFile(std::string_view path, const char* mode);
// True when the path (case-insensitively resolved) exists as a regular file.
bool FileExists(std::string_view path);
// True when the path (case-insensitively resolved) exists as a directory.
bool DirectoryExists(std::string_view path);
// Size of a regular file, or -1.
int64_t FileSize(std::string_view path);
// Deletes a regular file (case-insensitively resolved). False when there was none to delete.
bool DeleteFile(std::string_view path);
// Renames `from` to `to`, replacing `to` atomically when it exists.
bool RenameFile(std::string_view from, std::string_view to);
// Reads a whole regular file. False when it cannot be opened or read.
[[nodiscard]] bool ReadWholeFile(std::string_view path, std::vector<uint8_t>& out);
// Writes `data` to a new temporary file beside `path`, flushes it, then renames it over `path`:
// a crash leaves either the old file or the new one, never a half-written one.
[[nodiscard]] bool WriteFileAtomic(std::string_view path, const void* data, size_t size);
// Creates a directory and every missing parent (mode 0755). True when it exists afterwards.
bool MakeDirectories(std::string_view path);
// Why the last file call of this thread that failed (a write, a rename, a new folder) failed, in
// the system's words ("Read-only file system").
std::string FileErrorText();

// Listing.

// Windows wildcard match, ignoring ASCII case: '*' any run (also empty), '?' one character;
// "*.*" matches every name, a trailing ".*" also matches names without an extension.
bool WildcardMatch(std::string_view pattern, std::string_view name);

struct DirectoryEntry {
    std::string name;  // the name as stored on disk
    bool isDirectory = false;
    int64_t size = 0;  // bytes, 0 for directories
};

// The entries of the directory part of `pattern` whose names match its last component
// ("levels\*.lev", "data/*.*"), "." and ".." left out, sorted by name ignoring case.
// An empty result when the directory does not exist.
std::vector<DirectoryEntry> ListDirectory(std::string_view pattern);

// Places.

// Full native path of the running executable, and its folder (no trailing separator).
std::string ExecutablePath();
std::string ExecutableDirectory();
// The program folder (data set and help): $FANGLERATORS_HOME, else <exe>/../share/fanglerators
// when that exists, else the executable's folder.
std::string ProgramDirectory();
// $XDG_CONFIG_HOME/fanglerators (default ~/.config/fanglerators). Not created.
std::string ConfigDirectory();
// $XDG_DATA_HOME/fanglerators (default ~/.local/share/fanglerators). Not created.
std::string DataDirectory();
// $XDG_RUNTIME_DIR; empty when it is not set.
std::string RuntimeDirectory();
// A folder only this user can enter: $XDG_RUNTIME_DIR/fanglerators, else
// $TMPDIR (or /tmp)/fanglerators-<uid>, created with mode 0700 and checked to be ours.
// Empty when no such folder can be made.
std::string TempDirectory();
// Creates a new file in TempDirectory() exclusively (never an existing file or link), named
// after `prefix`, opened "w+b". Stores its path in `outPath`. Null on failure.
std::FILE* CreateTempFile(std::string_view prefix, std::string& outPath);

// Creates a new folder in TempDirectory() named after `prefix` with a unique ending, that only
// this user can enter. Its path, or empty on failure.
std::string CreateTempDirectory(std::string_view prefix);
// A read-only stream over a private copy of `size` bytes (seekable, its length `size`); closing
// it frees the copy. Null on failure.
std::FILE* OpenMemoryFile(const void* data, size_t size);

// The process's current directory (native), and changing it (case-insensitively resolved).
std::string CurrentDirectory();
bool SetCurrentDirectory(std::string_view path);

}  // namespace platform
