#pragma once
#include <cstdint>

namespace platform {

// Memory in bytes. The page-file figures stand for memory the program can commit: available
// memory plus free swap, so that a machine without swap still counts its free memory.
struct MemoryStatus {
    uint64_t totalPhysical = 0;
    uint64_t availablePhysical = 0;
    uint64_t totalPageFile = 0;
    uint64_t availablePageFile = 0;
};

MemoryStatus QueryMemoryStatus();

// Milliseconds since the process started (the kernel counts its start from boot), or -1 when
// the system does not say: start-up is measured from the start a player waits through.
double MsSinceProcessStart();

// The most memory the process has held resident so far, in bytes, or 0 when the system does not
// say.
uint64_t PeakResidentBytes();

}  // namespace platform
