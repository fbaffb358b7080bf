#include "platform/SystemInfo.h"

#include "platform/Backend.h"

namespace platform {

MemoryStatus QueryMemoryStatus() { return CurrentBackend().Memory(); }

}  // namespace platform
