#include "platform/MidiSequencer.h"

#include <fluidsynth.h>

#include <mutex>
#include <vector>

#include "platform/Files.h"
#include "platform/Mci.h"

namespace platform {

const char* const MidiSequencer::kSoundfonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    nullptr,
};

// The synthesiser and the current song's player. `lock` guards both: Mix runs under the mixer's
// lock and takes this one inside it; the other members take only this one.
struct MidiSequencerState {
    std::mutex lock;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    std::vector<uint8_t> song;  // the current song's file, read when it was loaded
    std::vector<float> left, right;

    void DropPlayer() {
        if (player) {
            fluid_player_stop(player);
            delete_fluid_player(player);
            player = nullptr;
        }
        if (synth) fluid_synth_system_reset(synth);
    }

    ~MidiSequencerState() {
        DropPlayer();
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
};

namespace {

void QuietLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, nullptr, nullptr);
    });
}

}  // namespace

std::unique_ptr<MidiSequencer> MidiSequencer::Create(std::shared_ptr<AudioMixer> mixer) {
    if (!mixer) return nullptr;
    QuietLibraryLog();
    auto state = std::make_unique<MidiSequencerState>();
    state->settings = new_fluid_settings();
    if (!state->settings) return nullptr;
    fluid_settings_setnum(state->settings, "synth.sample-rate", mixer->OutputRate());
    fluid_settings_setint(state->settings, "synth.threadsafe-api", 0);
    // Loud enough to sit beside the effects; a few voices of General MIDI music stay clear of clipping.
    fluid_settings_setnum(state->settings, "synth.gain", 0.5);
    state->synth = new_fluid_synth(state->settings);
    if (!state->synth) return nullptr;
    bool loaded = false;
    for (const char* const* path = kSoundfonts; *path && !loaded; ++path)
        loaded = FileExists(*path) && fluid_synth_sfload(state->synth, *path, 1) != FLUID_FAILED;
    if (!loaded) return nullptr;
    std::unique_ptr<MidiSequencer> sequencer(new MidiSequencer);
    sequencer->state_ = std::move(state);
    sequencer->mixer_ = std::move(mixer);
    sequencer->mixer_->AddSource(sequencer.get());
    return sequencer;
}

MidiSequencer::~MidiSequencer() {
    if (mixer_) mixer_->RemoveSource(this);
}

bool MidiSequencer::IsMidiFile(const std::string& path) {
    return FileExists(path) && fluid_is_midifile(ResolvePath(path).c_str());
}

bool MidiSequencer::Load(const std::string& path) {
    // Read here, on the caller's thread: the player reads its song when the mixer first renders
    // it, and a file read there would hold up the audio thread.
    std::vector<uint8_t> song;
    if (!IsMidiFile(path) || !ReadWholeFile(path, song) || song.empty()) return false;
    std::lock_guard guard(state_->lock);
    state_->DropPlayer();
    state_->song.swap(song);
    return true;
}

bool MidiSequencer::PlayFromStart() {
    std::lock_guard guard(state_->lock);
    if (state_->song.empty()) return false;
    state_->DropPlayer();
    state_->player = new_fluid_player(state_->synth);
    if (!state_->player) return false;
    if (fluid_player_add_mem(state_->player, state_->song.data(), state_->song.size()) != FLUID_OK ||
        fluid_player_play(state_->player) != FLUID_OK) {
        state_->DropPlayer();
        return false;
    }
    return true;
}

void MidiSequencer::Stop() {
    std::lock_guard guard(state_->lock);
    state_->DropPlayer();
}

void MidiSequencer::Unload() {
    std::lock_guard guard(state_->lock);
    state_->DropPlayer();
    state_->song.clear();
}

bool MidiSequencer::IsPlaying() const {
    std::lock_guard guard(state_->lock);
    // The player's own status stays "playing" after the last event; the song is over once the
    // clock passes the last event's tick.
    fluid_player_t* player = state_->player;
    return player && fluid_player_get_status(player) == FLUID_PLAYER_PLAYING &&
           fluid_player_get_current_tick(player) < fluid_player_get_total_ticks(player);
}

void MidiSequencer::Mix(float* stereo, size_t frames) {
    std::lock_guard guard(state_->lock);
    if (!state_->player) return;  // nothing sounds without a song
    if (state_->left.size() < frames) {
        state_->left.resize(frames);
        state_->right.resize(frames);
    }
    float* l = state_->left.data();
    float* r = state_->right.data();
    fluid_synth_write_float(state_->synth, static_cast<int>(frames), l, 0, 1, r, 0, 1);
    float gainLeft = 1, gainRight = 1;
    AuxMidiGains(&gainLeft, &gainRight);
    gainLeft *= 32768.0f;
    gainRight *= 32768.0f;
    for (size_t i = 0; i < frames; ++i) {
        stereo[2 * i] += l[i] * gainLeft;
        stereo[2 * i + 1] += r[i] * gainRight;
    }
}

}  // namespace platform
