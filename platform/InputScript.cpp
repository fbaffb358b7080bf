/*
 * Parses the line-based input script into timed InputEvents plus a list of message-box answers.
 * ParseInputScript splits each line into a command word and arguments and checks them with small
 * parsers for numbers, coordinates, keys and buttons. It passes the resulting events to a Reader,
 * which stamps each one with the current script time. The Reader also tracks the pointer, the keys
 * held and the last press, so that double clicks and auto-repeats come out as the script implies.
 * The first bad line stops parsing with a GKFail error.
 */
#include "platform/InputScript.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <set>
#include <sstream>

#include "platform/LastError.h"
#include "platform/Messages.h"

namespace platform {
namespace {

// A press continues a click series when it comes at most this many milliseconds after the previous
// press and within kDoubleClickSlop pixels of it on each axis.
constexpr uint64_t kDoubleClickMs = 500;
constexpr int kDoubleClickSlop = 2;

struct KeyName {
    const char* name;
    int vk;
};
// Key names are matched exactly, so only these lower-case spellings are accepted.
constexpr KeyName kKeyNames[] = {
    {"enter", VK_RETURN},  {"return", VK_RETURN},  {"escape", VK_ESCAPE}, {"esc", VK_ESCAPE},
    {"tab", VK_TAB},       {"backspace", VK_BACK}, {"space", VK_SPACE},   {"shift", VK_SHIFT},
    {"ctrl", VK_CONTROL},  {"alt", VK_MENU},       {"ralt", VK_RMENU},    {"left", VK_LEFT},
    {"up", VK_UP},         {"right", VK_RIGHT},    {"down", VK_DOWN},     {"home", VK_HOME},
    {"end", VK_END},       {"pageup", VK_PRIOR},   {"pagedown", VK_NEXT}, {"insert", VK_INSERT},
    {"delete", VK_DELETE}, {"pause", VK_PAUSE},
};

struct AnswerName {
    const char* name;
    int id;
};
// An answer not named here must be a number from 0 to 7.
constexpr AnswerName kAnswers[] = {{"ok", IDOK},       {"cancel", IDCANCEL}, {"abort", IDABORT},
                                   {"retry", IDRETRY}, {"ignore", IDIGNORE}, {"yes", IDYES},
                                   {"no", IDNO}};

// Accepts an optional '-' followed by decimal digits or a 0x/0X hex number, and the whole word
// must be used. Example: "-0x10" gives -16. "+5" and a lone "-" fail.
bool ParseInt(const std::string& word, long long& out) {
    if (word.empty()) return false;
    const char* begin = word.c_str();
    int base = 10;
    bool negative = false;
    if (*begin == '-') {
        negative = true;
        ++begin;
    }
    if (begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X')) {
        base = 16;
        begin += 2;
    }
    const char* end = word.c_str() + word.size();
    auto [ptr, ec] = std::from_chars(begin, end, out, base);
    if (ec != std::errc() || ptr != end || begin == end) return false;
    if (negative) out = -out;
    return true;
}

// A point as a window message can carry it.
bool ParseCoordinate(const std::string& word, int& out) {
    long long n;
    // Each coordinate must fit a signed 16-bit half of a packed point, so "40000" fails.
    if (!ParseInt(word, n) || n < -32768 || n > 32767) return false;
    out = static_cast<int>(n);
    return true;
}

bool ParseKey(const std::string& word, int& vk) {
    long long n;
    if (ParseInt(word, n)) {
        // A number is taken as a key code as it stands. "7" is therefore key 7, not the digit key,
        // and "0" fails here instead of falling through to the names.
        if (n <= 0 || n >= kVirtualKeyCount) return false;
        vk = static_cast<int>(n);
        return true;
    }
    for (const KeyName& k : kKeyNames)
        if (word == k.name) {
            vk = k.vk;
            return true;
        }
    // Only letters reach this branch, because single digits were taken as numbers above. "a" gives
    // 'A' (65).
    if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0]))) {
        vk = std::toupper(static_cast<unsigned char>(word[0]));
        return true;
    }
    // "f1" to "f24" map onto consecutive codes from VK_F1, so "f12" gives VK_F1 + 11. "f0" and
    // "f25" fail.
    if (word.size() >= 2 && word[0] == 'f') {
        long long f;
        if (ParseInt(word.substr(1), f) && f >= 1 && f <= 24) {
            vk = VK_F1 + static_cast<int>(f) - 1;
            return true;
        }
    }
    return false;
}

// These keys get the extended flag, which the translator carries into lParam.
bool IsExtendedKey(int vk) {
    return (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE || vk == VK_RMENU ||
           vk == VK_RCONTROL || vk == VK_DIVIDE;
}

bool ParseButton(const std::string& word, MouseButton& button) {
    if (word == "left")
        button = MouseButton::Left;
    else if (word == "right")
        button = MouseButton::Right;
    else if (word == "middle")
        button = MouseButton::Middle;
    else
        return false;
    return true;
}

// The state a script's meaning depends on: time, pointer, keys held, the last press.
struct Reader {
    explicit Reader(InputScript& script) : out(script) {}
    InputScript& out;
    uint64_t now = 0;
    int x = 0;
    int y = 0;
    std::set<int> keysDown;
    // False until the first press, so the first press of a script is always a single click.
    bool havePress = false;
    MouseButton lastButton = MouseButton::Left;
    uint64_t lastPressAt = 0;
    int lastX = 0;
    int lastY = 0;
    // The length of the current series of presses. A press that does not continue the series
    // resets it to 1.
    int clicks = 0;

    // Each event takes the time reached by the waits so far.
    void Add(InputEvent e) { out.steps.push_back({now, std::move(e)}); }

    void Mouse(InputEventKind kind, MouseButton button) {
        InputEvent e;
        e.kind = kind;
        e.button = button;
        e.x = x;
        e.y = y;
        if (kind == InputEventKind::MouseDown) {
            // The window is measured from the previous press, not the first one, and releases do
            // not count. Example: press at t=0, wait 300, press 1 pixel away gives clicks 2;
            // another press 400 ms later gives 3.
            bool again = havePress && button == lastButton && now - lastPressAt <= kDoubleClickMs &&
                         std::abs(x - lastX) <= kDoubleClickSlop && std::abs(y - lastY) <= kDoubleClickSlop;
            clicks = again ? clicks + 1 : 1;
            havePress = true;
            lastButton = button;
            lastPressAt = now;
            lastX = x;
            lastY = y;
            e.clicks = clicks;
        }
        Add(e);
    }

    void Key(InputEventKind kind, int vk) {
        InputEvent e;
        e.kind = kind;
        e.virtualKey = vk;
        e.extended = IsExtendedKey(vk);
        if (kind == InputEventKind::KeyDown) {
            // insert reports false when the key is already held, so a second keydown without a
            // keyup becomes a repeat. "key" does down then up, so it never repeats.
            e.repeat = !keysDown.insert(vk).second;
        } else {
            keysDown.erase(vk);
        }
        Add(e);
    }
};

}  // namespace

bool ParseInputScript(std::string_view text, InputScript& out) {
    // out is cleared first. On failure it keeps the steps and answers of the lines before the bad
    // one.
    out = InputScript();
    Reader r(out);
    std::istringstream lines{std::string(text)};
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // Drops the CR of CRLF line ends so the last word does not carry it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string command;
        // Only a first word starting with '#' makes a comment. A '#' later in the line is an
        // ordinary argument.
        if (!(words >> command) || command[0] == '#') continue;
        std::vector<std::string> args;
        std::string rest;
        std::getline(words, rest);
        size_t start = rest.find_first_not_of(" \t");
        // The rest of the line, without leading blanks, is kept whole for text. args is the same
        // rest split at whitespace.
        std::string restTrimmed = start == std::string::npos ? std::string() : rest.substr(start);
        std::istringstream argWords(restTrimmed);
        for (std::string a; argWords >> a;) args.push_back(a);

        auto fail = [&](const std::string& why) {
            return GKFail(GKErrBadFormat,
                          "input script line " + std::to_string(lineNumber) + ": " + why + ": " + line);
        };
        long long a = 0;
        MouseButton button;
        int vk;
        if (command == "move") {
            if (args.size() != 2 || !ParseCoordinate(args[0], r.x) || !ParseCoordinate(args[1], r.y))
                return fail("expected move X Y");
            InputEvent e;
            e.kind = InputEventKind::MouseMove;
            e.x = r.x;
            e.y = r.y;
            r.Add(e);
        } else if (command == "press" || command == "release" || command == "click") {
            // A button alone or a button with X and Y; two arguments fail.
            if ((args.size() != 1 && args.size() != 3) || !ParseButton(args[0], button))
                return fail("expected " + command + " left|right|middle [X Y]");
            if (args.size() == 3) {
                if (!ParseCoordinate(args[1], r.x) || !ParseCoordinate(args[2], r.y))
                    return fail("bad point");
            }
            // A click gives a down and an up with the same timestamp, since no time passes between
            // them.
            if (command != "release") r.Mouse(InputEventKind::MouseDown, button);
            if (command != "press") r.Mouse(InputEventKind::MouseUp, button);
        } else if (command == "wheel") {
            // Notches are limited to ±1000 before the translator scales them.
            if (args.size() != 1 || !ParseInt(args[0], a) || a < -1000 || a > 1000)
                return fail("expected wheel N");
            InputEvent e;
            e.kind = InputEventKind::Wheel;
            e.wheel = static_cast<int>(a);
            e.x = r.x;
            e.y = r.y;
            r.Add(e);
        } else if (command == "keydown" || command == "keyup" || command == "key") {
            if (args.size() != 1 || !ParseKey(args[0], vk)) return fail("expected " + command + " KEY");
            if (command != "keyup") r.Key(InputEventKind::KeyDown, vk);
            if (command != "keydown") r.Key(InputEventKind::KeyUp, vk);
        } else if (command == "text") {
            if (restTrimmed.empty()) return fail("expected text TEXT");
            InputEvent e;
            e.kind = InputEventKind::Text;
            e.text = restTrimmed;
            r.Add(e);
        } else if (command == "wait") {
            // The script clock only moves forward, at most one day (86400000 ms) per wait.
            if (args.size() != 1 || !ParseInt(args[0], a) || a < 0 || a > 86400000)
                return fail("expected wait MS");
            r.now += static_cast<uint64_t>(a);
        } else if (command == "focus" || command == "blur" || command == "minimise" || command == "restore" ||
                   command == "close") {
            if (!args.empty()) return fail("no arguments expected");
            InputEvent e;
            // close is a request the player makes (bySystem false), unlike terminate.
            e.kind = command == "focus"      ? InputEventKind::FocusGained
                     : command == "blur"     ? InputEventKind::FocusLost
                     : command == "minimise" ? InputEventKind::Minimised
                     : command == "restore"  ? InputEventKind::Restored
                                             : InputEventKind::CloseRequested;
            r.Add(e);
        } else if (command == "terminate") {
            if (!args.empty()) return fail("no arguments expected");
            InputEvent e;
            e.kind = InputEventKind::CloseRequested;
            e.bySystem = true;
            r.Add(e);
        } else if (command == "mount" || command == "unmount") {
            const size_t wanted = command == "mount" ? 3 : 1;
            if (args.size() != wanted)
                return fail(wanted == 3 ? "expected mount DEVICE PATH TYPE" : "expected unmount PATH");
            InputEvent e;
            e.kind = wanted == 3 ? InputEventKind::MountAdded : InputEventKind::MountRemoved;
            // Builds a mount-table style line, for example "dev /mnt/x iso9660 ro 0 0".
            e.text = wanted == 3 ? args[0] + " " + args[1] + " " + args[2] + " ro 0 0" : args[0];
            r.Add(e);
        } else if (command == "answer") {
            if (args.size() != 1) return fail("expected answer A");
            int id = 0;
            for (const AnswerName& n : kAnswers)
                if (args[0] == n.name) id = n.id;
            // Names are checked first. Otherwise a number from 0 to 7 is pushed as given,
            // including 0.
            if (id == 0 && (!ParseInt(args[0], a) || a < 0 || a > 7)) return fail("unknown answer");
            out.answers.push_back(id ? id : static_cast<int>(a));
        } else {
            return fail("unknown command");
        }
    }
    return true;
}

}  // namespace platform
