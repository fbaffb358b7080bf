/*
 * Parses the kernel's mount-table text into device, mount point and type. It filters the entries
 * down to block-device mounts that are not network, overlay or FUSE file systems, and lists the
 * mount points that remain from the back-end's table.
 */
#include "platform/Mounts.h"

#include <array>

#include "platform/Backend.h"

namespace platform {

namespace {

// "\040" and the other three-digit octal escapes of the table, undone.
std::string Unescape(std::string_view field) {
    std::string out;
    auto octal = [](char c, char top) { return c >= '0' && c <= top; };
    for (size_t i = 0; i < field.size(); ++i) {
        // Only a backslash followed by three octal digits is an escape, and the first digit is at
        // most 3 so the value fits a byte: "\040" becomes 4*8 = 32, a space. Any other backslash
        // is kept as is.
        if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1], '3') &&
            octal(field[i + 2], '7') && octal(field[i + 3], '7')) {
            out += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
            continue;
        }
        out += field[i];
    }
    return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

std::vector<MountEntry> ParseMountTable(std::string_view text) {
    std::vector<MountEntry> out;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still parsed; a blank line yields no fields and is
        // skipped below.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        std::array<std::string_view, 3> fields;
        size_t count = 0;
        // Only the first three blank-separated fields are read; the options and the two numbers
        // are ignored.
        for (size_t i = 0; i < line.size() && count < fields.size();) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
            const size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
            if (i > start) fields[count++] = line.substr(start, i - start);
        }
        if (count < fields.size()) continue;
        // The type is copied without unescaping.
        out.push_back({Unescape(fields[0]), Unescape(fields[1]), std::string(fields[2])});
    }
    return out;
}

bool IsDataMountCandidate(const MountEntry& mount) {
    static constexpr std::string_view kRefused[] = {"overlay", "nfs", "nfs4", "cifs", "smb3",     "smbfs",
                                                    "sshfs",   "9p",  "afs",  "ceph", "glusterfs"};
    if (!StartsWith(mount.device, "/dev/") || mount.path.empty()) return false;
    // A prefix test, so every FUSE type such as "fuse.sshfs" or "fuseblk" is refused.
    if (StartsWith(mount.type, "fuse")) return false;
    for (std::string_view refused : kRefused)
        if (mount.type == refused) return false;
    return true;
}

std::vector<std::string> DataMountPoints() {
    std::vector<std::string> out;
    for (const MountEntry& m : ParseMountTable(CurrentBackend().MountTable()))
        if (IsDataMountCandidate(m)) out.push_back(m.path);
    return out;
}

}  // namespace platform
