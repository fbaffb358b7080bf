#include "platform/Backend.h"

#include "platform/BackendApi.h"

namespace platform {
namespace {
BackendKind active = BackendKind::Sdl;
}

void SelectBackend(BackendKind kind) { active = kind; }
BackendKind ActiveBackend() { return active; }

void ShutdownBackend() { ActiveBackendImpl().Shutdown(); }

Backend& ActiveBackendImpl() {
    return active == BackendKind::Sdl ? SdlBackendInstance() : TestBackendInstance();
}

}  // namespace platform
