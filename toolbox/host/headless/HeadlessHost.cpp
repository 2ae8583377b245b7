/*
 * Implements the host over a script. addScript stores lines. Each pump call from the program's
 * event loop applies one queued Step, reading further lines first when none is queued. Input lines
 * become Steps that change the shared mouse, button, key-set and clock state and post events.
 * Output lines run at once, and only after every earlier step has been applied. Once lines and
 * steps are spent, a pressed button is released, one quit is posted, and a program that keeps
 * pumping is stopped with status 3.
 */
#include "host/headless/HeadlessHost.h"

#include "Faults/Faults.h"
#include "host/headless/ScriptWords.h"

#include "Events/EventQueue.h"
#include "Text/MacRoman.h"
#include "Windows/Compositor.h"
#include "Windows/WindowRecord.h"

#include "tb/AppleEvents.h"
#include "tb/Windows.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ostream>
#include <sstream>

namespace tb::headless {
namespace {

// The US layout: the virtual key of a character and whether it needs Shift.
struct KeyOf {
    // The virtual key code that types the character; shift is set when the character is the key's
    // shifted face.
    int code;
    bool shift;
};

// Capitals recurse on their lower case and add Shift. Letters in lower are coded by their index
// there, and the rest come from table as a key's plain or shifted face. Returns false, leaving k
// untouched, when no key gives the character.
bool keyOfChar(unsigned char c, KeyOf& k) {
    // The embedded NUL holds index 10 so the letters after it keep their codes. The lower[i] test
    // stops a NUL byte from matching it.
    static const char* lower = "asdfhgzxcv\0bqweryt";
    if (c >= 'A' && c <= 'Z') {
        if (!keyOfChar(static_cast<unsigned char>(c - 'A' + 'a'), k)) return false;
        k.shift = true;
        return true;
    }
    for (int i = 0; i < 18; ++i)
        if (lower[i] && lower[i] == c) { k = {i, false}; return true; }
    struct Entry { char plain, shifted; int code; };
    static const Entry table[] = {
        {'1', '!', 18}, {'2', '@', 19}, {'3', '#', 20}, {'4', '$', 21}, {'6', '^', 22},
        {'5', '%', 23}, {'=', '+', 24}, {'9', '(', 25}, {'7', '&', 26}, {'-', '_', 27},
        {'8', '*', 28}, {'0', ')', 29}, {']', '}', 30}, {'o', 'O', 31}, {'u', 'U', 32},
        {'[', '{', 33}, {'i', 'I', 34}, {'p', 'P', 35}, {'l', 'L', 37}, {'j', 'J', 38},
        {'\'', '"', 39}, {'k', 'K', 40}, {';', ':', 41}, {'\\', '|', 42}, {',', '<', 43},
        {'/', '?', 44}, {'n', 'N', 45}, {'m', 'M', 46}, {'.', '>', 47}, {' ', ' ', 49},
        {'`', '~', 50},
    };
    // Plain is tried first, so space, listed on both sides, comes out without Shift.
    for (const Entry& e : table) {
        if (e.plain == char(c)) { k = {e.code, false}; return true; }
        if (e.shifted == char(c)) { k = {e.code, true}; return true; }
    }
    return false;
}

// A key named by a word in a key line: its virtual code and the character its key event carries.
struct Named {
    const char* name;
    int code;
    unsigned char ch;
};
const Named kNamedKeys[] = {
    {"space", kVKSpace, ' '},   {"return", kVKReturn, 13},         {"enter", kVKKeypadEnter, 3},
    {"escape", kVKEscape, 27},  {"tab", kVKTab, 9},                {"backspace", kVKBackspace, 8},
    {"delete", kVKForwardDelete, 127}, {"left", kVKLeft, 28},      {"right", kVKRight, 29},
    {"up", kVKUp, 30},          {"down", kVKDown, 31},
    {"pageup", kVKPageUp, kPageUpChar}, {"pagedown", kVKPageDown, kPageDownChar},
    {"home", kVKHome, kHomeChar}, {"end", kVKEnd, kEndChar},
    {"f1", kVKF1, kFunctionKeyChar},   {"f2", kVKF2, kFunctionKeyChar},   {"f3", kVKF3, kFunctionKeyChar},
    {"f4", kVKF4, kFunctionKeyChar},   {"f5", kVKF5, kFunctionKeyChar},   {"f6", kVKF6, kFunctionKeyChar},
    {"f7", kVKF7, kFunctionKeyChar},   {"f8", kVKF8, kFunctionKeyChar},   {"f9", kVKF9, kFunctionKeyChar},
    {"f10", kVKF10, kFunctionKeyChar}, {"f11", kVKF11, kFunctionKeyChar}, {"f12", kVKF12, kFunctionKeyChar},
};

// Gives a modifier word's virtual key and EventModifiers flag. Returns false for any other word,
// which the caller reports.
bool modifierKey(const std::string& word, int& code, EventModifiers& mod) {
    if (word == "cmd") { code = kVKCommand; mod = cmdKey; return true; }
    if (word == "shift") { code = kVKShift; mod = shiftKey; return true; }
    if (word == "option") { code = kVKOption; mod = optionKey; return true; }
    if (word == "control") { code = kVKControl; mod = controlKey; return true; }
    return false;
}

// Accepts only a whole decimal number in the SInt16 range, since coordinates end up in a Point's
// SInt16 fields. 12px and 40000 are refused.
bool parseInt(const std::string& s, int& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    long x = std::strtol(s.c_str(), &end, 10);
    if (*end || x < -32768 || x > 32767) return false;
    v = int(x);
    return true;
}

// The character a key gives with the modifiers held, as the classic keyboard maps it.
unsigned char withModifiers(unsigned char ch, EventModifiers mods) {
    // Shift uppercases only a to z. Control then folds any letter to its control code, so c (0x63)
    // becomes 0x03.
    if ((mods & shiftKey) && ch >= 'a' && ch <= 'z') ch = static_cast<unsigned char>(ch - 'a' + 'A');
    if ((mods & controlKey) && std::isalpha(ch)) ch = static_cast<unsigned char>(ch & 0x1F);
    return ch;
}

} // namespace

// Sizes outside the allowed sides are clamped here rather than refused. The mouse starts at the
// centre, v before h, so 1280x1024 gives v 512, h 640.
HeadlessHost::HeadlessHost(int width, int height, std::ostream& out, std::ostream& err)
    : width_(std::clamp(width, kMinScreenSide, kMaxScreenSide)),
      height_(std::clamp(height, kMinScreenSide, kMaxScreenSide)), out_(out), err_(err) {
    mouse_ = Point{SInt16(height_ / 2), SInt16(width_ / 2)};
}

// Lines are appended after those already stored, so text added during a run is read after the
// rest. A trailing carriage return is dropped so CRLF scripts parse like LF ones.
void HeadlessHost::addScript(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines_.push_back(line);
    }
}

void HeadlessHost::feedAll() {
    while (!scriptDone()) pump(PumpMode::idle, 0);
}

// Named shapes map directly. An image cursor is named by its id: 128 and 129 have names, and any
// other id, or a missing image, is reported as other.
std::string HeadlessHost::cursorName() const {
    switch (cursor_) {
    case CursorShape::arrow: return "arrow";
    case CursorShape::ibeam: return "ibeam";
    case CursorShape::cross: return "cross";
    case CursorShape::watch: return "watch";
    case CursorShape::image: break;
    }
    if (cursorImageId_ == 128) return "zoomin";
    if (cursorImageId_ == 129) return "zoomout";
    return "other";
}

// The old picture is dropped first, so a null or empty image leaves none. The byte count, width
// times height times 4 for RGBA, is computed in size_t.
void HeadlessHost::setClipboardImage(const std::uint8_t* rgba, int width, int height) {
    clipboardImage_ = {};
    if (!rgba || width <= 0 || height <= 0) return;
    clipboardImage_.rgba.assign(rgba, rgba + std::size_t(width) * std::size_t(height) * 4);
    clipboardImage_.width = width;
    clipboardImage_.height = height;
}

void HeadlessHost::setCursor(CursorShape shape, const CursorImage* image) {
    cursor_ = shape;
    // The id is kept only for an image shape with an image given; otherwise it is 0, which
    // cursorName reports as other.
    cursorImageId_ = shape == CursorShape::image && image ? image->id : 0;
}

// Both held and transient keys count. Key k sets bit k%8 of byte k/8, so 55 sets bit 7 of byte 6;
// codes outside 0 to 127 are left out.
void HeadlessHost::keyMap(std::uint8_t map[16]) const {
    std::memset(map, 0, 16);
    for (const auto* set : {&held_, &transient_})
        for (int k : *set)
            if (k >= 0 && k < 128) map[k / 8] |= std::uint8_t(1u << (k % 8));
}

EventModifiers HeadlessHost::modifiers() const {
    // A key is down if either set has it, so a held modifier and one named on a line combine.
    auto down = [&](int k) { return held_.count(k) || transient_.count(k); };
    EventModifiers m = 0;
    if (down(kVKCommand)) m |= cmdKey;
    if (down(kVKShift)) m |= shiftKey;
    if (down(kVKOption)) m |= optionKey;
    if (down(kVKControl)) m |= controlKey;
    if (down(kVKCapsLock)) m |= alphaLock;
    return m;
}

// Because these are sets, holding a key already held or releasing one not held changes nothing.
void HeadlessHost::setKey(int code, bool isDown, std::set<int>& set) {
    if (isDown) set.insert(code);
    else set.erase(code);
}

void HeadlessHost::post(EventKind what, unsigned long message) { postEvent(events::makeEvent(what, message)); }

void HeadlessHost::postQuit() { postQuitApplicationEvent(); }

namespace {
// Turns a line's modifier flags into modifier keys being down, so keyMap and modifiers report them
// while the line's step is applied.
void addModKeys(EventModifiers mods, std::set<int>& keys) {
    if (mods & cmdKey) keys.insert(kVKCommand);
    if (mods & shiftKey) keys.insert(kVKShift);
    if (mods & optionKey) keys.insert(kVKOption);
    if (mods & controlKey) keys.insert(kVKControl);
}
} // namespace

// Applies one step to the host state and posts its events; pump calls it for one step per call.
void HeadlessHost::apply(const Step& s) {
    switch (s.kind) {
    case Kind::down:
        // Point takes v then h, so y comes first.
        mouse_ = Point{SInt16(s.y), SInt16(s.x)};
        // A press's modifiers stay in transient_ until the matching up step clears them, so the
        // whole click or drag sees them.
        addModKeys(s.mods, transient_);
        if (s.middle) {
            middle_ = true;
            // A middle press posts its own event and sets middle_, which buttons() reports as 4. A
            // primary press sets button_ and posts mouseDown.
            events::postOtherMouseDown(3);
        } else {
            button_ = true;
            post(mouseDown, 0);
        }
        break;
    case Kind::up:
        mouse_ = Point{SInt16(s.y), SInt16(s.x)};
        // Releasing the middle button only clears middle_; a primary release posts mouseUp.
        if (s.middle) {
            middle_ = false;
        } else {
            button_ = false;
            post(mouseUp, 0);
        }
        transient_.clear();
        break;
    case Kind::move: mouse_ = Point{SInt16(s.y), SInt16(s.x)}; break;
    case Kind::keyDown: {
        addModKeys(s.mods, transient_);
        transient_.insert(s.keyCode);
        // The character is worked out after the line's modifiers are marked down, so key c with
        // control posts byte 3. The message holds the character in its low byte and the key code
        // above it: q with code 12 gives 0xC71.
        unsigned char ch = withModifiers(s.ch, modifiers());
        post(keyDown, (unsigned long)ch | ((unsigned long)s.keyCode << 8));
        break;
    }
    case Kind::keyUp: {
        // The character is computed before the key leaves transient_, so it matches the keyDown.
        // Then the line's modifiers are dropped too.
        unsigned char ch = withModifiers(s.ch, modifiers());
        transient_.erase(s.keyCode);
        post(keyUp, (unsigned long)ch | ((unsigned long)s.keyCode << 8));
        transient_.clear();
        break;
    }
    case Kind::hold:
        // Held keys change only the key map and modifiers; no key events are posted.
        for (int k : s.keys) setKey(k, true, held_);
        break;
    case Kind::release:
        for (int k : s.keys) setKey(k, false, held_);
        break;
    case Kind::wheel:
        mouse_ = Point{SInt16(s.y), SInt16(s.x)};
        // Keys named on the line are held while the wheel turns, as for a click.
        addModKeys(s.mods, transient_);
        events::postWheel(s.notches, s.horizontal);
        transient_.clear();
        break;
    case Kind::screen:
        // As a host window resized by the user: the toolbox follows on its next event.
        width_ = s.x;
        height_ = s.y;
        mouse_.h = SInt16(std::min<int>(mouse_.h, width_ - 1));
        mouse_.v = SInt16(std::min<int>(mouse_.v, height_ - 1));
        break;
    // The virtual clock moves only through wait steps, delay and idle pumps; no real time passes.
    case Kind::wait: ticks_ += s.ticks; break;
    case Kind::quit: postQuit(); break;
    // An action queued by a registered input command runs in its place among the other steps.
    case Kind::action: s.run(); break;
    }
}

// Registered input commands queue their work in order with the steps they make, instead of running
// it while the line is parsed.
void HeadlessHost::act(std::function<void()> action) {
    Step s(Kind::action);
    s.run = std::move(action);
    steps_.push_back(std::move(s));
}

void HeadlessHost::down(int x, int y, EventModifiers mods) { press(x, y, mods, false); }

// Steps are queued, not applied: a later pump applies this press, after any steps already waiting.
void HeadlessHost::press(int x, int y, EventModifiers mods, bool middle) {
    Step s(Kind::down);
    s.x = x;
    s.y = y;
    s.mods = mods;
    s.middle = middle;
    steps_.push_back(s);
}
void HeadlessHost::move(int x, int y) {
    Step s(Kind::move);
    s.x = x;
    s.y = y;
    steps_.push_back(s);
}
void HeadlessHost::up(int x, int y) { release(x, y, false); }

void HeadlessHost::release(int x, int y, bool middle) {
    Step s(Kind::up);
    s.x = x;
    s.y = y;
    s.middle = middle;
    steps_.push_back(s);
}
// One key line queues two steps, a down and then an up. The second is a copy with its kind
// changed, so the up carries the same code, character and modifiers.
void HeadlessHost::key(int keyCode, unsigned char ch, EventModifiers mods) {
    Step s(Kind::keyDown);
    s.keyCode = keyCode;
    s.ch = ch;
    s.mods = mods;
    steps_.push_back(s);
    s.kind = Kind::keyUp;
    steps_.push_back(s);
}

// Poll mode feeds nothing, so input advances only when the program waits for events. Any other
// call applies at most one step, so each step's events are posted in a pump of their own.
void HeadlessHost::pump(PumpMode mode, UInt32 sleepTicks) {
    if (mode == PumpMode::poll) return;
    for (;;) {
        if (!steps_.empty()) {
            Step s = steps_.front();
            steps_.pop_front();
            apply(s);
            return;
        }
        // Lines that queue no steps, such as output lines and comments, are all handled in this
        // same call. The loop goes on until a step is queued or the lines run out.
        if (next_ < lines_.size()) {
            std::string line = lines_[next_++];
            handleLine(line);
            continue;
        }
        // The script is over: a held button is let go, then the program is asked to quit.
        if (button_ || middle_) {
            middle_ = false;
            transient_.clear();
            if (button_) {
                button_ = false;
                post(mouseUp, 0);
            }
            return;
        }
        // quitSent_ makes the Quit event go out once.
        if (quitAtEnd_ && !quitSent_) {
            quitSent_ = true;
            postQuit();
            return;
        }
        // Only an idle pump advances the clock by the requested sleep.
        if (mode == PumpMode::idle) ticks_ += sleepTicks;
        // After the quit, each pump that finds nothing to do is counted. Past 100000 the run ends
        // with status 3, so a program that ignores the quit does not pump forever.
        if (quitAtEnd_ && ++idleAfterEnd_ > 100000) {
            err_ << "ilvaron-script: the program did not end after the script's Quit event\n";
            exitProgram(3);
        }
        return;
    }
}

namespace {
// The value of one hex digit, or -1 for any other character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
// Script text as a person can read it in a message: control bytes escaped, a runaway
// line cut short.
std::string readable(const std::string& text) {
    const std::size_t limit = 200;
    std::string shown;
    // Only the first 200 bytes are shown. Control bytes and DEL become \xHH, so a tab shows as
    // \x09, and a longer text ends with its full byte count.
    for (unsigned char c : text.substr(0, limit)) {
        if (c < 0x20 || c == 0x7F) {
            static const char hex[] = "0123456789abcdef";
            shown += "\\x";
            shown += hex[c >> 4];
            shown += hex[c & 15];
        } else {
            shown += char(c);
        }
    }
    if (text.size() > limit) shown += "... (" + std::to_string(text.size()) + " bytes)";
    return shown;
}

} // namespace

// Decodes backslash escapes into bytes. out is cleared first, so after a false return it holds
// only what was decoded so far.
bool unescapeClipboardText(const std::string& text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A backslash at the very end has nothing to escape and fails.
        if (++i >= text.size()) return false;
        switch (text[i]) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '\\': out += '\\'; break;
        case 'x': {
            // \x needs two hex digits in either case. \x7e gives the byte 0x7e and moves i past
            // both digits, while \x7 or \xg1 fails.
            int hi = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
            int lo = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
            if (hi < 0 || lo < 0) return false;
            out += char(hi * 16 + lo);
            i += 2;
            break;
        }
        // Any other escape letter fails rather than passing through.
        default: return false;
        }
    }
    return true;
}

void HeadlessHost::badLine(const std::string& line, const std::string& why) {
    // next_ has already moved past the line, so it is the line's number counting from 1. The
    // message is flushed before exitProgram throws and the run ends with status 2.
    err_ << "ilvaron-script: line " << next_ << ": " << readable(why) << ": " << readable(line) << "\n";
    err_.flush();
    exitProgram(2);
}

// Every error goes through badLine, which does not return; each path that completes returns true.
bool HeadlessHost::handleLine(const std::string& line) {
    ScriptLine parsed;
    std::string problem;
    if (!parseScriptLine(line, parsed, problem)) badLine(line, problem);
    // A blank or comment line parses to no command and does nothing.
    if (parsed.command.empty()) return true;
    const std::string& cmd = parsed.command;
    const auto& w = parsed.words;
    // need and exactly stop the run on too few or too many words; coord stops it on a word that is
    // not a 16-bit number.
    auto need = [&](std::size_t n) {
        if (w.size() < n) badLine(line, "missing arguments");
    };
    auto exactly = [&](std::size_t n) {
        need(n);
        if (w.size() > n) badLine(line, "too many arguments");
    };
    auto coord = [&](std::size_t i) {
        int v;
        if (!parseInt(w[i], v)) badLine(line, "not a coordinate: " + w[i]);
        return v;
    };
    // `middle` among the words of a mouse line: the middle button instead of the primary one.
    bool middle = false;
    // Reads modifier words from index from onward. It also sets middle for click, drag or down, so
    // it must run before press reads middle.
    auto mods = [&](std::size_t from) {
        EventModifiers m = 0;
        for (std::size_t i = from; i < w.size(); ++i) {
            int code;
            EventModifiers one;
            if (w[i] == "middle" && (cmd == "click" || cmd == "drag" || cmd == "down")) {
                middle = true;
                continue;
            }
            if (!modifierKey(w[i], code, one)) badLine(line, "unknown modifier: " + w[i]);
            m |= one;
        }
        return m;
    };

    // Input lines.
    if (cmd == "key") {
        need(1);
        const std::string& name = w[0];
        EventModifiers m = mods(1);
        // Key names are matched before single characters, so key space is the named key. Anything
        // else must convert to exactly one MacRoman byte.
        for (const Named& n : kNamedKeys)
            if (name == n.name) {
                key(n.code, n.ch, m);
                return true;
            }
        std::string mac = text::utf8ToMacRoman(name, false);
        if (mac.size() != 1) badLine(line, "unknown key: " + name);
        unsigned char ch = static_cast<unsigned char>(mac[0]);
        KeyOf k{0, false};
        keyOfChar(ch, k);
        // A shifted character adds Shift to the line's modifiers, so key ! is posted with Shift
        // down.
        if (k.shift) m |= shiftKey;
        key(k.code, ch, m);
        return true;
    }
    if (cmd == "type") {
        // type takes the rest of the line as one text, blanks included. Each byte becomes a down
        // and up pair, with Shift only where its key needs it.
        std::string mac = text::utf8ToMacRoman(parsed.rest, false);
        for (unsigned char ch : mac) {
            KeyOf k{0, false};
            keyOfChar(ch, k);
            key(k.code, ch, k.shift ? EventModifiers(shiftKey) : EventModifiers(0));
        }
        return true;
    }
    if (cmd == "click") {
        need(2);
        int x = coord(0), y = coord(1);
        EventModifiers m = mods(2);
        press(x, y, m, middle);
        release(x, y, middle);
        return true;
    }
    if (cmd == "drag") {
        need(4);
        int x1 = coord(0), y1 = coord(1), x2 = coord(2), y2 = coord(3);
        EventModifiers m = mods(4);
        press(x1, y1, m, middle);
        // The pointer moves in steps of about 8 pixels along the longer axis, at least 1 and at
        // most 64. From 0 0 to 100 20, dist is 100 and n is 107/8 = 13 moves; the last lands
        // exactly on 100 20.
        int dist = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
        int n = std::clamp((dist + 7) / 8, 1, 64);
        for (int i = 1; i <= n; ++i) move(x1 + (x2 - x1) * i / n, y1 + (y2 - y1) * i / n);
        release(x2, y2, middle);
        return true;
    }
    if (cmd == "down") {
        need(2);
        int x = coord(0), y = coord(1);
        EventModifiers m = mods(2);
        press(x, y, m, middle);
        return true;
    }
    // up X Y middle is the only up with three words; any other up or move line needs exactly two
    // coordinates.
    if (cmd == "up" && w.size() == 3 && w[2] == "middle") {
        release(coord(0), coord(1), true);
        return true;
    }
    if (cmd == "move" || cmd == "up") {
        exactly(2);
        if (cmd == "move") move(coord(0), coord(1));
        else up(coord(0), coord(1));
        return true;
    }
    if (cmd == "hold" || cmd == "release") {
        need(1);
        Step s(cmd == "hold" ? Kind::hold : Kind::release);
        // Each word is a modifier name, period, or a single character that some key types. All the
        // codes go into one hold or release step.
        for (const std::string& k : w) {
            int code;
            EventModifiers m;
            if (modifierKey(k, code, m)) s.keys.push_back(code);
            else if (k == "period") s.keys.push_back(kVKPeriod);
            else {
                std::string mac = text::utf8ToMacRoman(k, false);
                KeyOf kk{0, false};
                if (mac.size() != 1 || !keyOfChar(static_cast<unsigned char>(mac[0]), kk))
                    badLine(line, "unknown key: " + k);
                s.keys.push_back(kk.code);
            }
        }
        steps_.push_back(s);
        return true;
    }
    if (cmd == "wait") {
        need(1);
        char* end = nullptr;
        unsigned long t = std::strtoul(w[0].c_str(), &end, 10);
        // The '-' test is needed because strtoul accepts a minus sign and wraps. The upper test
        // keeps the count within UInt32 where unsigned long is wider.
        if (*end || w[0].empty() || w[0][0] == '-' || t > 0xFFFFFFFFul) badLine(line, "not a tick count: " + w[0]);
        Step s(Kind::wait);
        s.ticks = UInt32(t);
        steps_.push_back(s);
        return true;
    }
    if (cmd == "wheel" || cmd == "hwheel") {
        need(3);
        Step s(Kind::wheel);
        s.x = coord(0);
        s.y = coord(1);
        // notches goes through coord, so it shares the 16-bit range and may be negative.
        s.notches = coord(2);
        s.mods = mods(3);
        s.horizontal = cmd == "hwheel";
        steps_.push_back(s);
        return true;
    }
    if (cmd == "screen") {
        exactly(2);
        Step s(Kind::screen);
        s.x = coord(0);
        s.y = coord(1);
        // These are the same limits as --screen, checked here because apply takes the size as it
        // stands.
        if (s.x < kMinScreenSide || s.y < kMinScreenSide || s.x > kMaxScreenSide || s.y > kMaxScreenSide)
            badLine(line, "screen sides run from " + std::to_string(kMinScreenSide) + " to " +
                              std::to_string(kMaxScreenSide));
        steps_.push_back(s);
        return true;
    }
    if (cmd == "quit") {
        steps_.push_back(Step(Kind::quit));
        return true;
    }
    // Registered input commands are looked up after the built-in ones, so a built-in input name
    // wins. A false return from the command stops the run.
    if (const driver::InputCommand* c = driver::findInputCommand(cmd)) {
        if (!(*c)(w, *this)) badLine(line, "bad arguments");
        return true;
    }

    // Output lines.
    if (cmd == "echo") {
        out_ << parsed.rest << "\n";
        out_.flush();
        return true;
    }
    if (cmd == "pixel") {
        need(2);
        int x = coord(0), y = coord(1);
        // The point is checked against the host's current size. The composed screen is then read
        // as rows of width RGBA pixels, and only the first three bytes are printed.
        if (x < 0 || y < 0 || x >= width_ || y >= height_) badLine(line, "off the screen");
        OpaqueGrafPtr* s = screen::compose();
        const std::uint8_t* p = &s->pixels[(std::size_t(y) * s->width + x) * 4];
        out_ << "pixel: " << x << " " << y << " " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]) << "\n";
        out_.flush();
        return true;
    }
    if (cmd == "shot") {
        need(1);
        OpaqueGrafPtr* s = screen::compose();
        if (!writePng(w[0], s->pixels.data(), s->width, s->height)) badLine(line, "cannot write " + w[0]);
        return true;
    }
    if (cmd == "save" && !w.empty() && w[0] == "plot") {
        need(2);
        if (w.size() > 2) badLine(line, "too many arguments");
        WindowRef plot = nullptr;
        // The first visible window of kind plot, in wm::windowList order, is taken.
        for (WindowRef win : wm::windowList())
            if (win->visible && std::strcmp(driver::windowKindName(win), "plot") == 0) {
                plot = win;
                break;
            }
        if (!plot) badLine(line, "no plot window");
        // The content port alone: what GL drew there, without the frame or anything covering it.
        syncPort(&plot->port);
        if (!writePng(w[1], plot->port.pixels.data(), plot->port.width, plot->port.height))
            badLine(line, "cannot write " + w[1]);
        return true;
    }
    if (cmd == "fail") {
        // `fail WHAT`: as the --fail option, armed here for the next such request.
        if (w.size() != 1) badLine(line, "expected: fail glcontext|menubar|memory");
        if (w[0] == "glcontext") faults::arm(faults::Fault::glcontext);
        else if (w[0] == "menubar") faults::arm(faults::Fault::menubar);
        else if (w[0] == "memory") faults::arm(faults::Fault::memory);
        else badLine(line, "unknown fault");
        return true;
    }
    if (cmd == "clipboard") {
        // Another program puts text on the host clipboard: the rest of the line, with
        // \n \r \t \\ and \xHH standing for bytes a script line cannot hold.
        std::string bytes;
        // A bad escape stops the run. The decoded bytes replace the clipboard text and, through
        // setClipboardText, drop any clipboard picture.
        if (!unescapeClipboardText(parsed.rest, bytes)) badLine(line, "bad escape");
        setClipboardText(bytes);
        return true;
    }
    if (cmd == "save" && !w.empty()) {
        // Registered save subjects come before the clipboard form. Their reason is added to the
        // message when writing fails.
        if (const driver::SaveSubject* subject = driver::findSaveSubject(w[0])) {
            if (w.size() != 2) badLine(line, "expected: save " + w[0] + " FILE");
            std::string reason;
            if (!(*subject)(w[1], reason)) badLine(line, "cannot write " + w[1] + ": " + reason);
            return true;
        }
    }
    if (cmd == "save") {
        // `save clipboard FILE`: the picture on the host clipboard, as another program gets it.
        if (w.size() != 2 || w[0] != "clipboard") badLine(line, "expected: save clipboard FILE");
        // With no picture, nothing is written and none is printed; the file name is still
        // required.
        if (clipboardImage_.width <= 0) {
            out_ << "clipboard-image: none\n";
        } else {
            if (!writePng(w[1], clipboardImage_.rgba.data(), clipboardImage_.width, clipboardImage_.height))
                badLine(line, "cannot write " + w[1]);
            out_ << "clipboard-image: " << clipboardImage_.width << " " << clipboardImage_.height << "\n";
        }
        out_.flush();
        return true;
    }
    if (cmd == "print") {
        need(1);
        const std::string& subject = w[0];
        driver::Words args(w.begin() + 1, w.end());
        // Registered print subjects are tried before windows and cursor, so a registered subject
        // of the same name takes over.
        if (const driver::PrintSubject* p = driver::findPrintSubject(subject)) {
            if (!(*p)(args, out_)) badLine(line, "bad arguments");
        } else if (subject == "windows") {
            for (WindowRef win : wm::windowList()) {
                Rect c = win->contentGlobal();
                // Each window gives its kind, its visibility, its content rectangle in global left
                // top right bottom, and its title converted from MacRoman to UTF-8 and quoted.
                out_ << "window: " << driver::windowKindName(win) << " " << (win->visible ? "visible" : "hidden")
                     << " " << c.left << " " << c.top << " " << c.right << " " << c.bottom << " "
                     << driver::quoted(text::macRomanToUtf8(win->title, false)) << "\n";
            }
        } else if (subject == "cursor") {
            out_ << "cursor: " << cursorName() << "\n";
        } else if (subject == "clipboard") {
            // Nothing is on the clipboard until a scrap registers this subject.
        } else {
            badLine(line, "unknown subject");
        }
        out_.flush();
        return true;
    }
    // A command no branch took reaches here, and badLine does not return.
    badLine(line, "unknown command");
}

} // namespace tb::headless
