#pragma once
#include <cstdint>
#include <string>

#include "platform/Window.h"

// A movie player in a child window of the program. This build carries no movie decoder (none
// ships with the game and nothing starts a movie): Play refuses. The list of players is real, so
// GKAviStopAll stops every player that a subclass links while it plays; the window layer calls
// it whenever the program loses the focus.
class GKAvi {
public:
    // Play flags.
    enum : uint32_t {
        kCentre = 1,     // centre the window over its parent
        kNoWait = 2,     // return at once instead of playing to the end
        kArrow = 4,      // the arrow cursor while playing
        kBusyCursor = 8  // the busy cursor while playing
    };

    GKAvi() = default;
    GKAvi(const GKAvi&) = delete;
    GKAvi& operator=(const GKAvi&) = delete;
    // Stops and leaves the list.
    virtual ~GKAvi();

    // Plays `file` in a child window of `parent` (0: the main window); false when it cannot. This
    // build reports that movie playback is not built and returns false.
    virtual bool Play(platform::WindowId parent, const char* file, int x, int y, int width, int height,
                      uint32_t flags);
    // Destroys the player's window (unless it closed itself) and leaves the list.
    virtual void Stop();
    virtual bool IsPlaying();

    // Whether the player is on the list of players that GKAviStopAll stops.
    bool Linked() const;

protected:
    // Puts the player on the list (once) when it starts playing.
    void Link();
    void Unlink();

    uintptr_t palette_ = 0;            // the movie's palette, while it is the window palette
    platform::WindowId window_ = 0;    // the player's child window
    std::string alias_;                // the player's name for its movie
    bool windowClosedItself_ = false;  // the window went before Stop
    GKAvi* next_ = nullptr;            // the next player of the list

    friend void GKAviStopAll();
};

// Stops every player on the list.
void GKAviStopAll();
// The first player of the list, or null (tests).
GKAvi* GKAviFirstPlayer();
