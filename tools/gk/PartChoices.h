#pragma once
#include <string>
#include <vector>

namespace gk {

// Writes the programmable parts' table "ProgrammableParts.gkt": a remark line, then one line per
// choice of each type's "choices" in the folder's "t/Part.json", in type order, each "%4d%4d%d":
// the type, the value (the sequence whose length the choice's range has; for type 81 the frame
// within the dialog's own sequence) and the frame (the sequence whose first frame starts the
// range; for type 81 a frame number). 0, or 1 after complaints naming the source.
int BuildPartChoices(const std::string& partsDir, const std::string& outPath);

// Checks the table on the search path against the loaded part animations: every line a choice,
// at most 16 per type, and the sequences it names in the type's animation (type 81: its frame
// numbers within the animation). One line per fault; none without a table.
std::vector<std::string> CheckPartChoices();

}  // namespace gk
