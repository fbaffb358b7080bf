/*
 * Claims one running copy per name. The claim is an exclusive non-blocking flock on a lock file in
 * a per-user folder; the winner also listens on a Unix socket beside it and keeps both descriptors
 * in a map keyed by name. A copy that finds the lock held connects to that socket, sends a short
 * request and reports AnotherRuns. ServeInstanceRequests drains waiting connections on every
 * claimed socket and raises the top-level window once when any arrived. Release closes the socket
 * and removes its file, then closes the lock file, which drops the flock.
 */
#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/Messages.h"
#include "platform/Window.h"

namespace platform {
namespace {

// -1 means not open; listenFd can stay -1 when listening fails, and the claim still counts as the
// first copy.
struct Claim {
    int lockFd = -1;
    int listenFd = -1;
    std::string socketPath;
};

std::map<std::string, Claim>& Claims() {
    static std::map<std::string, Claim> claims;
    return claims;
}

// The user's runtime folder, or a private folder of this user under /tmp when there is none.
// The fallback is refused unless it is a real folder owned by the user and closed to others.
std::string RuntimeDir() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    // The variable is used only when it is an absolute path to an existing folder.
    if (xdg && xdg[0] == '/' && stat(xdg, &st) == 0 && S_ISDIR(st.st_mode)) return xdg;
    std::string dir = "/tmp/fanglerators-" + std::to_string(getuid());
    // The result of mkdir is not checked; lstat decides, and since it does not follow links, a
    // symbolic link at this path is refused.
    mkdir(dir.c_str(), 0700);
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077))
        return "";
    return dir;
}

// Bytes other than letters, digits, '-', '_' and '.' become '_', so "My App/1" becomes "My_App_1";
// an empty or dot-led result gets "instance" in front, so "" and ".x" become "instance" and
// "instance.x".
std::string FileName(const std::string& name) {
    std::string safe;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.';
        safe += plain ? c : '_';
    }
    if (safe.empty() || safe[0] == '.') safe = "instance" + safe;
    return "fanglerators-" + safe;
}

bool MakeAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, which the memset has already written.
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    return true;
}

int Listen(const std::string& path) {
    sockaddr_un addr;
    if (!MakeAddress(path, addr)) return -1;
    // Non-blocking, so accept4 in ServeInstanceRequests returns at once when no connection waits.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // Listen is called only while this process holds the lock, so no running copy can own the old
    // socket file.
    unlink(path.c_str());  // a socket left behind by a copy that crashed
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void AskToRaise(const std::string& path) {
    sockaddr_un addr;
    if (!MakeAddress(path, addr)) return;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        const char request[] = "raise\n";
        // MSG_NOSIGNAL keeps a peer that has already closed from raising SIGPIPE here.
        ssize_t ignored = send(fd, request, sizeof request - 1, MSG_NOSIGNAL);
        (void)ignored;
    }
    close(fd);
}

void Release(Claim& claim) {
    if (claim.listenFd >= 0) {
        close(claim.listenFd);
        unlink(claim.socketPath.c_str());
    }
    if (claim.lockFd >= 0) close(claim.lockFd);
}

}  // namespace

InstanceClaim ClaimSingleInstance(const std::string& name) {
    std::string dir = RuntimeDir();
    if (dir.empty()) return InstanceClaim::Failed;
    std::string base = dir + "/" + FileName(name);
    // O_NOFOLLOW refuses to open a symbolic link planted as the lock file.
    int fd = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return InstanceClaim::Failed;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        close(fd);
        // Only EWOULDBLOCK means another process holds the lock; any other failure reports Failed
        // without contacting anyone.
        if (error != EWOULDBLOCK) return InstanceClaim::Failed;
        AskToRaise(base + ".sock");
        return InstanceClaim::AnotherRuns;
    }
    Claim claim;
    claim.lockFd = fd;
    claim.socketPath = base + ".sock";
    claim.listenFd = Listen(claim.socketPath);
    auto& claims = Claims();
    if (auto old = claims.find(name); old != claims.end()) Release(old->second);
    claims[name] = claim;
    return InstanceClaim::First;
}

void ReleaseSingleInstance(const std::string& name) {
    auto& claims = Claims();
    auto it = claims.find(name);
    // A name that was never claimed, or is already released, is ignored.
    if (it == claims.end()) return;
    Release(it->second);
    claims.erase(it);
}

void ReleaseAllInstancesForTest() {
    for (auto& [name, claim] : Claims()) Release(claim);
    Claims().clear();
}

int ServeInstanceRequests() {
    int served = 0;
    for (auto& [name, claim] : Claims()) {
        if (claim.listenFd < 0) continue;
        // Every connection is a request to come to the front; what it says does not matter.
        for (int fd; (fd = accept4(claim.listenFd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            close(fd);
            ++served;
        }
    }
    if (served > 0) {
        // However many requests were served, the window is raised once, and restored first only
        // when minimised.
        WindowId top = TopLevelWindow();
        if (top && IsWindowMinimised(top)) ShowWindowAs(top, SW_RESTORE);
        if (top) BringToTop(top);
    }
    return served;
}

}  // namespace platform
