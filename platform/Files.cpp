#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>

#include "platform/FolderListingScope.h"

namespace platform {
namespace {

// The names of each folder read while a FolderListingScope lives on this thread; null outside.
using FolderNames = std::map<std::string, std::vector<std::string>>;
thread_local FolderNames* listedFolders = nullptr;

// The components of a path in order, empty ones (from repeated separators) dropped.
std::vector<std::string> SplitComponents(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || IsPathSeparator(path[i])) {
            if (i > start) parts.emplace_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

std::string Join(const std::string& base, const std::string& name) {
    if (base.empty()) return name;
    if (base.back() == '/') return base + name;
    return base + "/" + name;
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A name in `dir` equal to `name` ignoring ASCII case; the smallest such name when there are
// several, so the choice does not depend on the order the directory lists them in.
bool FindCaseVariant(const std::string& dir, const std::string& name, std::string& found) {
    const std::string folder = dir.empty() ? "." : dir;
    bool any = false;
    auto consider = [&](const char* entry) {
        if (strcasecmp(entry, name.c_str()) != 0) return;
        if (!any || std::strcmp(entry, found.c_str()) < 0) found = entry;
        any = true;
    };
    if (listedFolders) {
        auto known = listedFolders->find(folder);
        if (known != listedFolders->end()) {
            for (const std::string& entry : known->second) consider(entry.c_str());
            return any;
        }
    }
    DIR* d = opendir(folder.c_str());
    if (!d) return false;
    std::vector<std::string>* names = listedFolders ? &(*listedFolders)[folder] : nullptr;
    while (dirent* e = readdir(d)) {
        if (names) names->emplace_back(e->d_name);
        consider(e->d_name);
    }
    closedir(d);
    return any;
}

// Walks the components of `path`, keeping each one that exists as given or as a case variant.
// Returns the walked path; `complete` tells whether every component was found.
std::string Resolve(std::string_view path, bool& complete) {
    complete = true;
    const std::vector<std::string> parts = SplitComponents(path);
    // A path that exists as spelled walks to itself: each of its folders exists as spelled too.
    // One look-up then stands for one per component (most paths the game opens are spelled so).
    // (A single name is looked up once by the walk as well.)
    if (parts.size() > 1) {
        std::string spelled = IsAbsolutePath(path) ? "/" : "";
        for (const std::string& part : parts) spelled = Join(spelled, part);
        if (Exists(spelled)) return spelled;
    }
    std::string out = IsAbsolutePath(path) ? "/" : "";
    bool walking = true;
    for (const std::string& part : parts) {
        if (!walking || part == "." || part == "..") {
            out = Join(out, part);
            continue;
        }
        std::string candidate = Join(out, part);
        if (Exists(candidate)) {
            out = std::move(candidate);
            continue;
        }
        std::string variant;
        if (FindCaseVariant(out, part, variant)) {
            out = Join(out, variant);
        } else {
            out = std::move(candidate);
            walking = false;
            complete = false;
        }
    }
    if (out.empty()) return ".";
    return out;
}

// The spelled path first: it is what the resolution finds whenever it is there.
bool StatResolved(std::string_view path, struct stat& st) {
    const std::string native = NativePath(path);
    if (stat(native.c_str(), &st) == 0) return true;
    const std::string real = ResolvePath(path);
    return real != native && stat(real.c_str(), &st) == 0;
}

bool IsWriteMode(const char* mode) { return std::strchr(mode, 'w') || std::strchr(mode, 'a'); }

}  // namespace

std::string NativePath(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

bool IsAbsolutePath(std::string_view path) { return !path.empty() && IsPathSeparator(path[0]); }

std::string AbsolutePath(std::string_view path) {
    std::vector<std::string> folded;
    auto fold = [&folded](std::string_view p) {
        for (std::string& part : SplitComponents(p)) {
            if (part == ".") continue;
            if (part == "..") {
                if (!folded.empty()) folded.pop_back();
                continue;
            }
            folded.push_back(std::move(part));
        }
    };
    if (!IsAbsolutePath(path)) fold(CurrentDirectory());
    fold(path);
    std::string out;
    for (const std::string& part : folded) out += "/" + part;
    return out.empty() ? "/" : out;
}

std::string ResolvePath(std::string_view path) {
    bool complete = false;
    std::string resolved = Resolve(path, complete);
    return complete ? resolved : NativePath(path);
}

std::string ResolveForCreate(std::string_view path) {
    bool complete = false;
    return Resolve(path, complete);
}

FolderListingScope::FolderListingScope() : outermost_(listedFolders == nullptr) {
    if (outermost_) listedFolders = new FolderNames;
}

FolderListingScope::~FolderListingScope() {
    if (!outermost_) return;
    delete listedFolders;
    listedFolders = nullptr;
}

std::FILE* OpenFile(std::string_view path, const char* mode) {
    if (!mode || path.empty()) return nullptr;
    // A file to read that is there as spelled opens without a look-up first: the resolution
    // would walk to that same file.
    const bool writing = IsWriteMode(mode);
    const std::string native = NativePath(path);
    std::FILE* f = writing ? nullptr : std::fopen(native.c_str(), mode);
    if (!f) {
        const std::string real = writing ? ResolveForCreate(path) : ResolvePath(path);
        if (writing || real != native) f = std::fopen(real.c_str(), mode);
    }
    if (!f) return nullptr;
    // A directory opens for reading on Linux; as a file it must not.
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

bool FileExists(std::string_view path) {
    struct stat st;
    return !path.empty() && StatResolved(path, st) && S_ISREG(st.st_mode);
}

bool DirectoryExists(std::string_view path) {
    struct stat st;
    return !path.empty() && StatResolved(path, st) && S_ISDIR(st.st_mode);
}

int64_t FileSize(std::string_view path) {
    struct stat st;
    if (path.empty() || !StatResolved(path, st) || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool DeleteFile(std::string_view path) {
    if (path.empty()) return false;
    std::string real = ResolvePath(path);
    struct stat st;
    if (lstat(real.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return unlink(real.c_str()) == 0;
}

bool RenameFile(std::string_view from, std::string_view to) {
    if (from.empty() || to.empty()) return false;
    return std::rename(ResolvePath(from).c_str(), ResolveForCreate(to).c_str()) == 0;
}

bool ReadWholeFile(std::string_view path, std::vector<uint8_t>& out) {
    out.clear();
    std::FILE* f = OpenFile(path, "rb");
    if (!f) return false;
    uint8_t chunk[65536];
    bool ok = true;
    for (;;) {
        size_t n = std::fread(chunk, 1, sizeof chunk, f);
        out.insert(out.end(), chunk, chunk + n);
        if (n < sizeof chunk) {
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    return ok;
}

bool WriteFileAtomic(std::string_view path, const void* data, size_t size) {
    if (path.empty() || (!data && size)) return false;
    std::string target = ResolveForCreate(path);
    std::string temp = target + ".tmp-XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    // Keep the mode of the file being replaced; a new file gets the usual 0644.
    struct stat st;
    fchmod(fd, stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    bool ok = true;
    while (done < size) {
        ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (ok && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) {
        const int why = errno;  // the reason, not the clearing up's
        unlink(temp.c_str());
        errno = why;
    }
    return ok;
}

bool MakeDirectories(std::string_view path) {
    if (path.empty()) return false;
    std::string real = ResolveForCreate(path);
    std::string prefix = IsAbsolutePath(real) ? "/" : "";
    for (const std::string& part : SplitComponents(real)) {
        prefix = Join(prefix, part);
        if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    return stat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FileErrorText() { return std::strerror(errno); }

std::string CurrentDirectory() {
    std::string buffer(256, '\0');
    for (;;) {
        if (getcwd(buffer.data(), buffer.size())) {
            buffer.resize(std::strlen(buffer.c_str()));
            return buffer;
        }
        if (errno != ERANGE || buffer.size() > (1u << 20)) return ".";
        buffer.resize(buffer.size() * 2);
    }
}

bool SetCurrentDirectory(std::string_view path) {
    return !path.empty() && chdir(ResolvePath(path).c_str()) == 0;
}

}  // namespace platform
