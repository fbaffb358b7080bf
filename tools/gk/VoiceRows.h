#pragma once
#include <string>
#include <vector>

#include "tools/gk/JsonSource.h"

// The professor's rows: the texts he shows and says, read from the row files of data/professor/
// (and the goal and hint texts of the shipped puzzles), written into the text tables the
// dialogs read, and voiced into the line files the speech queue plays.
namespace gk {

// One voiced line: the file the speech queue plays for it, and its text (Windows-1252).
struct VoiceLine {
    std::string file;
    std::string text;
    std::string source;  // "FILE:LINE", for complaints
};

// Reads a row file and appends its voiced lines; false after printing what is wrong.
[[nodiscard]] bool ReadRowLines(const JsonSource& source, std::vector<VoiceLine>& lines);
// The goal and hint lines of a puzzle source named "FnglCCLL.json" (category CC, level LL).
[[nodiscard]] bool ReadLevelLines(const JsonSource& source, std::vector<VoiceLine>& lines);
// The name of the table a row file writes (empty: none); false after a message for a name that
// is not a plain file name ending in ".gkt" (letters, digits, '_' and '.').
bool RowTableName(const JsonSource& source, std::string& name);
// Writes the text table of a row file into `bytes`; false after printing what is wrong (also
// for a file with no table).
bool BuildRowTable(const JsonSource& source, std::string& bytes);

}  // namespace gk
