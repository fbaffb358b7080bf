/*
 * Starts a helper with posix_spawnp, which searches the PATH, and gives it a pipe as standard
 * input. The whole input is written, then the pipe is closed so the child sees end of file. Later
 * the child is reaped with waitpid.
 */
#include "platform/ToolProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace platform {

ToolRun StartTool(const std::string& program, const std::vector<std::string>& args,
                  const std::string& input) {
    ToolRun run;
    int pipeEnds[2];
    // Both ends are close-on-exec so no child inherits them; the dup2 onto standard input gives
    // the child a copy without that flag.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        run.error = std::strerror(errno);
        return run;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's read end closed, writes fail with EPIPE once the child has gone, rather
    // than waiting on a reader that may never come.
    close(pipeEnds[0]);
    if (rc != 0) {
        close(pipeEnds[1]);
        run.error = rc == ENOENT ? "not found" : std::strerror(rc);
        return run;
    }
    run.pid = pid;
    // A child that stops reading early must not end this process with SIGPIPE.
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    // Partial writes resume where they stopped and EINTR retries; any other failure stops feeding,
    // but the run still counts as started.
    for (size_t done = 0; done < input.size();) {
        const ssize_t n = write(pipeEnds[1], input.data() + done, input.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    sigaction(SIGPIPE, &old, nullptr);
    close(pipeEnds[1]);
    return run;
}

int WaitTool(const ToolRun& run) {
    if (run.pid <= 0) return -1;
    int status = 0;
    while (waitpid(run.pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace platform
