#pragma once
#include <cstdint>
#include <vector>

// The owner of the game's sound devices and its music. Music is sound id 999 and up: the music
// device of the current kind owns that range and a track id is a sound id in it. Each device has
// a track list (a text table of "ID   text" or "ID   @TARGET" rows) whose redirections lead an id
// to the track that plays for it. While the professor speaks the music is lowered to 50, and it
// comes back a second after he stops; a track that ends starts again.
struct MusicTrack {
    uint32_t id = 0;
    const char* text = nullptr;  // the row from its sixth character, owned by the list's text table
    uint32_t redirect = 0;       // 0: none
};

class MusicManager {
public:
    static constexpr int32_t kDevices = 4;  // 0 none, 1 MIDI, 2 streamed wave, 3 CD audio
    static constexpr uint32_t kMusicSound = 999;

    static MusicManager& Instance();

    // Devices, track lists and the interface sounds; once, from the game data loading.
    void Init();
    // Every sound device destroyed, the lists emptied and their tables unloaded.
    void Shutdown();
    // The previous device. 2 without DirectSound, and anything outside 1..3, selects none (0).
    int32_t SelectDevice(int32_t device);
    // The previous volume (0..100).
    int32_t SetVolume(int32_t volume);
    // The track now playing, or 0. 0 stops the music; an id the current list cannot resolve
    // changes nothing.
    uint32_t PlayTrack(uint32_t trackId);
    // The row's text in the current device's list, or null.
    const char* GetTrackName(uint32_t trackId) const;
    // Rows of the current device's list without a redirect.
    int32_t CountTracks() const;
    // Ducking under speech and restarting an ended track; every frame of the loops.
    void Update();
    // The row an id leads to in the current device's list, following redirections: at most as
    // many hops as the list has rows, and a chain that comes back to an id it passed ends as not
    // found, with one report naming the chain. Null when not found.
    const MusicTrack* ResolveTrack(uint32_t trackId) const;

    uint32_t CurrentTrack() const { return currentTrack_; }
    int32_t Volume() const { return volume_; }
    int32_t Device() const { return device_; }
    bool Ducked() const { return ducked_; }
    bool Initialised() const { return initialised_; }
    const std::vector<MusicTrack>& List(int32_t device) const { return lists_[device]; }

    // Loads the list of a device from its table file (the tests give their own lists this way).
    void LoadList(int32_t device);
    // Back to the state before Init, devices untouched (the sound library's reset owns them).
    void ResetForTest();

private:
    MusicManager() = default;
    const MusicTrack* FindRow(uint32_t id) const;

    std::vector<MusicTrack> lists_[kDevices];
    uint32_t currentTrack_ = 0;
    int32_t volume_ = 100;
    int32_t device_ = 0;
    bool directSound_ = false;
    bool ducked_ = false;
    bool initialised_ = false;
};
