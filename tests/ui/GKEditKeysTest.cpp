/*
 * Drives an edit field with scripted keystrokes and checks its text, caret, selection anchor,
 * notify bit, sounds and clipboard. Each table row builds a fresh field through the fixture and
 * seeds the clipboard. It then feeds its keys one per frame: the input state is set and the field,
 * as capture holder, is sent GKHM_OUTSIDE. Ch and K build the key records with the character a
 * keyboard would give for each key.
 */
#include <cctype>
#include <string>
#include <vector>

#include "core/GKInputState.h"
#include "platform/Clipboard.h"
#include "platform/Messages.h"
#include "tests/ui/EditFixture.h"

namespace {

// vk is the virtual key, ch the character it yields (0 when none) and mods the modifier bits.
struct Key {
    int32_t vk;
    uint8_t ch;
    uint32_t mods;
};

// A typed character with the key that makes it.
Key Ch(char c, uint32_t mods = 0) { return {std::toupper(static_cast<unsigned char>(c)), uint8_t(c), mods}; }
// A key; Ctrl with a letter brings its control character, as the keyboard does.
Key K(int32_t vk, uint32_t mods = 0) {
    uint8_t ch = 0;
    if (vk == platform::VK_BACK) ch = 8;
    if (vk == platform::VK_RETURN) ch = 13;
    // The control character is the letter's place in the alphabet: Ctrl+A gives 1 and Ctrl+X gives
    // 24.
    if ((mods & GKModCtrl) && vk >= 'A' && vk <= 'Z') ch = uint8_t(vk - 'A' + 1);
    return {vk, ch, mods};
}

constexpr uint32_t kCtrl = GKModCtrl, kShift = GKModShift;
// Thirty characters; the two paste rows expect them cut to 10 by the maximum length and to 14 by
// the field's width.
const std::string k30 = "abcdefghijklmnopqrstuvwxyzABCD";

// caret and selStart seed the field, and caret2 and sel2 are expected after the keys. sounds lists
// event numbers, which EventSounds records with 900 already taken off.
struct Case {
    const char* name;
    uint32_t style;
    int32_t width;
    const char* text;
    int32_t maxLength;
    int32_t caret, selStart;
    std::vector<Key> keys;
    std::string text2;  // expected text
    int32_t caret2, sel2;
    bool notify;  // the window heard the last keystroke
    std::vector<int32_t> sounds;
    std::string clipboard;  // after the keys ("old" before them)
};

}  // namespace

// Each row: a field holding the capture, one keystroke per frame through the mouse pass's
// message, then its text, caret, anchor, the last frame's notify bit, the sound events played
// and the clipboard.
TEST_F(EditTest, ScriptedKeystrokesEditTheField) {
    using namespace platform;
    // clang-format off
    const Case cases[] = {
        // name, style, width, text, max, caret, anchor, keys, -> text, caret, anchor, notify, sounds, clipboard
        {"digits only", GKES_DIGITS, 100, "", 20, 0, -1, {Ch('a'), Ch('5'), Ch('b')},
         "5", 1, -1, false, {0}, "old"},
        {"upper case", GKES_UPPER, 100, "", 20, 0, -1, {Ch('q')}, "Q", 1, -1, false, {0}, "old"},
        {"lower case", GKES_LOWER, 100, "", 20, 0, -1, {Ch('Q', kShift)}, "q", 1, -1, false, {0}, "old"},
        {"backspace at 0", 0, 100, "abc", 20, 0, 0, {K(VK_BACK)}, "abc", 0, -1, false, {3}, "old"},
        {"ctrl+left twice", 0, 100, "hello world", 20, 8, 8, {K(VK_LEFT, kCtrl), K(VK_LEFT, kCtrl)},
         "hello world", 0, 0, false, {1, 1}, "old"},
        {"shift+right x3", 0, 100, "abcdefgh", 20, 2, 2,
         {K(VK_RIGHT, kShift), K(VK_RIGHT, kShift), K(VK_RIGHT, kShift)},
         "abcdefgh", 5, 2, false, {1, 1, 1}, "old"},
        {"then right", 0, 100, "abcdefgh", 20, 2, 2,
         {K(VK_RIGHT, kShift), K(VK_RIGHT, kShift), K(VK_RIGHT, kShift), K(VK_RIGHT)},
         "abcdefgh", 6, 6, false, {1, 1, 1, 1}, "old"},
        {"ctrl+x without a selection", 0, 100, "abc", 20, 1, 1, {K('X', kCtrl)}, "abc", 1, 1, false, {}, "old"},
        {"ctrl+x with a selection", 0, 100, "abcdef", 20, 3, 1, {K('X', kCtrl)}, "adef", 1, -1, false, {3}, "bc"},
        {"masked copy", GKES_MASKED, 100, "secret", 20, 6, 0, {K('C', kCtrl)},
         "secret", 6, 0, false, {}, "******"},
        {"select all then copy", 0, 100, "secret", 20, 2, 2, {K('A', kCtrl), K('C', kCtrl)},
         "secret", 6, 0, false, {0}, "secret"},
        {"paste 30 into maximum 10", GKES_SIDESCROLL, 100, "", 10, 0, -1, {K('V', kCtrl)},
         k30.substr(0, 10), 10, -1, false, {0}, k30},
        {"paste 30 into a narrow field", 0, 100, "", 40, 0, -1, {K('V', kCtrl)},
         k30.substr(0, 14), 14, -1, false, {0}, k30},
        {"up in a single line", 0, 100, "abc", 20, 2, 2, {K(VK_UP)}, "abc", 1, 1, false, {1}, "old"},
        {"up in several lines keeps the column", GKES_MULTILINE, 100, "abcdef\nabcdef", 20, 10, 10, {K(VK_UP)},
         "abcdef\nabcdef", 3, 3, false, {1}, "old"},
        {"enter types a break with 0x8000", GKES_MULTILINE | GKES_ENTERBREAKS, 100, "ab", 20, 2, -1, {K(VK_RETURN)},
         "ab\n", 3, -1, true, {0}, "old"},
        {"enter confirms without 0x8000", 0, 100, "ab", 20, 2, -1, {K(VK_RETURN)}, "ab", 2, -1, true, {}, "old"},
        {"delete at the end after a break", GKES_MULTILINE, 100, "ab\n", 20, 3, 3, {K(VK_DELETE)},
         "ab", 2, -1, false, {3}, "old"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Multiline rows get a field 60 pixels high and the others 26, the fixture's default
        // height.
        GKIEditButton& f = Make(c.style, {100, 100, c.width, c.style & GKES_MULTILINE ? 60 : 26});
        f.SetText(c.text, c.maxLength);
        f.caret = c.caret;
        f.selStart = c.selStart;
        f.afterBreak = true;
        // The field holds the capture for this row's keys and gives it up at the end of the row.
        GKCapturedHotspot = &f;
        // Paste rows start with k30 on the clipboard and every other row with "old". A row that
        // still expects "old" therefore shows its keys wrote nothing to the clipboard.
        ASSERT_TRUE(platform::ClipboardSetText(c.clipboard == k30 ? k30 : "old"));
        sounds->played.clear();
        uint32_t result = 0;
        for (const Key& k : c.keys) {
            // Each keystroke is its own frame: the mouse pass runs first, then the field hears the
            // key through GKHM_OUTSIDE. Only the last key's result is kept for the notify check.
            Mouse(0, 0, 0);
            GKInputState.virtualKey = k.vk;
            GKInputState.character = k.ch;
            GKInputState.modifiers = k.mods;
            result = f.HandleMessage(GKHM_OUTSIDE);
        }
        // Cleared so the last key does not reach the next row's mouse pass or later tests.
        GKInputState.virtualKey = 0;
        GKInputState.character = 0;
        GKInputState.modifiers = 0;
        EXPECT_EQ(std::string(f.GetText()), c.text2);
        EXPECT_EQ(f.caret, c.caret2);
        EXPECT_EQ(f.selStart, c.sel2);
        // Only the Enter rows expect the notify bit. With GKES_MULTILINE | GKES_ENTERBREAKS, Enter
        // also inserts a line break; without those styles it leaves the text unchanged.
        EXPECT_EQ(bool(result & GKHR_NOTIFY), c.notify);
        EXPECT_EQ(sounds->played, c.sounds);
        std::string clip;
        platform::ClipboardGetText(clip);
        EXPECT_EQ(clip, c.clipboard);
        GKCapturedHotspot = nullptr;
    }
}
