#include "platform/MidiSequencer.h"

#include <fluidsynth.h>

#include <mutex>
#include <vector>

#include "platform/Files.h"
#include "platform/Mci.h"
#include "platform/SharedLibrary.h"

namespace platform {
namespace {

// The synthesiser library's functions, bound when the first sequencer is made: a program that
// never plays music never loads the library nor the sound servers' libraries it pulls in.
// clang-format off
#define GK_SYNTH_FUNCTIONS(X) \
    X(new_fluid_settings) X(delete_fluid_settings) X(fluid_settings_setnum) X(fluid_settings_setint) \
    X(new_fluid_synth) X(delete_fluid_synth) X(fluid_synth_sfload) X(fluid_synth_system_reset) \
    X(fluid_synth_write_float) X(new_fluid_player) X(delete_fluid_player) X(fluid_player_add_mem) \
    X(fluid_player_play) X(fluid_player_stop) X(fluid_player_get_status) X(fluid_player_get_current_tick) \
    X(fluid_player_get_total_ticks) X(fluid_is_midifile) X(fluid_set_log_function)
// clang-format on

struct SynthLibrary {
#define GK_SYNTH_FIELD(name) decltype(&::name) name = nullptr;
    GK_SYNTH_FUNCTIONS(GK_SYNTH_FIELD)
#undef GK_SYNTH_FIELD
};

// The library's functions, loaded once with its log quietened; null when it (or one of its
// functions) cannot be had, and the sequencer then cannot be made.
const SynthLibrary* Synth() {
    static const SynthLibrary* const synth = []() -> const SynthLibrary* {
        static_assert(FLUIDSYNTH_VERSION_MAJOR == 2, "the library file named below is version 2's");
        static SynthLibrary functions;
        void* library = OpenSharedLibrary("libfluidsynth.so.3", nullptr);
        bool bound = library != nullptr;
#define GK_SYNTH_BIND(name) bound = bound && BindFunction(library, #name, functions.name);
        GK_SYNTH_FUNCTIONS(GK_SYNTH_BIND)
#undef GK_SYNTH_BIND
        if (!bound) return nullptr;
        for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG})
            functions.fluid_set_log_function(level, nullptr, nullptr);
        return &functions;
    }();
    return synth;
}

}  // namespace

const char* const MidiSequencer::kSoundfonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    nullptr,
};

// The synthesiser and the current song's player. `lock` guards both: Mix runs under the mixer's
// lock and takes this one inside it; the other members take only this one.
struct MidiSequencerState {
    explicit MidiSequencerState(const SynthLibrary& library) : fl(library) {}

    const SynthLibrary& fl;
    std::mutex lock;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    std::vector<uint8_t> song;  // the current song's file, read when it was loaded
    std::vector<float> left, right;
    // The player has rendered since it started: only then has it read its song and knows how
    // long it is.
    bool rendered = false;

    void DropPlayer() {
        if (player) {
            fl.fluid_player_stop(player);
            fl.delete_fluid_player(player);
            player = nullptr;
        }
        rendered = false;
        if (synth) fl.fluid_synth_system_reset(synth);
    }

    ~MidiSequencerState() {
        DropPlayer();
        if (synth) fl.delete_fluid_synth(synth);
        if (settings) fl.delete_fluid_settings(settings);
    }
};

std::unique_ptr<MidiSequencer> MidiSequencer::Create(std::shared_ptr<AudioMixer> mixer) {
    const SynthLibrary* library = Synth();
    if (!mixer || !library) return nullptr;
    const SynthLibrary& fl = *library;
    auto state = std::make_unique<MidiSequencerState>(fl);
    state->settings = fl.new_fluid_settings();
    if (!state->settings) return nullptr;
    fl.fluid_settings_setnum(state->settings, "synth.sample-rate", mixer->OutputRate());
    fl.fluid_settings_setint(state->settings, "synth.threadsafe-api", 0);
    // Loud enough to sit beside the effects; a few voices of General MIDI music stay clear of clipping.
    fl.fluid_settings_setnum(state->settings, "synth.gain", 0.5);
    state->synth = fl.new_fluid_synth(state->settings);
    if (!state->synth) return nullptr;
    bool loaded = false;
    for (const char* const* path = kSoundfonts; *path && !loaded; ++path)
        loaded = FileExists(*path) && fl.fluid_synth_sfload(state->synth, *path, 1) != FLUID_FAILED;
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
    const SynthLibrary* fl = Synth();
    return fl && FileExists(path) && fl->fluid_is_midifile(ResolvePath(path).c_str());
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
    const SynthLibrary& fl = state_->fl;
    std::lock_guard guard(state_->lock);
    if (state_->song.empty()) return false;
    state_->DropPlayer();
    state_->player = fl.new_fluid_player(state_->synth);
    if (!state_->player) return false;
    if (fl.fluid_player_add_mem(state_->player, state_->song.data(), state_->song.size()) != FLUID_OK ||
        fl.fluid_player_play(state_->player) != FLUID_OK) {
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
    const SynthLibrary& fl = state_->fl;
    std::lock_guard guard(state_->lock);
    // The player's own status stays "playing" after the last event; the song is over once the
    // clock passes the last event's tick. Before its first render the player has not read the
    // song (it has no ticks yet), and a song just started plays.
    fluid_player_t* player = state_->player;
    return player && fl.fluid_player_get_status(player) == FLUID_PLAYER_PLAYING &&
           (!state_->rendered ||
            fl.fluid_player_get_current_tick(player) < fl.fluid_player_get_total_ticks(player));
}

void MidiSequencer::Mix(float* stereo, size_t frames) {
    const SynthLibrary& fl = state_->fl;
    std::lock_guard guard(state_->lock);
    if (!state_->player) return;  // nothing sounds without a song
    if (state_->left.size() < frames) {
        state_->left.resize(frames);
        state_->right.resize(frames);
    }
    float* l = state_->left.data();
    float* r = state_->right.data();
    fl.fluid_synth_write_float(state_->synth, static_cast<int>(frames), l, 0, 1, r, 0, 1);
    state_->rendered = true;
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
