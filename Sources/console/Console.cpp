/*
 * Runs the console window: a TextEdit record beside a vertical scroll bar whose value counts the
 * lines scrolled from the top. Each line is appended at the end of the text, after which the bar's
 * maximum is reset and its value set to that maximum, so the newest line shows. Bar clicks, the
 * wheel and the page keys all set the control value first, and adjustScroll then moves the text to
 * match it. createOutput must run before the other functions, which all use the shared window,
 * record and control; most of them save and restore the current port.
 */
#include "Console.h"

#include "ConsoleMath.h"
#include "Layout.h"
#include "WindowHelpers.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

WindowRef output = nullptr;
TEHandle hTE = nullptr;
ControlRef vScroll = nullptr;
ControlActionUPP scrollProcUPP = nullptr;
// The count of whole lines that fit in the view, set by setView.
short lines = 0;

namespace {

// TextEdit's 32767-character limit, also used as a selection point past any end of the text.
constexpr short kTextLimit = 32767;
constexpr short kScrollBarWidth = 15;

// Puts back the caller's port when the scope ends, so printing to the console from other drawing
// code leaves that code's port as it was.
class SavedPort {
public:
    SavedPort() { GetPort(&saved_); }
    ~SavedPort() { SetPort(saved_); }

private:
    GrafPtr saved_ = nullptr;
};

short lineHeight() { return (**hTE).lineHeight; }

// False on empty text; the scroll range uses it so that a final return is not counted as an extra
// line.
bool endsWithReturn() {
    short length = (**hTE).teLength;
    if (length == 0) return false;
    Handle text = (**hTE).hText;
    return text && *text && (*text)[length - 1] == '\r';
}

// Fits the control action signature and forwards to scrollProc.
void scrollBarTrampoline(ControlRef control, ControlPartCode part) { scrollProc(control, part); }

} // namespace

void createOutput() {
    output = GetNewWindow(257, nullptr, nullptr);
    SetPortWindowPort(output);
    TextFont(4);
    TextSize(9);

    Rect ideal = GetIdealWindowRect(kConsoleWindowKind);
    MoveWindow(output, ideal.left, ideal.top, false);
    SizeWindow(output, static_cast<short>(ideal.right - ideal.left),
               static_cast<short>(ideal.bottom - ideal.top), true);

    Rect port;
    GetLocalWindowBounds(output, port);
    Rect bar;
    // The bar overlaps the top and right edges by one pixel and stops 16 above the bottom, leaving
    // the grow box free.
    SetRect(&bar, static_cast<short>(port.right - kScrollBarWidth), static_cast<short>(port.top - 1),
            static_cast<short>(port.right + 1), static_cast<short>(port.bottom - 16));
    static const unsigned char noTitle[] = {0};
    vScroll = NewControl(output, &bar, noTitle, true, 0, 0, 0, scrollBarProc, 0);
    scrollProcUPP = NewControlActionUPP(scrollBarTrampoline);

    Rect text = port;
    text.right = static_cast<short>(text.right - kScrollBarWidth);
    text.bottom = static_cast<short>(text.bottom - kScrollBarWidth);
    InsetRect(&text, 4, 4);
    // Destination and view start out equal; setView then trims the view to whole lines.
    hTE = TENew(&text, &text);
    TEAutoView(true, hTE);
    setView(output);
}

void setView(WindowRef window) {
    Rect view;
    GetLocalWindowBounds(window, view);
    view.right = static_cast<short>(view.right - kScrollBarWidth);
    view.bottom = static_cast<short>(view.bottom - kScrollBarWidth);
    InsetRect(&view, 4, 4);
    lines = console::visibleLines(static_cast<short>(view.bottom - view.top), lineHeight());
    // The view's height is cut to whole lines, so no half line shows at the bottom.
    view.bottom = static_cast<short>(view.top + lineHeight() * lines);
    (**hTE).viewRect = view;
    (**hTE).destRect.right = view.right;
    TECalText(hTE);
}

void printToText(const char* format, ...) {
    SavedPort saved;
    SetPortWindowPort(output);
    char line[256];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0) n = 0;
    // vsnprintf returns the full length even when it truncates, so n is capped at the 255
    // characters the buffer holds.
    if (n > 255) n = 255;
    printLine(line, n);
}

void printLine(const char* text, int n) {
    SavedPort saved;
    SetPortWindowPort(output);
    if (n < 0) n = 0;
    if (n > kLongestLine) n = kLongestLine;
    // Erases the whole console, after an alert, when the line would not fit under the limit.
    checkTextFull(static_cast<short>(n));
    // A selection past the end puts the insertion point after the last character.
    TESetSelect(kTextLimit, kTextLimit, hTE);
    TEInsert(text, n, hTE);
    TEInsert("\r", 1, hTE);
    TESelView(hTE);
    setVScrollMax();
    SetControlValue(vScroll, GetControlMaximum(vScroll));
}

void checkTextFull(short count) {
    // With 32700 characters, a 67-character line triggers the erase, since 32700 >= 32767 - 67.
    if ((**hTE).teLength >= kTextLimit - count) {
        advise(4);
        eraseOutput();
    }
}

void eraseOutput() {
    SavedPort saved;
    SetPortWindowPort(output);
    TESetSelect(0, kTextLimit, hTE);
    TEDelete(hTE);
    setVScrollMax();
}

void setVScrollMax() {
    SetControlMaximum(vScroll, console::scrollMaximum((**hTE).nLines, endsWithReturn(), lines));
}

void adjustScroll() {
    const TERec& te = **hTE;
    // scrollDelta compares where the text is with where the bar's value puts it; TEScroll runs
    // only on a difference.
    short d = console::scrollDelta(te.viewRect.top, te.destRect.top, GetControlValue(vScroll),
                                   te.lineHeight);
    if (d != 0) TEScroll(0, d, hTE);
}

void reSizeText() {
    SavedPort saved;
    SetPortWindowPort(output);
    Rect port;
    GetLocalWindowBounds(output, port);
    // The whole window is invalidated and then the bar's rectangle validated, so only the rest is
    // redrawn.
    InvalWindowRect(output, &port);
    setView(output);
    MoveControl(vScroll, static_cast<short>(port.right - kScrollBarWidth),
                static_cast<short>(port.top - 1));
    // The bar is 16 wide and 13 shorter than the window, which leaves the grow box free.
    SizeControl(vScroll, 16, static_cast<short>(port.bottom - port.top - 13));
    Rect bar;
    GetControlBounds(vScroll, &bar);
    ValidWindowRect(output, &bar);
    setVScrollMax();
    adjustScroll();
}

void doScroll(EventRecord event) {
    SavedPort saved;
    SetPortWindowPort(output);
    Point where = event.where;
    GlobalToLocal(&where);
    ControlRef control = nullptr;
    short part = FindControl(where, output, &control);
    // Part 0 is a click off the bar. Inside the text it selects, and the bar value is set to how
    // many lines the text has scrolled: view top 4 and destination top -40 with 11-pixel lines
    // give 4.
    if (part == 0) {
        const Rect view = (**hTE).viewRect;
        if (PtInRect(where, &view)) {
            TEClick(where, (event.modifiers & shiftKey) != 0, hTE);
            const TERec& te = **hTE;
            SetControlValue(vScroll, static_cast<short>((te.viewRect.top - te.destRect.top) /
                                                        te.lineHeight));
        }
    } else if (part == kControlIndicatorPart) {
        TrackControl(control, where, nullptr);
        adjustScroll();
    } else {
        // The arrows and page areas call scrollProc again and again while the mouse is held.
        TrackControl(control, where, scrollProcUPP);
    }
}

void scrollProc(ControlRef control, short part) {
    // Part 0 means the mouse has left the control during tracking, so nothing moves.
    if (part == 0) return;
    const TERec& te = **hTE;
    short page = console::pageStep(static_cast<short>(te.viewRect.bottom - te.viewRect.top),
                                   te.lineHeight);
    short step = console::scrollStep(part, page);
    SetControlValue(control, static_cast<short>(GetControlValue(control) + step));
    adjustScroll();
}

void scrollOutputBy(long delta) {
    SavedPort saved;
    SetPortWindowPort(output);
    long value = GetControlValue(vScroll) + delta;
    // Clamped to the range of a short before the cast; the Control Manager then pins the value to
    // the bar's minimum and maximum.
    if (value < -32768) value = -32768;
    if (value > 32767) value = 32767;
    SetControlValue(vScroll, static_cast<short>(value));
    adjustScroll();
}

bool scrollOutputKey(short keyCode) {
    const TERec& te = **hTE;
    short page = console::pageStep(static_cast<short>(te.viewRect.bottom - te.viewRect.top),
                                   te.lineHeight);
    switch (keyCode) {
    case kVK_PageUp: scrollOutputBy(-page); return true;
    case kVK_PageDown: scrollOutputBy(page); return true;
    // Home scrolls by minus the current value, to 0; End scrolls by the distance to the maximum.
    case kVK_Home: scrollOutputBy(-GetControlValue(vScroll)); return true;
    case kVK_End: scrollOutputBy(GetControlMaximum(vScroll) - GetControlValue(vScroll)); return true;
    default: return false;
    }
}

void activateOutput(unsigned char active) {
    // The bar is hidden while the console is inactive and shown again when it is activated.
    if (active) {
        TEActivate(hTE);
        ShowControl(vScroll);
    } else {
        TEDeactivate(hTE);
        HideControl(vScroll);
    }
}

void upDateText() {
    // The whole window is erased, then the bar, the grow icon and the text are drawn over it; the
    // console is left as the current port.
    SetPortWindowPort(output);
    Rect port;
    GetLocalWindowBounds(output, port);
    EraseRect(&port);
    DrawControls(output);
    DrawGrowIcon(output);
    TEUpdate(&port, hTE);
}
