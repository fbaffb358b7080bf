#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/Files.h"

namespace platform {
namespace {

// An environment variable that holds an absolute path; relative values are ignored, as the
// XDG rules say.
std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !IsAbsolutePath(value)) return {};
    return NativePath(value);
}

std::string HomeDirectory() {
    std::string home = AbsoluteEnv("HOME");
    return home.empty() ? "/" : home;
}

// Makes `dir` (mode 0700) or accepts it when it is a real directory owned by this user that no
// one else can enter. A planted link or someone else's folder is refused.
bool MakePrivateDirectory(const std::string& dir) {
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
    if ((st.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0) return false;
    return true;
}

// Keeps letters, digits, '-', '_' and '.' of a file-name prefix.
std::string SafePrefix(std::string_view prefix) {
    std::string out;
    for (char c : prefix)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.')
            out += c;
    return out.empty() ? "tmp" : out;
}

}  // namespace

std::string ExecutablePath() {
    std::string buffer(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return {};
    buffer.resize(static_cast<size_t>(n));
    return buffer;
}

std::string ExecutableDirectory() {
    std::string path = ExecutablePath();
    size_t cut = path.rfind('/');
    if (cut == std::string::npos) return CurrentDirectory();
    return cut == 0 ? "/" : path.substr(0, cut);
}

std::string ProgramDirectory() {
    std::string home = AbsoluteEnv("FANGLERATORS_HOME");
    if (!home.empty()) return AbsolutePath(home);
    std::string exeDir = ExecutableDirectory();
    std::string shared = AbsolutePath(exeDir + "/../share/fanglerators");
    if (DirectoryExists(shared)) return shared;
    return exeDir;
}

std::string ConfigDirectory() {
    std::string base = AbsoluteEnv("XDG_CONFIG_HOME");
    if (base.empty()) base = HomeDirectory() + "/.config";
    return AbsolutePath(base + "/fanglerators");
}

std::string DataDirectory() {
    std::string base = AbsoluteEnv("XDG_DATA_HOME");
    if (base.empty()) base = HomeDirectory() + "/.local/share";
    return AbsolutePath(base + "/fanglerators");
}

std::string RuntimeDirectory() { return AbsoluteEnv("XDG_RUNTIME_DIR"); }

std::string TempDirectory() {
    std::string runtime = RuntimeDirectory();
    std::string dir;
    if (!runtime.empty()) {
        dir = AbsolutePath(runtime + "/fanglerators");
    } else {
        std::string tmp = AbsoluteEnv("TMPDIR");
        if (tmp.empty()) tmp = "/tmp";
        dir = AbsolutePath(tmp + "/fanglerators-" + std::to_string(geteuid()));
    }
    return MakePrivateDirectory(dir) ? dir : std::string();
}

std::FILE* CreateTempFile(std::string_view prefix, std::string& outPath) {
    outPath.clear();
    std::string dir = TempDirectory();
    if (dir.empty()) return nullptr;
    std::string path = dir + "/" + SafePrefix(prefix) + "-XXXXXX";
    int fd = mkstemp(path.data());  // O_CREAT | O_EXCL, mode 0600
    if (fd < 0) return nullptr;
    std::FILE* f = fdopen(fd, "w+b");
    if (!f) {
        close(fd);
        unlink(path.c_str());
        return nullptr;
    }
    outPath = path;
    return f;
}

std::string CreateTempDirectory(std::string_view prefix) {
    std::string dir = TempDirectory();
    if (dir.empty()) return {};
    std::string path = dir + "/" + SafePrefix(prefix) + "-XXXXXX";
    return mkdtemp(path.data()) ? path : std::string();  // mode 0700
}

std::FILE* OpenMemoryFile(const void* data, size_t size) {
    // A stream of its own buffer: the bytes are written into it, then read back from the start. One
    // byte more than the data: a write-mode memory stream ends its contents with a NUL when it can
    // and would otherwise put it over the last byte.
    std::FILE* f = fmemopen(nullptr, size + 1, "w+b");
    if (!f) return nullptr;
    if ((size && std::fwrite(data, 1, size, f) != size) || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

}  // namespace platform
