#pragma once
#include <cstdint>
#include <string>

namespace testenv {

// Points HOME, TMPDIR and the XDG folders at a new temporary folder for this process.
void IsolateHome();
// Removes the temporary home and everything under it; only the process that made it does.
void RemoveHome();
// The temporary home made by IsolateHome.
const std::string& Home();
// A new empty folder under the temporary home.
std::string MakeTempDir(const std::string& name);
// Path of a file under tests/fixtures or tests/golden in the source tree.
std::string SourcePath(const std::string& relative);
// True when the environment asks golden pictures to be written instead of compared.
bool RegenerateGolden();

// While it lives, no file of this process may grow past `bytes` (a write past it fails instead
// of stopping the process): how a full disk looks to a writer.
class FileSizeLimit {
public:
    explicit FileSizeLimit(uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    uint64_t previous_ = 0;
    void (*previousSignal_)(int) = nullptr;
};

}  // namespace testenv
