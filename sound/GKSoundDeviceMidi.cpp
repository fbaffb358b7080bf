/*
 * Drives one MIDI sequencer through MCI command strings under the alias gkMIDIaudio, with every
 * MIDI device sharing one static state. Creation probes for the sequencer by opening and closing
 * it. Play opens the file, plays it from the start and records the current id, priority and loop
 * flag. Update, called periodically, restarts a looping song that stopped or closes a finished
 * one. Stop sends stop and close; a Stop that arrives while Play is sending its commands is
 * counted and carried out when Play finishes.
 */
#include "sound/GKSoundDeviceMidi.h"

#include <string>

#include "core/GKError.h"
#include "core/GKFileSource.h"
#include "core/GKPath.h"
#include "platform/Mci.h"
#include "sound/GKSoundAuxVolume.h"
#include "sound/GKSoundMci.h"
#include "sound/GKSoundSharedDevice.h"

namespace {

struct MidiShared : GKSoundMusicShared {
    int32_t inPlay = 0;
    int32_t stopsDuringPlay = 0;
};

MidiShared& Shared() {
    static MidiShared shared;
    return shared;
}

bool ProbeSequencer() {
    return GKMciSend("open sequencer alias gkMIDIaudio") && GKMciSend("close gkMIDIaudio");
}

}  // namespace

// All MIDI devices pass the same shared state and alias.
GKSoundDeviceMidi::GKSoundDeviceMidi() : GKSoundDeviceMusic(Shared(), "gkMIDIaudio", GKAuxLine::Midi) {}

int32_t GKCreateMidiDevice(uint32_t first, uint32_t count) {
    return GKCreateSharedDevice<GKSoundDeviceMidi>(Shared(), first, count, ProbeSequencer);
}

void GKSoundDeviceMidi::Destroy() {
    MidiShared& s = Shared();
    // Unless suspended, the cleanup stops and closes the sequencer, then restores the MIDI line
    // volume, resets the shared state and shuts MCI down.
    GKDestroySharedDevice(this, s, [&] {
        if (!s.suspended) {
            Send("stop  gkMIDIaudio");
            Send("close gkMIDIaudio");
            s.current = 0;
            s.priority = 0;
        }
        SetVolume(first, kAuxVolumeRestore);
        s = MidiShared{};
        platform::MciShutdown();
    });
}

GKSoundHandle GKSoundDeviceMidi::Play(uint32_t id, int32_t priority, uint32_t flags, int32_t, int32_t,
                                      int32_t) {
    MidiShared& s = Shared();
    if (RefusesPlay(id, priority, flags)) return 0;
    const char* name = GetName(id);
    if (!name) return 0;
    std::string path = GKMakeFullPath(nullptr, name);
    // Closes any song already open so the alias is free; inPlay is still 0 here, so this stop is
    // not deferred.
    Stop(s.current);
    // A quote would end the quoted path early and let the rest of the name act as command words.
    if (path.find('"') != std::string::npos) {
        GKReportError("midi: refused a path with a double quote: %s", path.c_str());
        return 0;
    }
    if (!Send("open \"sequencer!" + path + "\" alias gkMIDIaudio")) return 0;
    // Stops that arrive from here to the decrement are only counted.
    ++s.inPlay;
    if (Send("play gkMIDIaudio from 0")) {
        s.priority = priority;
        s.current = id;
        s.loop = (flags & GKSoundLoop) != 0;
    } else {
        Send("close gkMIDIaudio");  // leave the alias free for the next song
    }
    // A deferred stop closes the song just started, or does nothing when it failed.
    if (--s.inPlay == 0 && s.stopsDuringPlay) {
        s.stopsDuringPlay = 0;
        Stop(s.current);
    }
    return s.current != 0 ? 1 : 0;
}

void GKSoundDeviceMidi::Stop(uint32_t id) {
    MidiShared& s = Shared();
    if (s.inPlay > 0) {
        ++s.stopsDuringPlay;
        return;
    }
    // Only the device's own first id or the current song stops it.
    if (id == 0 || (id != first && id != s.current)) return;
    Send("stop  gkMIDIaudio");
    Send("close gkMIDIaudio");
    s.current = 0;
    s.priority = 0;
}

void GKSoundDeviceMidi::Update() {
    MidiShared& s = Shared();
    // Nothing to do while no song is current or the sequencer still reports playing.
    if (!s.current || ModeIsPlaying()) return;
    if (s.loop) {
        Send("play gkMIDIaudio from 0");
    } else {
        Stop(s.current);
    }
}

int32_t GKSoundDeviceMidi::Suspend(int32_t on) {
    MidiShared& s = Shared();
    // kSoundAsk, or a value equal to the current state, only returns the state.
    if (on == kSoundAsk || on == s.suspended) return s.suspended;
    s.suspended = on ? 1 : 0;
    if (s.suspended) Stop(s.current);
    return s.suspended;
}

const char* GKSoundDeviceMidi::GetName(uint32_t id) {
    // The device's own first id names the device. Any other id gives a .mid file name, replaced by
    // its located path when one is found.
    if (id == first) return KeepName("MIDI audio device");
    std::string name = GKSoundFileName(id, ".mid");
    std::string found = GKLocateFile(name.c_str());
    return KeepName(found.empty() ? name : found);
}
