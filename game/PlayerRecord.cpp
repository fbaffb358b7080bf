/*
 * Keeps the player's save record and the level catalogue built from the level files on disk.
 * CountLevels fills CategoryStart with the first global level index of each of seven categories;
 * every index, category and position within a category here is measured against it.
 * CurrentLevelIndex is the global index of the current level, and state.levelInCategory is its
 * offset within its category. Load reads a save through ReadFile and falls back to Reset, which
 * recounts, restores defaults and writes a fresh record; Save packs the record into SaveFields and
 * writes it. NextLevel, MarkSolved and SetCategory walk the per-level status bytes to choose
 * levels and report progress, saving after each change.
 */
#include "game/PlayerRecord.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/GKFileSource.h"
#include "core/GKString.h"
#include "game/GameText.h"
#include "game/GenericBox.h"
#include "game/ProgramLoop.h"
#include "game/SaveFile.h"
#include "game/StartupSteps.h"
#include "platform/Files.h"
#include "simulation/run/Goals.h"
#include "simulation/world/SimWorld.h"
#include "sound/GKSoundDevice.h"

PlayerRecord Player;
// The first global level index of each category. After CountLevels the values never decrease.
uint32_t CategoryStart[7] = {};
int32_t CurrentLevelIndex = 0;
// Points either at kSharedSaveName or at state.saveName's buffer. Every assignment to
// state.saveName therefore points it again at the new c_str().
const char* CurrentSaveName = kSharedSaveName;

uint32_t GameOptions() { return Sim().context.gameOptions; }

namespace {

constexpr uint32_t kEffectsSound = 3000;
constexpr int32_t kTwoPlayerCategory = 5;
constexpr int32_t kHomemadeCategory = 6;
constexpr int32_t kLastCategory = 6;
constexpr int kMaxNumberedSaves = 100;
constexpr const char* kBuiltInSignature = "KogSave";

// Buffers behind the const char* results here. Each call to LevelFileName, ReadSaveName or
// NewSaveFileName overwrites its buffer, which changes what an earlier returned pointer reads.
struct SaveState {
    std::string saveName;   // the buffer CurrentSaveName points at once a save was chosen
    std::string signature;  // empty until first use
    int32_t levelInCategory = 0;
    std::string levelFileName;
    std::string readName;
    std::string newSaveName;
    bool cannotSaveTold = false;  // the player heard once this run that progress is not kept
};
SaveState state;

// The options go to the simulation, which draws and animates by them.
void SetGameOptions(uint16_t options) { Sim().context.SetGameOptions(options); }

// Compares pointers, not text.
bool CurrentIsBuffer() { return CurrentSaveName == state.saveName.c_str(); }
bool IsShared(const char* name) { return name && GKStringCompareNoCase(name, kSharedSaveName) == 0; }
std::string SavePath(const char* name) { return SaveFolder + name; }

// Category 6 ends at the level count; every category ends at or after its start.
uint32_t CategoryEnd(int32_t category) {
    // With starts {0, 20, 40, ...}, category 0 ends at 20. A later start that is lower is clamped
    // up, which gives a size of 0.
    uint32_t end = category < kLastCategory ? CategoryStart[category + 1] : Player.GetLevelCount();
    return std::max(end, CategoryStart[category]);
}

bool ValidCategory(int32_t category) { return category >= 0 && category <= kLastCategory; }

// The highest category whose start is not above `index`.
int32_t CategoryOfIndex(uint32_t index) {
    int32_t found = 0;
    for (int32_t k = 0; k <= kLastCategory; ++k)
        if (CategoryStart[k] <= index) found = k;
    return found;
}

// Asks the first device that owns the effects sound. When no device owns it, the caller's value
// stands.
bool SoundEnabled(bool otherwise) {
    for (GKSoundDevice* d = GKSoundFirstDevice(); d; d = d->Next())
        if (d->Owns(kEffectsSound)) return GKSoundEnable(kEffectsSound, kSoundAsk) != 0;
    return otherwise;
}

// Reads the whole file, then checks the signature; `after` receives the offset the field readers
// start from.
bool ReadSaveBytes(const std::string& path, std::vector<uint8_t>& bytes, size_t& after) {
    return platform::ReadWholeFile(path, bytes) && CheckSaveFile(bytes, SaveSignature(), &after);
}

// The table is usable when it never falls and stays within the levels.
bool CategoryTableFits(const uint16_t (&starts)[7], uint32_t levelCount) {
    for (int k = 0; k < 7; ++k)
        if (starts[k] > levelCount || (k > 0 && starts[k] < starts[k - 1])) return false;
    return true;
}

}  // namespace

// Cached on first use: the game text if it is present and not empty, otherwise the built-in
// signature.
const char* SaveSignature() {
    if (state.signature.empty()) {
        const char* text = GameText::Get(5, 3);
        state.signature = text && *text ? text : kBuiltInSignature;
    }
    return state.signature.c_str();
}

bool CheckSaveFile(const char* path) {
    std::vector<uint8_t> bytes;
    size_t after = 0;
    return path && ReadSaveBytes(path, bytes, after);
}

// The two-player counter starts at that category's first index, so CountLevels must run first, as
// Reset does. The options and the sound and music settings take effect at once.
void PlayerRecord::SetDefaults() {
    musicDevice_ = 2;
    soundVolume_ = 75;
    musicVolume_ = 75;
    soundOn_ = 1;
    goalFlag_ = 0;
    level_ = 0;
    category_ = 0;
    CurrentLevelIndex = 0;
    state.levelInCategory = 0;
    progressBits_ = 0;
    twoPlayerCounter_ = CategoryStart[kTwoPlayerCategory];
    options_ = 71;
    SetGameOptions(options_);
    ApplySettings();
}

void PlayerRecord::ChangeOptions(uint16_t options) {
    options_ = options;
    SetGameOptions(options_);
}

void PlayerRecord::ApplySettings() {
    GKSoundEnable(kEffectsSound, soundOn_ ? 1 : 0);
    GKSoundSetVolume(kEffectsSound, soundVolume_);
    MusicSettingsStep(musicVolume_, musicDevice_);
}

// Each category counts its files numbered from 1 upward until one is missing, so a gap ends the
// category. The total stops at kMaxLevels. With 3 files in category 0 and 2 in category 1, the
// starts are 0, 3, 5, 5, 5, 5, 5.
void PlayerRecord::CountLevels() {
    uint32_t total = 0;
    for (int32_t k = 0; k <= kLastCategory; ++k) {
        CategoryStart[k] = total;
        for (int32_t n = 1; total < kMaxLevels && GKFileExists(LevelFileName(k, n), false); ++n) ++total;
    }
    levelCount_ = total;
}

// copiedName_ is refreshed only when CurrentSaveName already pointed at the buffer: from the named
// save when its names read, otherwise from the default player name. The recount must come before
// SetDefaults. All statuses are cleared, and the fresh record is saved under the name.
void PlayerRecord::Reset(const char* fileName, const char* displayName) {
    SaveSignature();
    const char* name = fileName ? fileName : kSharedSaveName;
    bool sameBuffer = CurrentIsBuffer();
    state.saveName = name;
    if (sameBuffer) {
        std::vector<uint8_t> bytes;
        size_t after = 0;
        SaveFields fields;
        if (ReadSaveBytes(state.saveName, bytes, after) && ReadSaveNames(bytes, after, fields))
            copiedName_ = fields.copiedName;
        else
            copiedName_ = DefaultPlayerName ? DefaultPlayerName : "";
    }
    CurrentSaveName = state.saveName.c_str();
    CountLevels();
    SetDefaults();
    std::fill(std::begin(status_), std::end(status_), uint8_t{0});
    if (displayName) SetDisplayName(displayName);
    Save(state.saveName.c_str());
}

// Fields are clamped: the level count to kMaxLevels, the level into the count, and the sound
// volume to at least 5. A stored category table replaces the counted one only when it fits. Either
// way, the category position is computed again afterwards.
bool PlayerRecord::ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    size_t after = 0;
    SaveFields f;
    if (!ReadSaveBytes(path, bytes, after) || !ReadSaveFields(bytes, after, f)) return false;
    displayName_ = f.displayName;
    copiedName_ = f.copiedName;
    reserved_ = f.reserved;
    // A file of more levels than the record holds keeps the first ones.
    levelCount_ = std::min<uint32_t>(f.levelCount, kMaxLevels);
    level_ = levelCount_ ? std::min<uint32_t>(f.level, levelCount_ - 1) : 0;
    // Read as a signed byte, so a stored 200 becomes -56 and is raised to 5.
    soundVolume_ = std::max<int8_t>(static_cast<int8_t>(f.soundVolume), 5);
    musicVolume_ = static_cast<int8_t>(f.musicVolume);
    musicDevice_ = f.musicDevice;
    soundOn_ = f.soundOn;
    goalFlag_ = f.goalFlag;
    options_ = f.options;
    SetGameOptions(options_);
    progressBits_ = f.progressBits;
    twoPlayerCounter_ = f.twoPlayerCounter;
    CurrentLevelIndex = static_cast<int32_t>(level_);
    category_ = CategoryOfIndex(level_);
    if (CategoryTableFits(f.categoryStart, levelCount_))
        std::copy(f.categoryStart, f.categoryStart + 7, CategoryStart);
    std::fill(std::begin(status_), std::end(status_), uint8_t{0});
    std::copy_n(f.statuses.begin(), levelCount_, status_);
    state.levelInCategory = CurrentLevelIndex - static_cast<int32_t>(CategoryStart[CategoryOfIndex(level_)]);
    StorePlayerGoalFlag(Sim(), goalFlag_);
    ApplySettings();
    return true;
}

void PlayerRecord::Load(const char* fileName) {
    // A shared name is first reset to a fresh shared record, which is then read back.
    if (IsShared(fileName)) Reset(fileName, nullptr);
    const char* name = fileName ? fileName : CurrentSaveName;
    if (!name) {
        Reset(nullptr, nullptr);
        return;
    }
    // Copied first: name can point into state.saveName itself.
    std::string copy = name;
    state.saveName = copy;
    CurrentSaveName = state.saveName.c_str();
    loaded_ = true;
    const std::string path = SavePath(CurrentSaveName);
    if (ReadFile(path)) return;
    // A save that is there but cannot be read is kept aside, not written over: the player's
    // name and progress may still be got back from it.
    if (platform::FileExists(path)) {
        const std::string kept = path + kDamagedSaveSuffix;
        if (platform::RenameFile(path, kept))
            TellPlayer("The saved game \"" + path + "\" is damaged and cannot be read. It was kept as \"" +
                       kept + "\", and a new record was started.");
    }
    // Whether or not the file was set aside, a new record is written under the same name.
    Reset(state.saveName.c_str(), nullptr);
}

void TellCannotSave(const std::string& folder, const std::string& reason) {
    // The message is shown at most once per run.
    if (state.cannotSaveTold) return;
    state.cannotSaveTold = true;
    TellPlayer("Your progress cannot be saved: the folder \"" + folder + "\" cannot be written (" + reason +
               "). The game goes on, but what you do now will not be kept.");
}

// fileName only chooses where this write goes. When the current save is not the shared one,
// CurrentSaveName is pointed back at it afterwards: with "A.sav" current, Save of the shared name
// writes the shared file and "A.sav" stays current. A null name and no current name write nothing.
void PlayerRecord::Save(const char* fileName) {
    std::string previous;
    bool keepPrevious = CurrentSaveName && !IsShared(CurrentSaveName);
    if (keepPrevious) previous = CurrentSaveName;
    if (fileName) {
        std::string chosen = fileName;
        state.saveName = chosen;
        CurrentSaveName = state.saveName.c_str();
    }
    std::string name = CurrentSaveName ? CurrentSaveName : "";
    if (keepPrevious) {
        state.saveName = previous;
        CurrentSaveName = state.saveName.c_str();
    }
    if (name.empty()) return;
    // In the two-player category the stored level is kept.
    if (category_ != kTwoPlayerCategory) level_ = static_cast<uint32_t>(std::max(CurrentLevelIndex, 0));
    state.levelInCategory = CurrentLevelIndex - static_cast<int32_t>(CategoryStart[CategoryOfIndex(level_)]);
    // The sound and music state is read back from the devices before writing.
    soundOn_ = SoundEnabled(soundOn_ != 0);
    musicDevice_ = MusicDeviceStep(musicDevice_);

    SaveFields f;
    f.displayName = displayName_;
    f.copiedName = copiedName_;
    f.reserved = reserved_;
    f.levelCount = static_cast<uint16_t>(levelCount_);
    f.level = static_cast<uint16_t>(level_);
    f.soundVolume = static_cast<uint8_t>(soundVolume_);
    f.musicVolume = static_cast<uint8_t>(musicVolume_);
    f.musicDevice = static_cast<uint8_t>(musicDevice_);
    f.soundOn = soundOn_ != 0;
    f.goalFlag = goalFlag_ != 0;
    f.options = options_;
    f.progressBits = progressBits_;
    f.twoPlayerCounter = static_cast<uint16_t>(twoPlayerCounter_);
    for (int k = 0; k < 7; ++k) f.categoryStart[k] = static_cast<uint16_t>(CategoryStart[k]);
    f.statuses.assign(status_, status_ + levelCount_);
    // Written beside the save and renamed over it: a crash or a full disk keeps the old file.
    std::vector<uint8_t> bytes = WriteSaveFile(SaveSignature(), f, IsShared(name.c_str()));
    // The folder first: on the first start it is not there yet.
    if ((!SaveFolder.empty() && !platform::MakeDirectories(SaveFolder)) ||
        !platform::WriteFileAtomic(SavePath(name.c_str()), bytes.data(), bytes.size()))
        TellCannotSave(SaveFolder.empty() ? platform::CurrentDirectory() : SaveFolder,
                       platform::FileErrorText());
}

// Truncated to kSaveNameLength characters.
void PlayerRecord::SetDisplayName(const char* name) {
    displayName_ = name ? name : "";
    if (displayName_.size() > kSaveNameLength) displayName_.resize(kSaveNameLength);
}

int32_t PlayerRecord::GetLevel() const { return state.levelInCategory; }

// -1 for any index outside the record's levels.
int32_t PlayerRecord::GetStatus(int32_t index) const {
    if (index < 0 || static_cast<uint32_t>(index) >= levelCount_) return -1;
    return status_[index];
}

void PlayerRecord::SetStatus(int32_t index, uint8_t status) {
    if (index >= 0 && static_cast<uint32_t>(index) < levelCount_) status_[index] = status;
}

// The category is derived from the index, and the position is measured from that category's start.
void PlayerRecord::MakeCurrent(int32_t index) {
    CurrentLevelIndex = index;
    category_ = CategoryOfIndex(static_cast<uint32_t>(index));
    state.levelInCategory = index - static_cast<int32_t>(CategoryStart[category_]);
}

// -1 means the player's category, or the previous one while in the homemade category. The search
// takes an unplayed level (status 0) from the current level to the category's end, then from its
// start. The two-player category then cycles through its counter. After that comes any unplayed
// level before the two-player category, then the first later level with a status below 4, else
// level 0. For example, in category 0 spanning 0-19, with the current level 5 and zeros at 3 and
// 8, the answer is 8.
const char* PlayerRecord::NextLevel(int32_t category) {
    if (category == -1) category = category_ == kHomemadeCategory ? previousCategory_ : category_;
    if (!ValidCategory(category)) category = 0;
    const int32_t s = static_cast<int32_t>(CategoryStart[category]);
    const int32_t e = static_cast<int32_t>(CategoryEnd(category));
    int32_t answer = -1;
    int32_t start = CurrentLevelIndex >= s && CurrentLevelIndex < e ? CurrentLevelIndex : s;
    for (int32_t i = start; i < e && answer < 0; ++i)
        if (status_[i] == 0) answer = i;
    for (int32_t i = s; i < e && answer < 0; ++i)
        if (status_[i] == 0) answer = i;
    // With a size of 6, a start of 30 and a counter of 14, the answer is 30 + 14 % 6 = 32, and the
    // counter becomes the index 32.
    if (answer < 0 && category == kTwoPlayerCategory && CategorySize(kTwoPlayerCategory) > 0) {
        answer = s + static_cast<int32_t>(twoPlayerCounter_ %
                                          static_cast<uint32_t>(CategorySize(kTwoPlayerCategory)));
        twoPlayerCounter_ = static_cast<uint32_t>(answer);
    }
    const int32_t twoPlayerStart = static_cast<int32_t>(CategoryStart[kTwoPlayerCategory]);
    for (int32_t i = 0; i < twoPlayerStart && answer < 0; ++i)
        if (status_[i] == 0) answer = i;
    for (int32_t i = CurrentLevelIndex + 1; i < twoPlayerStart && answer < 0; ++i)
        if (status_[i] < 4) answer = i;
    if (answer < 0) answer = 0;
    MakeCurrent(answer);
    Save(nullptr);
    // The returned name lives in the shared buffer.
    return LevelFileName(category_, state.levelInCategory + 1);
}

// Returns 0 when the level was already solved or its category still has an unplayed level. It
// returns 2 at the first level that is neither solved, 32, 0 nor 8, after resetting every 4 from
// there on to 0. Otherwise it returns 1 while any level is unsolved, where two-player levels count
// only in two-player mode, and 4 when all are solved. The two-player counter grows even on
// repeats.
int32_t PlayerRecord::MarkSolved() {
    if (category_ == kTwoPlayerCategory) ++twoPlayerCounter_;
    if (GetStatus(CurrentLevelIndex) == 1) return 0;
    SetStatus(CurrentLevelIndex, 1);
    Save(nullptr);
    SolvedStateStep();
    const int32_t category = CategoryOfIndex(static_cast<uint32_t>(std::max(CurrentLevelIndex, 0)));
    const int32_t e = static_cast<int32_t>(CategoryEnd(category));
    for (int32_t i = static_cast<int32_t>(CategoryStart[category]); i < e; ++i) {
        if (status_[i] == 1 || status_[i] == 32) continue;
        if (status_[i] == 0) return 0;
        if (status_[i] == 8) break;
        for (int32_t j = i; j < e; ++j)
            if (status_[j] == 4) status_[j] = 0;
        Save(nullptr);
        return 2;
    }
    for (uint32_t i = 0; i < levelCount_; ++i) {
        bool twoPlayer = CategoryOfIndex(i) == kTwoPlayerCategory;
        if (status_[i] != 1 && (!twoPlayer || GameMode() == kModeTwoPlayer)) return 1;
    }
    return 4;
}

// previousCategory_ remembers the last category that was not homemade. NextLevel's fallbacks can
// land outside the category; in that case the category's first level is forced and saved.
void PlayerRecord::SetCategory(int32_t category) {
    if (!ValidCategory(category)) return;
    if (category_ != kHomemadeCategory) previousCategory_ = category_;
    category_ = category;
    NextLevel(category);
    if (category_ != category) {
        MakeCurrent(static_cast<int32_t>(CategoryStart[category]));
        category_ = category;
        state.levelInCategory = 0;
        Save(nullptr);
    }
}

// The category is the first one whose end lies past the index, or the last category if none does.
void PlayerRecord::SelectLevel(int32_t index) {
    if (index < 0 || static_cast<uint32_t>(index) >= levelCount_) return;
    int32_t category = kLastCategory;
    for (int32_t k = 0; k < kLastCategory; ++k)
        if (CategoryEnd(k) > static_cast<uint32_t>(index)) {
            category = k;
            break;
        }
    CurrentLevelIndex = index;
    category_ = category;
    state.levelInCategory = index - static_cast<int32_t>(CategoryStart[category]);
    Save(nullptr);
}

// n counts from 0, while the file number is n + 1. An index outside the built-in levels sets
// CurrentLevelIndex to -1 and leaves the category and position alone. The result is always true.
bool PlayerRecord::LoadLevelOfCategory(int32_t n) {
    // The level becomes the current one, its place in the category too.
    const int32_t index = LevelIndex(category_, n);
    if (index >= 0)
        MakeCurrent(index);
    else
        CurrentLevelIndex = index;
    OpenLevelStep(LevelFileName(category_, n + 1), GameMode());
    return true;
}

// n 0 gives the category's bare pattern name. Built-in files are numbered from 00 (n - 1),
// homemade ones from n: category 2 with n 3 gives "Fngl0202.lev", and category 6 with n 3 gives
// "Home0003.kog". Any other category gives null.
const char* LevelFileName(int32_t category, int32_t n) {
    char text[32];
    if (category >= 0 && category < kHomemadeCategory) {
        if (n == 0)
            std::snprintf(text, sizeof text, "Fngl%02d", category);
        else
            std::snprintf(text, sizeof text, "Fngl%02d%02d.lev", category, n - 1);
    } else if (category == kHomemadeCategory) {
        if (n == 0)
            std::snprintf(text, sizeof text, "*.kog");
        else
            std::snprintf(text, sizeof text, "Home%04d.kog", n);
    } else {
        return nullptr;
    }
    state.levelFileName = text;
    return state.levelFileName.c_str();
}

// Only built-in categories, with n counting from 0. An index at or past the level count gives -1.
int32_t LevelIndex(int32_t category, int32_t n) {
    if (category < 0 || category >= kHomemadeCategory || n < 0) return -1;
    int64_t index = static_cast<int64_t>(CategoryStart[category]) + n;
    return index < Player.GetLevelCount() ? static_cast<int32_t>(index) : -1;
}

int32_t CategorySize(int32_t category) {
    if (!ValidCategory(category)) return 0;
    return static_cast<int32_t>(CategoryEnd(category) - CategoryStart[category]);
}

// A negative category counts as done. A valid one is done when every level is 1 or 32, so an empty
// category is done.
bool IsCategoryDone(int32_t category) {
    if (category < 0) return true;
    if (!ValidCategory(category)) return false;
    for (uint32_t i = CategoryStart[category]; i < CategoryEnd(category); ++i) {
        int32_t status = Player.GetStatus(static_cast<int32_t>(i));
        if (status != 1 && status != 32) return false;
    }
    return true;
}

// Categories 0-4 must be done and progress bit 0x20 must be clear.
bool AllCategoriesDone() {
    for (int32_t k = 0; k <= 4; ++k)
        if (!IsCategoryDone(k)) return false;
    return (Player.GetProgressBits() & 0x20) == 0;
}

const char* CategoryName(int32_t category) {
    return ValidCategory(category) ? CategoryNames[category] : nullptr;
}

// The shared save answers with the default player name. Other saves are read for their display
// name, which lands in a buffer that the next call overwrites.
const char* ReadSaveName(const char* fileName) {
    if (!fileName) return nullptr;
    if (IsShared(fileName)) return DefaultPlayerName;
    std::vector<uint8_t> bytes;
    size_t after = 0;
    SaveFields fields;
    if (!ReadSaveBytes(SavePath(fileName), bytes, after) || !ReadSaveNames(bytes, after, fields))
        return nullptr;
    state.readName = fields.displayName;
    return state.readName.c_str();
}

// Tries numbers 01 to 100 and takes the first one with no file; null when every one exists.
const char* NewSaveFileName() {
    char name[32];
    for (int n = 1; n <= kMaxNumberedSaves; ++n) {
        std::snprintf(name, sizeof name, "Fanglerators%02d.sav", n);
        if (!platform::FileExists(SavePath(name))) {
            state.newSaveName = name;
            return state.newSaveName.c_str();
        }
    }
    return nullptr;
}

// The display name becomes the copied name before the shared save is written. Save keeps the
// current save current.
void CopyToSharedSave() {
    if (IsShared(CurrentSaveName)) return;
    Player.copiedName_ = Player.displayName_;
    Player.Save(kSharedSaveName);
}

// Restores the record, the category table, the options and the save state to their defaults, and
// points CurrentSaveName at the shared name.
void ResetPlayerRecordForTest() {
    Player = PlayerRecord();
    std::fill(std::begin(CategoryStart), std::end(CategoryStart), 0u);
    CurrentLevelIndex = 0;
    SetGameOptions(0);
    state = SaveState();
    CurrentSaveName = kSharedSaveName;
}
