#include "platform/FileChooser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <deque>

#include "platform/Backend.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"

extern char** environ;

namespace platform {
namespace {

struct TestChooser {
    std::deque<std::optional<std::string>> answers;
    std::vector<FileChoice> requests;
};

TestChooser& Test() {
    static TestChooser chooser;
    return chooser;
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The first of the names found as an executable along PATH, or empty.
std::string FindProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// Runs a program with an argument list (never a shell) and returns what it printed, when it
// ended with status 0.
std::optional<std::string> RunForOutput(const std::string& program, const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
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
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    if (out.empty()) return std::nullopt;
    return out;
}

std::optional<std::string> RealChooser(const FileChoice& r) {
    std::string start = r.folder.empty() ? std::string(".") : r.folder;
    if (!start.empty() && start.back() != '/') start += '/';
    start += r.fileName;
    if (std::string zenity = FindProgram("zenity"); !zenity.empty()) {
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
    return std::nullopt;
}

std::optional<std::string> TestAnswer(const FileChoice& r) {
    TestChooser& t = Test();
    t.requests.push_back(r);
    if (t.answers.empty()) return std::nullopt;
    std::optional<std::string> answer = t.answers.front();
    t.answers.pop_front();
    if (!answer) return std::nullopt;
    if (!r.save && !Exists(*answer)) return std::nullopt;
    if (r.save && Exists(*answer) &&
        ShowMessageBox(0, *answer + " already exists.\nDo you want to replace it?", r.title,
                       MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return std::nullopt;
    return answer;
}

}  // namespace

std::optional<std::string> ChooseFile(const FileChoice& request) {
    return ActiveBackend() == BackendKind::Test ? TestAnswer(request) : RealChooser(request);
}

namespace test {
void QueueFileChoice(std::optional<std::string> path) { Test().answers.push_back(std::move(path)); }
const std::vector<FileChoice>& FileChoices() { return Test().requests; }
void ResetFileChooser() {
    Test().answers.clear();
    Test().requests.clear();
}
}  // namespace test

}  // namespace platform
