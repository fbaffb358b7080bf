#pragma once

// How the real back-end's process ends when the system, not the player, ends it.
namespace platform {

// SIGTERM and SIGINT become one close request, taken by the next event poll; a second such
// signal before the request has been answered (before the next message box has returned, or
// during it) ends the process at once, whatever it is doing. Called again, it re-arms.
// A child the process forks (a message box of the video system) ends with it.
void InstallTerminationHandlers();
// Whether a termination signal arrived since the last call.
bool TakeTerminationRequest();

// When the connection to the display breaks, the process ends at once with kDisplayLostExit:
// nothing more can be shown, nothing is written, and no exit-time destructor runs against a
// window system that is gone. A request the display refuses (one about a window that has just
// gone, say) is let pass instead of ending the process.
constexpr int kDisplayLostExit = 1;
void InstallDisplayLossHandler();

}  // namespace platform
