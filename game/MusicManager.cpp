/*
 * Sets up the sound devices and per-device track lists, plays music tracks and lowers the music
 * under speech. Init adds the sources, creates one effects device, picks the music device from the
 * DirectSound setting, loads the lists and preloads the interface sounds. SelectDevice replaces
 * whatever device owns sound 999 and carries a playing track over. PlayTrack resolves ids through
 * ResolveTrack and FindRow, which search only the current device's list, so the same id can lead
 * to different rows after a device change. Update, run each frame, ducks and restores the volume
 * and restarts the current track when it is not playing.
 */
#include "game/MusicManager.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/GKConfig.h"
#include "core/GKCursor.h"
#include "core/GKError.h"
#include "core/GKFileSource.h"
#include "core/GKString.h"
#include "core/GKText.h"
#include "core/GKTimer.h"
#include "game/PlayerRecord.h"
#include "game/ProgramLoop.h"
#include "game/VoiceQueue.h"
#include "sound/GKSoundDeviceCD.h"
#include "sound/GKSoundDeviceDirect.h"
#include "sound/GKSoundDeviceMidi.h"
#include "sound/GKSoundDeviceWave.h"
#include "ui/GKUiState.h"

namespace {

// A device's list table and the first text id its rows are read from; the array index is the
// device number.
struct ListFile {
    const char* name;
    uint32_t baseId;
};
constexpr ListFile kListFiles[MusicManager::kDevices] = {{"noMusic.gkt", 172000},
                                                         {"MidiMusic.gkt", 172100},
                                                         {"DigitalMusic.gkt", 172200},
                                                         {"RedbookMusic.gkt", 172300}};

constexpr uint32_t kMusicIds = 999;
constexpr uint32_t kCdIds = 199;
constexpr uint32_t kEffectsSound = 3000;
constexpr uint32_t kEffectsIds = 999;
// Ducking only happens while volume_ is above this, so at 50 or lower the volume is left alone.
constexpr int32_t kDuckedVolume = 50;
constexpr uint32_t kUnduckDelayMs = 1000;
// The row's text starts at its sixth character; '@' there makes it a redirection.
constexpr size_t kTextColumn = 5;
// GameMode before the first level or screen sets it.
constexpr int32_t kModeUnset = 10;

constexpr uint32_t kPreloads[] = {3608, 3610, 3611, 3212, 3620, 3211, 3237, 3261, 3306, 3312, 3337,
                                  3805, 3826, 3850, 3869, 3891, 3910, 3911, 3912, 3913, 3064};

// One countdown shared by every call of Update: Remaining(1) while speech goes on, Remaining(-1)
// afterwards, and the volume comes back once that returns 0 or less.
GKCountDownTimer& DuckTimer() {
    static GKCountDownTimer timer(kUnduckDelayMs);
    return timer;
}

}  // namespace

MusicManager& MusicManager::Instance() {
    static MusicManager manager;
    return manager;
}

void MusicManager::Init() {
    // A device already owning sound 999 means an earlier Init selected one, so nothing is set up
    // twice.
    if (GKSoundFindDevice(kMusicSound)) return;
    GKAddSourceFile("Music.gkv", 0);
    GKAddSourceFile("Sounds.gkv", 0);
    GKSetCursorShape(-5, -1);
    initialised_ = true;
    currentTrack_ = 0;
    device_ = 0;
    volume_ = 100;
    if (GKGetProfileInt(nullptr, "InitSounds", 1, nullptr) != 0) {
        directSound_ = GKGetProfileInt(nullptr, "DirectSound", 1, nullptr) != 0;
        if (directSound_) {
            GKCreateDirectSoundDevice(kEffectsSound, kEffectsIds, nullptr, 0);
            if (GKGetProfileInt(nullptr, "SetSoundFormat", 0, nullptr) != 0)
                GKSoundSetPrimaryFormat(2, 22050, 16);
        }
        // Refused when DirectSound already owns the range: exactly one effects device exists.
        GKCreateWaveDevice(kEffectsSound, kEffectsIds);
        // device_ is still 0 here, so this selection always creates the device.
        SelectDevice(directSound_ ? 2 : 1);
    }
    for (int32_t d = 0; d < kDevices; ++d)
        if (d != 2 || directSound_) LoadList(d);
    for (uint32_t id : kPreloads) GKSoundLoad(id);
    GKDefaultButtonSounds[0] = 0;
    GKDefaultButtonSounds[1] = 3910;
    GKDefaultButtonSounds[2] = 3911;
    GKDefaultButtonSounds[3] = 0;
    GKSetCursorShape(0, -1);
}

void MusicManager::LoadList(int32_t device) {
    std::vector<MusicTrack>& list = lists_[device];
    list.clear();
    const ListFile& file = kListFiles[device];
    GKText::Unload(file.baseId);
    if (!GKText::Load(file.baseId, file.name, 0)) return;
    // Ids are read one after another from baseId, and the first id without a string ends the list,
    // so a gap drops every later row.
    for (uint32_t id = file.baseId; const char* row = GKText::GetString(id); ++id) {
        MusicTrack track;
        track.id = uint32_t(GKStringToInt(row));
        // A row of five characters or fewer gets empty text and no redirect; for example, "1005
        // @1010" gives the text "@1010" and the redirect 1010.
        track.text = std::strlen(row) > kTextColumn ? row + kTextColumn : "";
        if (track.text[0] == '@') track.redirect = uint32_t(GKStringToInt(track.text + 1));
        list.push_back(track);
    }
}

void MusicManager::Shutdown() {
    GKSoundDestroyAll();
    for (int32_t d = 0; d < kDevices; ++d) {
        lists_[d].clear();
        GKText::Unload(kListFiles[d].baseId);
    }
}

int32_t MusicManager::SelectDevice(int32_t device) {
    if (device == device_) return device;
    // The track is noted before the old device is destroyed, so it can start again on the new one.
    const uint32_t kept = GKSoundIsPlaying(currentTrack_) ? currentTrack_ : 0;
    GKSoundStop(kMusicSound);
    if (GKSoundDevice* old = GKSoundFindDevice(kMusicSound)) old->Destroy();
    if (device == 1)
        GKCreateMidiDevice(kMusicSound, kMusicIds);
    else if (device == 2 && directSound_)
        GKCreateDirectSoundStreamDevice(kMusicSound, kMusicIds, nullptr);
    else if (device == 3)
        GKCreateCDDevice(kMusicSound, kCdIds);
    else
        device = 0;
    // The new device is enabled only when one was made, and the volume is set again for it.
    GKSoundEnable(kMusicSound, device != 0);
    GKSoundSetVolume(kMusicSound, volume_);
    if (kept) GKSoundPlay(kept, 0, 0, 0, -1, 0);
    const int32_t previous = device_;
    device_ = device;
    return previous;
}

int32_t MusicManager::SetVolume(int32_t volume) {
    const int32_t previous = volume_;
    volume_ = volume;
    GKSoundSetVolume(kMusicSound, volume);
    return previous;
}

const MusicTrack* MusicManager::FindRow(uint32_t id) const {
    for (const MusicTrack& row : lists_[device_])
        if (row.id == id) return &row;
    return nullptr;
}

const MusicTrack* MusicManager::ResolveTrack(uint32_t trackId) const {
    std::vector<uint32_t> chain{trackId};
    const size_t hops = lists_[device_].size();
    // The chain holds every id visited. For A→B→A it grows to A, B, A, and the second A is found
    // already in it, so the report reads "A -> B -> A". A redirect to an id with no row ends the
    // loop with null and no report.
    for (const MusicTrack* row = FindRow(trackId); row; row = FindRow(chain.back())) {
        if (!row->redirect) return row;
        const bool revisit = std::find(chain.begin(), chain.end(), row->redirect) != chain.end();
        chain.push_back(row->redirect);
        if (revisit || chain.size() > hops + 1) {
            std::string names;
            for (uint32_t id : chain) names += (names.empty() ? "" : " -> ") + std::to_string(id);
            GKReportError("music: the redirections of track %u come back on themselves: %s", trackId,
                          names.c_str());
            return nullptr;
        }
    }
    return nullptr;
}

const char* MusicManager::GetTrackName(uint32_t trackId) const {
    const MusicTrack* row = FindRow(trackId);
    return row ? row->text : nullptr;
}

int32_t MusicManager::CountTracks() const {
    return int32_t(std::count_if(lists_[device_].begin(), lists_[device_].end(),
                                 [](const MusicTrack& t) { return t.redirect == 0; }));
}

uint32_t MusicManager::PlayTrack(uint32_t trackId) {
    // Asking again for the track that is already playing leaves it running.
    if (trackId == currentTrack_ && GKSoundIsPlaying(trackId)) return trackId;
    const MusicTrack* row = trackId ? ResolveTrack(trackId) : nullptr;
    if (row || trackId == 0) {
        currentTrack_ = row ? row->id : 0;
        // Two ids that lead to the same playing track switch without a restart.
        if (!GKSoundIsPlaying(currentTrack_)) {
            GKSoundStop(kMusicSound);
            if (currentTrack_) GKSoundPlay(currentTrack_, 0, 0, 0, -1, 0);
        }
    }
    // An id that cannot be resolved keeps the old track, and the result is 0 if nothing is
    // playing.
    return GKSoundIsPlaying(currentTrack_) ? currentTrack_ : 0;
}

void MusicManager::Update() {
    // With no music device, or before GameMode is set, nothing is ducked or restarted.
    if (device_ == 0 || GameMode() == kModeUnset) return;
    const bool speaking = GetVoiceLoudness() >= 0 && volume_ > kDuckedVolume;
    bool duckedNow = false;
    if (speaking) {
        if (!ducked_) {
            GKSoundSetVolume(kMusicSound, kDuckedVolume);
            ducked_ = true;
        }
        DuckTimer().Remaining(1);
        duckedNow = true;
    } else if (ducked_) {
        duckedNow = DuckTimer().Remaining(-1) > 0;
        if (!duckedNow) {
            GKSoundSetVolume(kMusicSound, volume_);
            ducked_ = false;
        }
    }
    if (!GKSoundIsPlaying(currentTrack_) && GKSoundSuspend(kMusicSound, kSoundAsk) == 0) {
        // The player's volume is taken up only on a restart and never while ducked, so it cannot
        // cancel the ducking.
        if (Player.GetMusicVolume() != volume_ && !duckedNow) SetVolume(Player.GetMusicVolume());
        PlayTrack(currentTrack_);
    }
}

void MusicManager::ResetForTest() {
    for (int32_t d = 0; d < kDevices; ++d) lists_[d].clear();
    currentTrack_ = 0;
    volume_ = 100;
    device_ = 0;
    directSound_ = false;
    ducked_ = false;
    initialised_ = false;
}
