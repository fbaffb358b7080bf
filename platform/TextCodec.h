#pragma once
#include <string>
#include <string_view>

// The program's texts are 8-bit Windows-1252; the system speaks UTF-8.
namespace platform {

// Characters that Windows-1252 cannot hold are dropped, and so are malformed UTF-8 sequences.
std::string Utf8ToCp1252(std::string_view utf8);
// The five codes that Windows-1252 leaves undefined map to the control characters of the
// same number, so that every text survives the round trip.
std::string Cp1252ToUtf8(std::string_view text);
// The Windows-1252 code of one Unicode character, or -1.
int Cp1252FromCodePoint(char32_t c);

}  // namespace platform
