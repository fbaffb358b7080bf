#include "platform/Backend.h"

namespace platform {
namespace {
BackendKind active = BackendKind::Sdl;
}

void SelectBackend(BackendKind kind) { active = kind; }
BackendKind ActiveBackend() { return active; }

} // namespace platform
