#pragma once
#include <cstdint>
#include <string>

// The game text: the table "Fanglerators.gkt" of "System.gkv", at base id 1000000, divided into
// sections by entries beginning with '#'. Item i of section s is the i-th entry after the
// section's marker, without its first three characters (each entry carries a 3-character
// prefix). Loaded on first use.
class GameText {
public:
    static constexpr uint32_t kBaseId = 1000000;

    // Loads once: the table, then the player and folder settings below.
    static void Load();
    // The text, or null when the table has no such entry. An entry shorter than its prefix
    // gives an empty text.
    static const char* Get(int section, int item);
    static const char* GetCommon(int item) { return Get(0, item); }
    static const char* Lookup(int section, int item);
    static bool Loaded();

    static void ResetForTest();
};

// Set by GameText::Load from section 6 (null where the table has no entry).
extern const char* DefaultPlayerName;  // "Guest" until loaded
extern std::string HomemadeFolder;     // folder of home-made puzzles (item 2)
extern std::string SaveFolder;         // folder of numbered saves (item 1), ending in a separator
extern const char* CategoryNames[7];   // names of the level categories (items 3 to 9)
