#pragma once
#include <string>

// One running copy per name. The first copy holds a lock file in the user's runtime folder for
// as long as it runs and listens on a socket beside it; a later copy finds the lock taken, asks
// the running copy to raise its window, and is told that another copy runs.
namespace platform {

enum class InstanceClaim { First, AnotherRuns, Failed };

InstanceClaim ClaimSingleInstance(const std::string& name);
// Gives the name up (before starting another copy of the program, and in tests).
void ReleaseSingleInstance(const std::string& name);
// Serves the raise requests of later copies: restores and raises the top-level window. The
// message queue calls it whenever it takes in input. Returns how many requests it served.
int ServeInstanceRequests();
// Gives every name up (tests).
void ReleaseAllInstancesForTest();

}  // namespace platform
