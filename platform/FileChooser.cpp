/*
 * Asks an installed desktop chooser program for a path: FindProgram locates zenity, else kdialog,
 * along PATH, and RunForOutput spawns it with an argument list and collects what it printed.
 * ChooseFile and FileChoiceQueued pass straight through to the current back-end.
 */
#include "platform/FileChooser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/Backend.h"

extern char** environ;

namespace platform {
namespace {

// The first of the names found as an executable along PATH, or empty.
std::string FindProgram(const char* name) {
    const char* path = std::getenv("PATH");
    // An unset PATH falls back to /usr/bin and /bin.
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        // Empty entries, from "::" or a leading or trailing colon, are skipped; the last entry is
        // reached because the loop runs while start <= size.
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// Runs a program with an argument list (never a shell) and returns what it printed, when it
// ended with status 0.
std::optional<std::string> RunForOutput(const std::string& program, const std::vector<std::string>& args) {
    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the child, except the copy dup2 places on its standard
    // output.
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does no PATH search, so program must be a path such as FindProgram returns.
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return std::nullopt;
    }
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) out.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A signal death or non-zero exit gives nothing; after trailing newlines are stripped, empty
    // output also gives nothing.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    if (out.empty()) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> DesktopFileChooser(const FileChoice& r) {
    // Folder "saves" and name "a.kog" start at "saves/a.kog"; an empty folder gives "./a.kog".
    std::string start = r.folder.empty() ? std::string(".") : r.folder;
    if (!start.empty() && start.back() != '/') start += '/';
    start += r.fileName;
    if (std::string zenity = FindProgram("zenity"); !zenity.empty()) {
        // zenity takes its filter as "name | pattern", while kdialog below takes "pattern|name".
        std::vector<std::string> args{"--file-selection", "--title=" + r.title, "--filename=" + start,
                                      "--file-filter=" + r.filterName + " | " + r.pattern};
        if (r.save) {
            args.push_back("--save");
            args.push_back("--confirm-overwrite");
        }
        return RunForOutput(zenity, args);
    }
    if (std::string kdialog = FindProgram("kdialog"); !kdialog.empty()) {
        std::vector<std::string> args{r.save ? "--getsavefilename" : "--getopenfilename", start,
                                      r.pattern + "|" + r.filterName, "--title", r.title};
        return RunForOutput(kdialog, args);
    }
    // With neither program found there is no choice, the same result as a cancel.
    return std::nullopt;
}

std::optional<std::string> ChooseFile(const FileChoice& request) {
    return CurrentBackend().ChooseFile(request);
}

bool FileChoiceQueued() { return CurrentBackend().FileChoiceQueued(); }

}  // namespace platform
