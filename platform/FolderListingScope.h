#pragma once

namespace platform {

// While one lives on a thread, that thread's case-insensitive look-ups read each folder once and
// answer later look-ups in it from what they read: for a walk over many names in the same
// folders (a category's level files), during which the walk makes no file. Scopes nest; the
// outermost one forgets what was read.
class FolderListingScope {
public:
    FolderListingScope();
    ~FolderListingScope();
    FolderListingScope(const FolderListingScope&) = delete;
    FolderListingScope& operator=(const FolderListingScope&) = delete;

private:
    bool outermost_;
};

}  // namespace platform
