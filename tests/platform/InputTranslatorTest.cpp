/*
 * Checks InputTranslator, which turns platform input events into Windows-style messages with
 * packed wParam and lParam, keeping the state of held buttons and keys from one call to the next.
 * The helpers build events, and Feed passes a sequence through one translator so earlier events
 * shape the messages of later ones.
 */
#include <gtest/gtest.h>

#include "platform/InputTranslator.h"

using namespace platform;

namespace {

InputEvent Mouse(InputEventKind kind, int x, int y, MouseButton b = MouseButton::Left, int clicks = 1) {
    InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.button = b;
    e.clicks = clicks;
    return e;
}

InputEvent Key(InputEventKind kind, int vk, bool repeat = false, bool right = false) {
    InputEvent e;
    e.kind = kind;
    e.virtualKey = vk;
    e.repeat = repeat;
    e.rightSide = right;
    return e;
}

InputEvent Text(const char* utf8) {
    InputEvent e;
    e.kind = InputEventKind::Text;
    e.text = utf8;
    return e;
}

// Messages of every event are appended to one vector, in order.
std::vector<InputMessage> Feed(InputTranslator& t, const std::vector<InputEvent>& events) {
    std::vector<InputMessage> out;
    for (const InputEvent& e : events) t.Translate(e, out);
    return out;
}

constexpr InputEventKind kDown = InputEventKind::KeyDown;
constexpr InputEventKind kUp = InputEventKind::KeyUp;

}  // namespace

TEST(InputTranslator, MouseButtonsAndDoubleClicks) {
    InputTranslator t;
    auto out = Feed(t, {Mouse(InputEventKind::MouseMove, 10, -5), Mouse(InputEventKind::MouseDown, 10, 20),
                        Mouse(InputEventKind::MouseUp, 10, 20),
                        Mouse(InputEventKind::MouseDown, 10, 20, MouseButton::Left, 2),
                        Mouse(InputEventKind::MouseDown, 1, 2, MouseButton::Right, 3),
                        Mouse(InputEventKind::MouseDown, 1, 2, MouseButton::Middle, 4)});
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[0].message, WM_MOUSEMOVE);
    // The low and high words of lParam hold x and y as signed values, so -5 survives the packing.
    EXPECT_EQ(SignedLowWord(out[0].lParam), 10);
    EXPECT_EQ(SignedHighWord(out[0].lParam), -5);
    EXPECT_EQ(out[1].message, WM_LBUTTONDOWN);
    // wParam lists the buttons held, including the one just pressed, and after the release it is
    // 0.
    EXPECT_EQ(out[1].wParam, MK_LBUTTON);
    EXPECT_EQ(out[2].message, WM_LBUTTONUP);
    EXPECT_EQ(out[2].wParam, 0u);
    EXPECT_EQ(out[3].message, WM_LBUTTONDBLCLK);
    EXPECT_EQ(out[4].message, WM_RBUTTONDOWN);  // a third click starts a new pair
    // A click count of 4 is even, so it makes a double click again. wParam still shows all three
    // buttons because none was released.
    EXPECT_EQ(out[5].message, WM_MBUTTONDBLCLK);
    EXPECT_EQ(out[5].wParam, MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);
}

TEST(InputTranslator, WheelNotchesAreWheelDeltas) {
    InputTranslator t;
    InputEvent wheel;
    wheel.kind = InputEventKind::Wheel;
    wheel.wheel = -3;
    auto out = Feed(t, {Mouse(InputEventKind::MouseMove, 7, 8), wheel});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].message, WM_MOUSEWHEEL);
    // Each notch is 120, so -3 notches give -360 in the high word. lParam carries the point of the
    // last move because the wheel event gives none.
    EXPECT_EQ(SignedHighWord(out[1].wParam), -360);
    EXPECT_EQ(out[1].lParam, PackPoint(7, 8));
}

TEST(InputTranslator, KeysCharactersAndTheirBits) {
    struct Case {
        const char* name;
        std::vector<InputEvent> events;
        std::vector<InputMessage> expected;  // of the last event only
    };
    // A repeat count of 1 sits in the low bits of lParam, and the flags are ORed in above it.
    const intptr_t once = 1;
    // Enter, Escape, Backspace and Tab give their control character, as do Ctrl with a letter or
    // with Enter. Alt makes system messages with kKeyAltDown set, but not together with Ctrl, and
    // F10 is a system key on its own. Text is encoded to code page 1252, so é gives 0xE9 and the
    // euro sign 0x80. Text with Ctrl gives nothing, and text after a repeat keeps kKeyWasDown.
    const Case cases[] = {
        {"plain key", {Key(kDown, 'A')}, {{WM_KEYDOWN, 'A', once}}},
        {"auto-repeat", {Key(kDown, 'A'), Key(kDown, 'A', true)}, {{WM_KEYDOWN, 'A', once | kKeyWasDown}}},
        {"release", {Key(kDown, 'A'), Key(kUp, 'A')}, {{WM_KEYUP, 'A', once | kKeyWasDown | kKeyReleased}}},
        {"enter gives 13", {Key(kDown, VK_RETURN)}, {{WM_KEYDOWN, VK_RETURN, once}, {WM_CHAR, 13, once}}},
        {"escape gives 27", {Key(kDown, VK_ESCAPE)}, {{WM_KEYDOWN, VK_ESCAPE, once}, {WM_CHAR, 27, once}}},
        {"backspace gives 8", {Key(kDown, VK_BACK)}, {{WM_KEYDOWN, VK_BACK, once}, {WM_CHAR, 8, once}}},
        {"tab gives 9", {Key(kDown, VK_TAB)}, {{WM_KEYDOWN, VK_TAB, once}, {WM_CHAR, 9, once}}},
        {"ctrl+c gives 3",
         {Key(kDown, VK_LCONTROL), Key(kDown, 'C')},
         {{WM_KEYDOWN, 'C', once}, {WM_CHAR, 3, once}}},
        {"ctrl+enter gives 10",
         {Key(kDown, VK_CONTROL), Key(kDown, VK_RETURN)},
         {{WM_KEYDOWN, VK_RETURN, once}, {WM_CHAR, 10, once}}},
        {"alt+enter is a system key",
         {Key(kDown, VK_MENU), Key(kDown, VK_RETURN)},
         {{WM_SYSKEYDOWN, VK_RETURN, once | kKeyAltDown}, {WM_SYSCHAR, 13, once | kKeyAltDown}}},
        {"alt release",
         {Key(kDown, VK_MENU), Key(kDown, 'X'), Key(kUp, 'X')},
         {{WM_SYSKEYUP, 'X', once | kKeyAltDown | kKeyWasDown | kKeyReleased}}},
        {"ctrl+alt is not a system key",
         {Key(kDown, VK_CONTROL), Key(kDown, VK_MENU, false, true), Key(kDown, 'Q')},
         {{WM_KEYDOWN, 'Q', once | kKeyAltDown}}},
        {"f10 is a system key", {Key(kDown, VK_F10)}, {{WM_SYSKEYDOWN, VK_F10, once}}},
        {"text in 1252",
         {Text("a\xC3\xA9\xE2\x82\xAC")},
         {{WM_CHAR, 'a', once}, {WM_CHAR, 0xE9, once}, {WM_CHAR, 0x80, once}}},
        {"text after a repeat",
         {Key(kDown, 'A'), Key(kDown, 'A', true), Text("a")},
         {{WM_CHAR, 'a', once | kKeyWasDown}}},
        {"text with ctrl is dropped", {Key(kDown, VK_CONTROL), Text("a")}, {}},
        {"text with alt", {Key(kDown, VK_MENU), Text("x")}, {{WM_SYSCHAR, 'x', once | kKeyAltDown}}},
    };
    for (const Case& c : cases) {
        InputTranslator t;
        std::vector<InputMessage> out;
        for (size_t i = 0; i < c.events.size(); ++i) {
            // Cleared before each event so that only the last event's messages are compared.
            out.clear();
            t.Translate(c.events[i], out);
        }
        ASSERT_EQ(out.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].message, c.expected[i].message) << c.name << " #" << i;
            EXPECT_EQ(out[i].wParam, c.expected[i].wParam) << c.name << " #" << i;
            EXPECT_EQ(out[i].lParam, c.expected[i].lParam) << c.name << " #" << i;
        }
    }
}

TEST(InputTranslator, ModifierSidesMeetInTheGenericKey) {
    InputTranslator t;
    // The right Alt arrives as the generic key with the right-side flag and is recorded as
    // VK_RMENU.
    Feed(t, {Key(kDown, VK_LMENU), Key(kDown, VK_MENU, false, true)});
    EXPECT_TRUE(t.KeyDown(VK_MENU));
    EXPECT_TRUE(t.KeyDown(VK_RMENU));
    Feed(t, {Key(kUp, VK_MENU, false, true)});
    EXPECT_TRUE(t.KeyDown(VK_MENU));  // the left Alt is still down
    EXPECT_FALSE(t.KeyDown(VK_RMENU));
    Feed(t, {Key(kUp, VK_LMENU), Key(kDown, VK_RSHIFT)});
    // The generic Alt is up only once both sides are up.
    EXPECT_FALSE(t.KeyDown(VK_MENU));
    EXPECT_TRUE(t.KeyDown(VK_SHIFT));
    // Right Shift counts for the generic Shift, which MouseKeys reports as MK_SHIFT.
    EXPECT_EQ(t.MouseKeys(), MK_SHIFT);
}
