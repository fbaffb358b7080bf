/*
 * Opens shared libraries with dlopen and looks up their functions with dlsym, passing on the
 * loader's reason when opening fails.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace platform {

void* OpenSharedLibrary(const std::string& name, std::string* error) {
    // RTLD_NODELETE keeps the library mapped even after it is closed.
    void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library && error) {
        const char* reason = dlerror();
        *error = reason ? reason : "cannot load " + name;
    }
    return library;
}

void* SharedLibrarySymbol(void* library, const char* name) {
    return library ? dlsym(library, name) : nullptr;
}

}  // namespace platform
