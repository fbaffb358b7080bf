#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>

// Fills a text's format that comes from data: each "%s" takes the next of `args` (a null one as
// empty) while any remain; every other '%', and a "%s" past the last argument, stands as it is, so
// a format from data can never read what the caller did not pass. The result keeps at most
// `limit` - 1 characters, the room of the buffer it stands for. A null format gives "".
std::string FormatText(const char* format, std::initializer_list<const char*> args, size_t limit);
