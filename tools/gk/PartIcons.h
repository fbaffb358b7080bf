#pragma once
#include <string>

namespace gk {

// Writes the parts bin's icon table: entry n is type n's icon, at most kIconSide square: the
// picture icons/NNN.svg of the art folder when there is one, else the type's first animation frame
// scaled down to fit. 0, or 1 naming every type that has neither.
int BuildPartIcons(const std::string& parts, const std::string& art, const std::string& out);

constexpr int kIconSide = 48;

}  // namespace gk
