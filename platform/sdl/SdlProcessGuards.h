#pragma once

// How the real back-end's process ends when the system, not the player, ends it.
namespace platform {

// SIGTERM and SIGINT become a close request of the system, taken by the next event poll; the
// handlers stay for every later signal, so that the program always ends through its exit steps.
// A child the process forks (a message box of the video system) ends with it.
void InstallTerminationHandlers();
// Whether a termination signal arrived since the last call.
bool TakeTerminationRequest();
// Around a message box of the video system: a termination signal while it shows ends it, and
// EndSystemBox then says so (the box had no answer from the player).
void BeginSystemBox();
bool EndSystemBox();

// When the connection to the display breaks, the process ends at once with kDisplayLostExit:
// nothing more can be shown, nothing is written, and no exit-time destructor runs against a
// window system that is gone. A request the display refuses (one about a window that has just
// gone, say) is let pass instead of ending the process.
constexpr int kDisplayLostExit = 1;
void InstallDisplayLossHandler();

}  // namespace platform
