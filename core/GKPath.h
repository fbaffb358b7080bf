#pragma once
#include <cstdint>
#include <string>

// Path helpers. '\' and '/' both separate components, as names stored in the data use '\'; paths
// these functions build are native ('/'). The rules that take a dotted name for a file look at the
// last component only, so "/home/u/.local/share" names a directory and "a/b.txt" a file.
// Functions returning `const char*` into a static buffer: the next call of the same function
// overwrites it.

inline bool GKIsPathSeparator(char c) { return c == '\\' || c == '/'; }

// Pointer into path: the part after the last separator, or after the last ':' when there is none,
// or the whole path. A last component without a '.' counts as a directory: the result is then the
// end of the path (an empty string). Null for null.
const char* GKPathFileName(const char* path);

// path cut where GKPathFileName begins, the trailing separator kept ("a\b.txt" gives "a\",
// "b.txt" gives "", "a\dir" stays "a\dir"). Static buffer; "" for null.
const char* GKPathDirectory(const char* path);

// Pointer to the last '.' of the GKPathFileName part, or to the end of the path. Null for null.
const char* GKPathExtension(const char* path);

// True when a name a data file gives for another file (an animation's bitmap tables, an interface's
// animation) stays in the folders it is looked up in: not empty, no root, drive or "..". Names
// that leave them are not loaded.
bool GKPathStaysInFolder(const char* name);

// The one rule that takes a path for a file: its last component contains a '.' and the disk holds
// no directory of that name ("a/fanglerators-0.1" is a folder when one exists there).
bool GKPathNamesFile(const std::string& path);

// The current directory of a drive: 1 with *out set, or 0. There are no drive letters here:
// drive 0 (the current drive) gives the current directory; any letter or drive number gives 0,
// as does a null out.
int GKGetDriveDirectory(int drive, std::string* out);

// The absolute, normalised path of name joined to base (the current directory when base is null
// or empty). A base whose last component contains a '.' and is not an existing directory is a file
// name and is cut off. A name starting with a separator, or with a drive ("C:"), stands alone.
// Static buffer.
const char* GKMakeFullPath(const char* base, const char* name);

// target relative to the directory base (the current directory when null), with "../" for each
// level up; the absolute target when the two share no directory. Matching ignores case. A base
// whose last component contains a '.' and is not an existing directory is cut to its directory.
// Static buffer; null when target is null.
const char* GKMakeRelativePath(const char* base, const char* target);
