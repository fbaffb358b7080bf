// The window system's reports become window events in an order the program can follow.
#include "platform/WindowReports.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace platform;

namespace {

// One report fed to WindowReports. It carries the window manager's state at that moment, nullopt
// when there is none, and the flag passed to Take as it stands.
struct Step {
    WindowReport report;
    std::optional<ManagedState> manager;
    bool flagged = false;
};

// Feeds the steps in order to one fresh WindowReports and returns the kinds of every event it gave
// out.
std::vector<InputEventKind> Kinds(const std::vector<Step>& steps) {
    WindowReports reports;
    std::vector<InputEvent> out;
    for (const Step& s : steps) reports.Take(s.report, s.manager, s.flagged, out);
    std::vector<InputEventKind> kinds;
    for (const InputEvent& e : out) kinds.push_back(e.kind);
    return kinds;
}

constexpr ManagedState kNormal{false, false}, kMaximised{true, false}, kMinimised{false, true};
using K = InputEventKind;

}  // namespace

// A move or resize made in a new state and reported before that state's own report is held back
// and comes out after the state change. A report that matches the state already in force is
// dropped. In the task-bar case the move made while minimised is passed at once, and the final
// Restored with the manager showing maximised becomes Maximised. Without a manager state, four
// reports give three events.
TEST(WindowReports, MovesFollowTheStateTheyWereMadeIn) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<InputEventKind> expected;
    };
    const Case cases[] = {
        {"a move of the maximise before its report",
         {{{WindowReportKind::Moved, 0, 0}, kMaximised}, {{WindowReportKind::Maximised}, kMaximised}},
         {K::Maximised, K::Moved}},
        {"a move of the restore before its report",
         {{{WindowReportKind::Maximised}, kMaximised},
          {{WindowReportKind::Moved, 112, 84}, kNormal},
          {{WindowReportKind::Restored}, kNormal}},
         {K::Maximised, K::Restored, K::Moved}},
        {"a resize of the maximise before its report",
         {{{WindowReportKind::Resized, 0, 0, 1024, 749}, kMaximised},
          {{WindowReportKind::Maximised}, kMaximised}},
         {K::Maximised, K::Resized}},
        {"a plain move", {{{WindowReportKind::Moved, 5, 6}, kNormal}}, {K::Moved}},
        {"reports that change nothing are dropped",
         {{{WindowReportKind::Restored}, kNormal}, {{WindowReportKind::Maximised}, kNormal}},
         {}},
        {"brought back maximised from the task bar",
         {{{WindowReportKind::Maximised}, kMaximised},
          {{WindowReportKind::Minimised}, kMinimised},
          {{WindowReportKind::Moved, 0, 0}, kMinimised},
          {{WindowReportKind::Restored}, kMaximised}},
         {K::Maximised, K::Minimised, K::Moved, K::Maximised}},
        {"without a window manager's state, the reports as they come",
         {{{WindowReportKind::Moved, 0, 0}, std::nullopt},
          {{WindowReportKind::Maximised}, std::nullopt},
          {{WindowReportKind::Restored}, std::nullopt, true},
          {{WindowReportKind::Restored}, std::nullopt}},
         {K::Moved, K::Maximised, K::Restored}},
    };
    for (const Case& c : cases) EXPECT_EQ(Kinds(c.steps), c.expected) << c.name;
}
