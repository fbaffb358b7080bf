#pragma once
#include <cstdint>
#include <string>

// One player's progress through the built-in puzzles and the player's preferences. There is one
// record in memory (`Player`); each player has a save file of it in SaveFolder: the shared save
// "Fanglerators.sav" for the guest and numbered saves for named players. Every change of level or
// status saves the file at once.
class PlayerRecord {
public:
    static constexpr int kMaxLevels = 375;

    // A fresh record saved under `fileName` (null: the shared save), named `displayName` when given.
    void Reset(const char* fileName, const char* displayName);
    // Loads a save file (null: the current save); a missing or rejected one is reset and written.
    void Load(const char* fileName);
    // Writes the record to `fileName` (null: the current save). Writing another file keeps the
    // current save, except when the current save was the shared one.
    void Save(const char* fileName);

    // The level file of the next level to play in `category` (-1: the current one); it becomes
    // the current level.
    const char* NextLevel(int32_t category);
    // Marks the current level solved: 0 more to play, 2 the category finished (its levels of
    // status 4 are offered again), 4 everything solved, else 1.
    int32_t MarkSolved();
    void SetCategory(int32_t category);
    void SelectLevel(int32_t index);
    // Opens the category's level n as the current one; always true (the opening reports its own
    // faults).
    bool LoadLevelOfCategory(int32_t n);

    int32_t GetCategory() const { return category_; }
    int32_t GetLevel() const;  // the current level within its category
    int32_t GetStatus(int32_t index) const;
    bool IsSolved(int32_t index) const { return GetStatus(index) == 1; }
    void SetStatus(int32_t index, uint8_t status);
    const char* GetDisplayName() const { return displayName_.c_str(); }
    const char* GetCopiedName() const { return copiedName_.c_str(); }
    void SetDisplayName(const char* name);
    uint32_t GetLevelCount() const { return levelCount_; }
    uint32_t GetProgressBits() const { return progressBits_; }
    uint32_t GetTwoPlayerCounter() const { return twoPlayerCounter_; }
    int32_t GetSoundVolume() const { return soundVolume_; }
    int32_t GetMusicVolume() const { return musicVolume_; }
    uint32_t GetMusicDevice() const { return musicDevice_; }
    uint16_t GetOptions() const { return options_; }
    void SetOptions(uint16_t options) { options_ = options; }
    // The option word, which the game's options follow at once.
    void ChangeOptions(uint16_t options);
    bool IsSoundOn() const { return soundOn_ != 0; }
    void SetSoundOn(bool on) { soundOn_ = on ? 1 : 0; }
    void SetSoundVolume(int32_t volume) { soundVolume_ = int8_t(volume); }
    void SetMusicVolume(int32_t volume) { musicVolume_ = int8_t(volume); }
    void SetMusicDevice(uint32_t device) { musicDevice_ = device; }
    void SetProgressBits(uint32_t bits) { progressBits_ = bits; }
    bool Loaded() const { return loaded_; }
    // The signed-in byte: a player has signed in this run.
    bool IsSignedIn() const { return signedIn_ != 0; }
    void SetSignedIn(bool on) { signedIn_ = on ? 1 : 0; }

private:
    friend void ResetPlayerRecordForTest();
    friend void CopyToSharedSave();

    void SetDefaults();
    void ApplySettings();
    void MakeCurrent(int32_t index);
    void CountLevels();
    [[nodiscard]] bool ReadFile(const std::string& path);

    std::string copiedName_;
    std::string displayName_;
    uint8_t signedIn_ = 0;
    int32_t previousCategory_ = 0;
    int32_t category_ = 0;
    uint32_t levelCount_ = 0;
    uint32_t level_ = 0;
    uint8_t status_[kMaxLevels] = {};
    uint8_t goalFlag_ = 0;
    uint32_t twoPlayerCounter_ = 0;
    int8_t soundVolume_ = 0;
    int8_t musicVolume_ = 0;
    uint8_t soundOn_ = 0;
    uint32_t musicDevice_ = 0;
    uint16_t options_ = 0;
    uint32_t progressBits_ = 0;
    uint32_t reserved_ = 0;
    bool loaded_ = false;  // a save file was loaded: exit may then remember it
};

extern PlayerRecord Player;

// Level index at which each category 0..6 begins; category 6 ends at the level count.
extern uint32_t CategoryStart[7];
// The current level as an index over all categories.
extern int32_t CurrentLevelIndex;
// Option bits of the current player, which the simulation's context holds; the player record is
// their one writer in the game.
uint32_t GameOptions();

inline constexpr const char* kSharedSaveName = "Fanglerators.sav";
// The save file of the current player (the shared save until a player is chosen).
extern const char* CurrentSaveName;

// True when `file` (a save file) starts with the save signature and passes its check.
bool CheckSaveFile(const char* path);
// The level file name: "Fngl%02d%02d.lev" for categories 0..5 ("Fngl%02d" for n 0), "Home%04d.kog"
// for 6 ("*.kog" for n 0); null outside 0..6. The text lives until the next call.
const char* LevelFileName(int32_t category, int32_t n);
// Index of level n of a category 0..5, or -1.
int32_t LevelIndex(int32_t category, int32_t n);
int32_t CategorySize(int32_t category);
bool IsCategoryDone(int32_t category);
bool AllCategoriesDone();
const char* CategoryName(int32_t category);
// The display name stored in a save file (the default player name for the shared save), or null.
const char* ReadSaveName(const char* fileName);
// The first "Fanglerators%02d.sav" (1 to 100) not in SaveFolder, or null when all exist.
const char* NewSaveFileName();
// A numbered save is copied into the shared one (at exit and at sign-in).
void CopyToSharedSave();
// The signature every save begins with: game text (5, 3), taken on first use.
const char* SaveSignature();

void ResetPlayerRecordForTest();

// What a damaged save is renamed to, beside where it was.
inline constexpr const char* kDamagedSaveSuffix = ".damaged";
// Tells the player, once a run, that progress cannot be saved in `folder`, and why.
void TellCannotSave(const std::string& folder, const std::string& reason);
