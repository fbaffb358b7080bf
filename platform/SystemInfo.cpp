#include "platform/SystemInfo.h"

#include "platform/BackendApi.h"

namespace platform {

MemoryStatus QueryMemoryStatus() { return ActiveBackendImpl().Memory(); }

}  // namespace platform
