#pragma once
#include <string>

// Libraries opened when a program first needs them rather than when it starts: the synthesiser
// and the vector-picture renderer pull in dozens of libraries each, which every start of a
// program that links them would pay for whether it uses them or not.
namespace platform {

// Opens the shared library `name` (a file name such as "libexample.so.1", searched for as the
// system searches for libraries); null, with the reason in `error`, when it cannot be opened. A
// library once opened stays loaded until the process ends: some cannot be unloaded safely.
void* OpenSharedLibrary(const std::string& name, std::string* error);

// The address of the function `name` in an opened library (or in a library it loaded); null
// when there is none.
void* SharedLibrarySymbol(void* library, const char* name);

// Sets `function` to the library's function `name`; false, and `function` null, when it has none.
template <class Function>
bool BindFunction(void* library, const char* name, Function*& function) {
    function = reinterpret_cast<Function*>(SharedLibrarySymbol(library, name));
    return function != nullptr;
}

}  // namespace platform
