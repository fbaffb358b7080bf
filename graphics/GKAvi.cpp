/*
 * Players form an intrusive singly linked list, headed by the file-local players pointer and
 * threaded through next_, which GKAviStopAll drains. Play here only reports that playback is not
 * built and fails. Stop destroys the window unless it closed itself, then unlinks.
 */
#include "graphics/GKAvi.h"

#include "core/GKError.h"

namespace {

GKAvi* players = nullptr;

}  // namespace

GKAvi::~GKAvi() {
    GKAvi::Stop();
    Unlink();
}

bool GKAvi::Play(platform::WindowId, const char*, int, int, int, int, uint32_t) {
    GKReportError("GKAvi::Play - movie playback is not built");
    return false;
}

void GKAvi::Stop() {
    if (window_ && !windowClosedItself_) platform::DeleteWindow(window_);
    window_ = 0;
    windowClosedItself_ = false;
    palette_ = 0;
    Unlink();
}

bool GKAvi::IsPlaying() { return false; }

bool GKAvi::Linked() const {
    for (const GKAvi* p = players; p; p = p->next_)
        if (p == this) return true;
    return false;
}

void GKAvi::Link() {
    if (Linked()) return;
    next_ = players;
    players = this;
}

void GKAvi::Unlink() {
    // Walking the address of each link splices out the head and inner nodes alike; a player not on
    // the list only has next_ cleared.
    for (GKAvi** p = &players; *p; p = &(*p)->next_) {
        if (*p == this) {
            *p = next_;
            break;
        }
    }
    next_ = nullptr;
}

void GKAviStopAll() {
    // Each Stop leaves the list; one that does not is taken off, so the walk always ends.
    while (GKAvi* first = players) {
        first->Stop();
        if (players == first) first->Unlink();
    }
}

GKAvi* GKAviFirstPlayer() { return players; }
