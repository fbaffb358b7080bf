/*
 * Gives each test process its own temporary home: IsolateHome makes the folder and points HOME,
 * the XDG folders and TMPDIR into it, MakeTempDir hands out numbered subfolders, and RemoveHome
 * deletes it. Other helpers join paths to the source and build trees, and FileSizeLimit lowers the
 * file size limit for its lifetime.
 */
#include "tests/support/TestEnv.h"

#include <sys/resource.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>

namespace testenv {
namespace {
std::string home;
pid_t homeOwner = 0;
int tempCounter = 0;

// Keeps each joined path for the life of the process, so callers may hold its characters.
const char* Kept(const char* folder, const char* relative) {
    static std::mutex lock;
    static std::set<std::string> kept;
    std::lock_guard<std::mutex> hold(lock);
    // A std::set keeps each string at a fixed address, and inserting a path already kept returns
    // the existing one, so repeated calls give the same pointer.
    return kept.insert(std::string(folder) + "/" + relative).first->c_str();
}
}  // namespace

const char* BuildFile(const char* relative) { return Kept(GK_BINARY_DIR, relative); }
const char* SourceFile(const char* relative) { return Kept(GK_SOURCE_DIR, relative); }

void IsolateHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gk-test-XXXXXX").string();
    // mkdtemp fills in the X's in place; without a folder the tests cannot run, so the process
    // stops.
    if (!mkdtemp(pattern.data())) std::abort();
    home = pattern;
    homeOwner = getpid();
    namespace fs = std::filesystem;
    for (const char* sub : {"config", "data", "runtime", "tmp"}) fs::create_directories(home + "/" + sub);
    // The runtime folder is made owner-only (0700), as the XDG runtime directory rules require.
    fs::permissions(home + "/runtime", fs::perms::owner_all, fs::perm_options::replace);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
    setenv("TMPDIR", (home + "/tmp").c_str(), 1);
    unsetenv("FANGLERATORS_HOME");
}

void RemoveHome() {
    // A death test's forked child shares the name but not the folder's ownership.
    if (home.empty() || getpid() != homeOwner) return;
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    home.clear();
}

const std::string& Home() { return home; }

std::string MakeTempDir(const std::string& name) {
    // The counter keeps names unique within the process: the first call, for "golden", gives
    // <home>/t1-golden.
    std::string dir = home + "/t" + std::to_string(++tempCounter) + "-" + name;
    std::filesystem::create_directories(dir);
    return dir;
}

std::string SourcePath(const std::string& relative) { return std::string(GK_SOURCE_DIR) + "/" + relative; }

bool RegenerateGolden() { return std::getenv("GK_REGENERATE_GOLDEN") != nullptr; }

FileSizeLimit::FileSizeLimit(uint64_t bytes) {
    // SIGXFSZ is ignored so that a write past the limit fails with an error instead of killing the
    // test process; the old handler and limit are kept for the destructor.
    previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    previous_ = limit.rlim_cur;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = previous_;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousSignal_);
}

}  // namespace testenv
