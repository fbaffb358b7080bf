/*
 * Drives the CD audio device by sending text commands to the media-control layer: id first + n
 * plays track n of the disc in the drive, one track at a time. The disc state (its identity, track
 * count and current track) sits in one shared record beside the music-device fields. Creation
 * opens the drive through the shared-device helper. Play rescans the disc before each start,
 * Update restarts a looping track once the drive stops reporting playing, and Suspend closes the
 * drive and later reopens it.
 */
#include "sound/GKSoundDeviceCD.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/GKConfig.h"
#include "sound/GKSoundAuxVolume.h"
#include "sound/GKSoundMci.h"
#include "sound/GKSoundSharedDevice.h"

namespace {

// Shared by every CD device: track is the track playing, identity the disc identity from the last
// scan, and tracks that disc's track count.
struct CdShared : GKSoundMusicShared {
    int32_t track = 0;
    uint32_t identity = 0;
    int32_t tracks = 0;
};

CdShared& Shared() {
    static CdShared shared;
    return shared;
}

// True only for equal length and equal letters ignoring case: "TRUE" matches "true", but "trueX"
// does not.
bool SameIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

// Returns the track count, or 0 with every disc field cleared when no medium is reported; the
// count is asked for again only when the identity changes, and a failed identity query keeps the
// stored count.
int32_t ScanDisc() {
    CdShared& s = Shared();
    std::string answer;
    if (!GKMciSend("status gkCDaudio media present", &answer) || !SameIgnoringCase(answer, "true")) {
        s.identity = 0;
        s.tracks = 0;
        s.track = 0;
        return 0;
    }
    if (GKMciSend("info gkCDaudio identity", &answer)) {
        const auto identity = static_cast<uint32_t>(std::strtoul(answer.c_str(), nullptr, 10));
        if (identity != s.identity) {
            s.identity = identity;
            s.tracks =
                GKMciSend("status gkCDaudio number of tracks", &answer) ? std::atoi(answer.c_str()) : 0;
        }
    }
    return s.tracks;
}

bool OpenDrive() {
    if (!GKMciSend("open cdaudio alias gkCDaudio wait")) return false;
    // In tmsf format a bare number in a play command is a track number.
    GKMciSend("set gkCDaudio time format tmsf");
    ScanDisc();
    return true;
}

bool PlayTrack(int32_t n) {
    const CdShared& s = Shared();
    char command[64];
    // The last track plays to the end of the disc; track 3 of 10 sends "play gkCDaudio from 3 to
    // 4".
    if (n == s.tracks) {
        std::snprintf(command, sizeof command, "play gkCDaudio from %d", n);
    } else {
        std::snprintf(command, sizeof command, "play gkCDaudio from %d to %d", n, n + 1);
    }
    return GKMciSend(command);
}

}  // namespace

GKSoundDeviceCD::GKSoundDeviceCD() : GKSoundDeviceMusic(Shared(), "gkCDaudio", GKAuxLine::CD) {}

int32_t GKCreateCDDevice(uint32_t first, uint32_t count) {
    return GKCreateSharedDevice<GKSoundDeviceCD>(Shared(), first, count, OpenDrive);
}

void GKSoundDeviceCD::Destroy() {
    CdShared& s = Shared();
    GKDestroySharedDevice(this, s, [&] {
        if (!s.suspended) {
            Send("stop gkCDaudio");
            Send("close gkCDaudio");
            SetVolume(first, kAuxVolumeRestore);
            s.current = 0;
        }
        // Resetting the whole record also clears suspended, so no disc or suspension state
        // outlives the device.
        s = CdShared{};
    });
}

GKSoundHandle GKSoundDeviceCD::Play(uint32_t id, int32_t priority, uint32_t flags, int32_t, int32_t,
                                    int32_t) {
    CdShared& s = Shared();
    if (RefusesPlay(id, priority, flags)) return 0;
    // Stop leaves s.current at 0, so a failed PlayTrack makes the return below 0.
    Stop(s.current);
    if (ScanDisc() == 0) return 0;
    // With first 100, id 103 plays track 3.
    const auto n = static_cast<int32_t>(id - first);
    if (PlayTrack(n)) {
        s.track = n;
        s.current = id;
        s.loop = (flags & GKSoundLoop) != 0;
        s.priority = priority;
    }
    return s.current != 0 ? 1 : 0;
}

void GKSoundDeviceCD::Stop(uint32_t id) {
    CdShared& s = Shared();
    // The device id stands for whatever plays; any other id stops only when it is the current one.
    if (id == first) id = s.current;
    if (id == 0 || id != s.current) return;
    Send("stop gkCDaudio");
    s.current = 0;
    s.track = 0;
    s.priority = 0;
}

void GKSoundDeviceCD::Update() {
    CdShared& s = Shared();
    if (s.current && s.loop && !ModeIsPlaying()) PlayTrack(s.track);
}

int32_t GKSoundDeviceCD::Suspend(int32_t on) {
    CdShared& s = Shared();
    // kSoundAsk and a repeated request return the state without touching the drive.
    if (on == kSoundAsk || on == s.suspended) return s.suspended;
    s.suspended = on ? 1 : 0;
    if (s.suspended) {
        Stop(s.current);
        Send("stop gkCDaudio");
        Send("close gkCDaudio");
    } else {
        OpenDrive();
    }
    return s.suspended;
}

const char* GKSoundDeviceCD::GetName(uint32_t id) {
    if (id == first) return KeepName("CD audio device");
    const auto n = static_cast<int32_t>(id - first);
    char section[16], key[16], fallback[32];
    std::snprintf(section, sizeof section, "%x", Shared().identity);
    // The key is n - 1 while the fallback says n: track 3 reads key "2", else "Track 3".
    std::snprintf(key, sizeof key, "%d", n - 1);
    std::snprintf(fallback, sizeof fallback, "Track %d", n);
    const char* text = GKGetProfileString(section, key, fallback, "CDPLAYER.INI");
    // KeepName copies the text, because fallback lives in this stack frame.
    return KeepName(text ? text : fallback);
}
