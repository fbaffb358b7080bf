#pragma once
#include <string>
#include <string_view>

// The headless back-end's clipboard text. Only platform/headless/ sees this.
namespace platform {
bool HeadlessGetClipboardText(std::string& text);
bool HeadlessSetClipboardText(std::string_view text);
void HeadlessClearClipboardText();
}  // namespace platform
