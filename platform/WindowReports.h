#pragma once
#include <optional>
#include <vector>

#include "platform/InputEvent.h"

// Turns what the window system reports about the real window (shown, moved, resized, maximised,
// restored, minimised) into the program's window events, in an order the program can follow.
// The reports lag behind and come in any order: a window manager moves a window as it maximises
// or restores it, often before it says the state changed. The state it keeps for the window, read
// at each report where the display has it, decides; a move is told after the state change it
// belongs to, so that the move of a maximise is never taken for the window's normal place.
namespace platform {

enum class WindowReportKind { Minimised, Maximised, Restored, Moved, Resized };

struct WindowReport {
    WindowReportKind kind = WindowReportKind::Moved;
    int32_t x = 0;  // Moved: the client area's place on the screen
    int32_t y = 0;
    int32_t width = 0;  // Resized: the client size
    int32_t height = 0;
};

// The window manager's state for the window as read from the display.
struct ManagedState {
    bool maximised = false;
    bool minimised = false;
};

class WindowReports {
public:
    // Appends the events a report makes. `managed` is the window manager's state now (nothing
    // where the display keeps none); `flaggedMaximised` is the video library's own flag, the
    // fallback then. Maximised and Restored events leave their size to the caller.
    void Take(const WindowReport& report, const std::optional<ManagedState>& managed, bool flaggedMaximised,
              std::vector<InputEvent>& out);

private:
    // The state change the manager's state makes, told once.
    void FollowManager(const ManagedState& state, std::vector<InputEvent>& out);

    bool minimised_ = false;  // as last told
    bool maximised_ = false;
};

}  // namespace platform
