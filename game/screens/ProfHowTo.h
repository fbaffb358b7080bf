#pragma once
#include <cstdint>
#include <string>

class GKText;
class ProgInterface;

// The professor's how-to tour of the tutorial screen: eleven lessons (bits 1 to 1024), each with
// texts for not yet shown, shown but not done, and done, from "PROFESSOR.GKT" at 10000. The dialog
// "ProfHowTo.gki" shows the lesson due, speaks it and offers to go on, to skip to the step's tool
// or to leave the tutorial.
struct ProfHowToState {
    uint32_t shown = 0;
    uint32_t done = 0;
    uint32_t completed = 0;
    GKText* text = nullptr;
    uint32_t started = 0;
    int32_t voice = 0;
    uint32_t skipFlags = 0;  // 12 hides the skip button
    std::string lesson;
    uint32_t textId = 0;  // the string the lesson text was taken from
};
ProfHowToState& ProfHowTo();

inline constexpr uint32_t kProfHowToTextBase = 10000;
inline constexpr uint32_t kProfHowToHideSkip = 12;

void ProfHowToLoad();
void ProfHowToReset();
uint32_t ProfHowToNextLesson();
void ProfHowToShow();
void ProfHowToPrepare();
void ProfHowToInit(ProgInterface* interface, const char* name);
uint32_t ProfHowToProcessLogic(uint32_t id, uint32_t flags);

// The tutorial screen's calls: its entry from another mode resets and loads the tour; the
// professor speaks at lessons 1 and 4; the how-to dialog at a lesson (0: whichever is due).
void ProfHowToEnter();
void ProfHowToSpeak();
void ProfHowToAtLesson(uint32_t lesson);
