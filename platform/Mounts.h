#pragma once
#include <string>
#include <string_view>
#include <vector>

// The system's table of mounted file systems, for finding removable data (a disc or a mounted
// image) by the files on it.
namespace platform {

struct MountEntry {
    std::string device;  // what is mounted ("/dev/sr0", "proc", ...)
    std::string path;    // where, with the table's octal escapes ("\040" for a space) undone
    std::string type;    // the file-system type ("iso9660", "ext4", ...)
};

// The lines of a mount table in the kernel's text form (device, mount point, type, options and
// two numbers, separated by blanks), in order; a line with fewer than three fields is skipped.
std::vector<MountEntry> ParseMountTable(std::string_view text);

// Whether a mount may hold the game's data: backed by a block device (discs and loop-mounted
// images included) and never a pseudo, overlay, network or user-space (FUSE) file system, whose
// files can hang a reader.
bool IsDataMountCandidate(const MountEntry& mount);

// The mount points that may hold the data, in table order: the process's table on Linux, the
// test back-end's fake table in tests.
std::vector<std::string> DataMountPoints();

}  // namespace platform
