#include "platform/WindowReports.h"

namespace platform {
namespace {

void Tell(InputEventKind kind, std::vector<InputEvent>& out) {
    InputEvent e;
    e.kind = kind;
    out.push_back(e);
}

}  // namespace

void WindowReports::FollowManager(const ManagedState& state, std::vector<InputEvent>& out) {
    // Minimised, nothing is told until the window comes back; brought back, it is told in the
    // state it comes back in, even when that state did not change.
    if (state.minimised) return;
    const bool wasMinimised = minimised_;
    minimised_ = false;
    if (!wasMinimised && state.maximised == maximised_) return;
    maximised_ = state.maximised;
    Tell(maximised_ ? InputEventKind::Maximised : InputEventKind::Restored, out);
}

void WindowReports::Take(const WindowReport& report, const std::optional<ManagedState>& managed,
                         bool flaggedMaximised, std::vector<InputEvent>& out) {
    switch (report.kind) {
        case WindowReportKind::Minimised:
            minimised_ = true;
            Tell(InputEventKind::Minimised, out);
            return;
        case WindowReportKind::Maximised:
        case WindowReportKind::Restored:
            if (managed) {
                FollowManager(*managed, out);
                return;
            }
            if (report.kind == WindowReportKind::Maximised) {
                minimised_ = false;
                maximised_ = true;
                Tell(InputEventKind::Maximised, out);
                return;
            }
            // Brought back from the task bar, a window that was maximised is maximised still;
            // a restore while the system still has it maximised changes nothing.
            if (minimised_) {
                minimised_ = false;
                Tell(maximised_ ? InputEventKind::Maximised : InputEventKind::Restored, out);
            } else if (!flaggedMaximised) {
                maximised_ = false;
                Tell(InputEventKind::Restored, out);
            }
            return;
        case WindowReportKind::Moved:
        case WindowReportKind::Resized: {
            // The state the move or resize was made in is told first.
            if (managed && !minimised_) FollowManager(*managed, out);
            InputEvent e;
            e.kind = report.kind == WindowReportKind::Moved ? InputEventKind::Moved : InputEventKind::Resized;
            e.x = report.x;
            e.y = report.y;
            e.width = report.width;
            e.height = report.height;
            out.push_back(e);
            return;
        }
    }
}

}  // namespace platform
