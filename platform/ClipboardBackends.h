#pragma once
#include <string>
#include <string_view>

// The clipboard text of each back-end, in UTF-8 for SDL and as given for the test back-end.
namespace platform::clipboard_backend {
bool SdlGetText(std::string& utf8);
bool SdlSetText(const std::string& utf8);
bool TestGetText(std::string& text);
bool TestSetText(std::string_view text);
void TestClearPrivate();
}  // namespace platform::clipboard_backend
