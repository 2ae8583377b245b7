/*
 * Implements TextEdit records on top of one internal object per handle. Each TEHandle is the
 * address of the object's master pointer, which points at a TERec the object owns, and a map from
 * handle to object finds the object again. The text lives in a std::string. recalc and syncRecord
 * derive line starts, hText's copy, the clamped selection and the caret place from it before
 * anything is drawn. Drawing renders lines, highlight and caret into an off-screen port clipped to
 * the view, then blits it. Key, insert, delete and paste operations end in afterEdit or
 * caretMoved. The TE scrap is a separate string, exchanged with the Scrap Manager only by
 * TEFromScrap and TEToScrap.
 */
#include "tb/TextEdit.h"

#include "Events/EventQueue.h"
#include "Memory/HandleTable.h"
#include "QuickDraw/Draw.h"
#include "TextEdit/TextLayout.h"
#include "tb/Events.h"
#include "Fonts/FontEngine.h"
#include "tb/Host.h"
#include "tb/Memory.h"
#include "tb/Scrap.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace {

// Ticks between caret toggles in TEIdle.
constexpr UInt32 kCaretTicks = 32;
// Largest tick gap between two clicks at the same offset that TEClick counts as a double click.
constexpr UInt32 kDoubleClickTicks = 30;
constexpr RGBColor kHilite{0xB400, 0xD500, 0xFE00};

struct TEObject {
    TERec* master = nullptr; // what the TEHandle points at
    // Owned here. master points at it and the TEHandle is &master, so dereferencing the handle
    // once yields this TERec.
    std::unique_ptr<TERec> rec = std::make_unique<TERec>();
    // The authoritative text; the record's hText is a copy refreshed by syncRecord.
    std::string text;
    tb::te::Widths widths;
    // recalc sets nLines to this vector's size minus one, so the last entry marks where the final
    // line ends.
    std::vector<int> starts{0};
    bool singleLine = false; // no wrapping: the view slides sideways after the caret
    bool freeAtStart = false; // the end of the selection that keys and drags move
};

// Keyed by handle. The unique_ptr keeps each object, and so its master pointer, at a fixed address
// while the map changes.
std::map<TEHandle, std::unique_ptr<TEObject>>& records() {
    static std::map<TEHandle, std::unique_ptr<TEObject>> m;
    return m;
}

TEObject* objectOf(TEHandle h) {
    auto it = records().find(h);
    return it == records().end() ? nullptr : it->second.get();
}

// The TE scrap, apart from the Scrap Manager until TEFromScrap or TEToScrap copies across.
std::string& privateScrap() {
    static std::string s;
    return s;
}
// Allocated on the first sync and only resized afterwards, so TEScrapHandle returns the same
// handle each time.
Handle gScrapHandle = nullptr;

void syncScrapHandle() {
    const std::string& s = privateScrap();
    if (!gScrapHandle) gScrapHandle = tb::memory::allocate(Size(s.size()));
    else tb::memory::resize(gScrapHandle, Size(s.size()));
    // If allocation failed, the handle stays null, the copy is skipped, and the next sync tries
    // again.
    if (gScrapHandle && !s.empty()) std::memcpy(*gScrapHandle, s.data(), s.size());
}

// ---- layout ------------------------------------------------------------------------------

int lastLine(const TEObject& o) {
    const TERec& r = *o.rec;
    // The empty line after a final CR can hold the caret.
    if (!o.text.empty() && o.text.back() == '\r') return r.nLines;
    return std::max(0, r.nLines - 1);
}

int lineOf(const TEObject& o, int offset) {
    const std::vector<int>& s = o.starts;
    int n = o.rec->nLines;
    // Offsets at or past the end go to the last line, which may be the empty line after a final
    // CR.
    if (offset >= o.rec->teLength) return lastLine(o);
    int line = int(std::upper_bound(s.begin(), s.begin() + n, offset) - s.begin()) - 1;
    return std::clamp(line, 0, std::max(0, n - 1));
}

// Past the known lines, both give teLength, so the empty line after a final CR starts and ends at
// the text's end.
int lineStart(const TEObject& o, int line) { return line < int(o.starts.size()) ? o.starts[line] : o.rec->teLength; }
int lineEnd(const TEObject& o, int line) { return line + 1 < int(o.starts.size()) ? o.starts[line + 1] : o.rec->teLength; }

int lineLeft(const TEObject& o, int line) {
    const TERec& r = *o.rec;
    int w = tb::te::visibleWidth(o.text, lineStart(o, line), lineEnd(o, line), o.widths);
    int shift = tb::te::justifyOffset(r.just, r.destRect.right - r.destRect.left, w);
    // A line wider than the box starts at its left, or its start could never be seen.
    if (o.singleLine && shift < 0) shift = 0;
    return r.destRect.left + shift;
}

// Lines sit a fixed lineHeight apart from destRect.top, so scrolling needs only to move destRect.
int lineTop(const TEObject& o, int line) { return o.rec->destRect.top + line * o.rec->lineHeight; }

int xOf(const TEObject& o, int offset) {
    int line = lineOf(o, offset);
    int s = lineStart(o, line);
    // Width is measured from the line start to the offset, capped at the line's end.
    return lineLeft(o, line) + o.widths.of(o.text, s, std::min(offset, lineEnd(o, line)));
}

int offsetAt(const TEObject& o, Point pt) {
    const TERec& r = *o.rec;
    // At least 1, so a zero lineHeight cannot divide by zero.
    int lh = std::max<int>(1, r.lineHeight);
    int dv = pt.v - r.destRect.top;
    int line = dv < 0 ? 0 : dv / lh;
    line = std::clamp(line, 0, lastLine(o));
    int s = lineStart(o, line), e = lineEnd(o, line);
    // Only the empty line after a final CR lies past nLines, and its only place is the end of the
    // text.
    if (line >= r.nLines) return r.teLength;
    // The caret may not stand after a line's CR, nor after the blank a wrapped line ends
    // with (that place is the next line's start).
    int limit = e;
    if (e > s && (o.text[e - 1] == '\r' || (e < r.teLength && o.text[e - 1] == ' '))) limit = e - 1;
    int x = lineLeft(o, line);
    for (int i = s; i < limit; ++i) {
        int w = o.widths.of(static_cast<unsigned char>(o.text[i]));
        // A click left of a character's middle picks the place before it. For example, a 7-pixel
        // character starting at x 20 splits at 24, so h 23 returns i and h 24 moves on.
        if (pt.h < x + (w + 1) / 2) return i;
        x += w;
    }
    // Right of every character, the result is the line's last allowed place.
    return limit;
}

void syncRecord(TEObject& o) {
    TERec& r = *o.rec;
    // hText receives a full copy of the text on every sync.
    r.teLength = short(o.text.size());
    if (r.hText) {
        tb::memory::resize(r.hText, Size(o.text.size()));
        if (!o.text.empty()) std::memcpy(*r.hText, o.text.data(), o.text.size());
    }
    // Clamping the start first, then the end to at least the start, keeps 0 <= selStart <= selEnd
    // <= teLength even after the text shrank.
    r.selStart = short(std::clamp<int>(r.selStart, 0, r.teLength));
    r.selEnd = short(std::clamp<int>(r.selEnd, r.selStart, r.teLength));
    int line = lineOf(o, r.selStart);
    // selPoint is the top-left of the caret at selStart, which draw uses for the caret; selRect is
    // that one-pixel column, which TEIdle redraws to blink.
    r.selPoint = Point{short(lineTop(o, line)), short(xOf(o, r.selStart))};
    r.selRect = Rect{r.selPoint.v, r.selPoint.h, short(r.selPoint.v + r.lineHeight), short(r.selPoint.h + 1)};
}

void recalc(TEObject& o) {
    TERec& r = *o.rec;
    // Single-line records pass the largest int as the width, so width never forces a break.
    int width = o.singleLine ? std::numeric_limits<int>::max() : std::max(1, r.destRect.right - r.destRect.left);
    o.starts = tb::te::breakLines(o.text, o.widths, width);
    r.nLines = short(o.starts.size() - 1);
    std::fill(r.lineStarts, r.lineStarts + r.nLines + 1, 0);
    // The record's fixed lineStarts array gets only as many entries as fit; any later lines exist
    // only in starts.
    for (std::size_t i = 0; i < o.starts.size() && i < sizeof r.lineStarts / sizeof r.lineStarts[0]; ++i)
        r.lineStarts[i] = short(o.starts[i]);
    syncRecord(o);
}

// ---- drawing -----------------------------------------------------------------------------

void draw(TEObject& o, Rect area) {
    TERec& r = *o.rec;
    OpaqueGrafPtr* port = r.inPort;
    if (!port) return;
    Rect clip;
    // Draws only the part of the requested area inside both the view and the port's pixels, and
    // does nothing when they don't meet.
    if (!SectRect(&area, &r.viewRect, &clip)) return;
    Rect store{0, 0, short(port->height), short(port->width)};
    if (!SectRect(&clip, &store, &clip)) return;

    // Drawn off screen first, so nothing spills outside the view.
    OpaqueGrafPtr buf;
    buf.resize(clip.right - clip.left, clip.bottom - clip.top);
    // Buffer coordinates are local coordinates minus the clip's top-left corner.
    const int ox = clip.left, oy = clip.top;
    tb::qd::fillRect(&buf, Rect{0, 0, short(buf.height), short(buf.width)}, port->backColor);

    int lh = std::max<int>(1, r.lineHeight);
    int first = std::max(0, (clip.top - r.destRect.top) / lh);
    int last = std::min(lastLine(o), (clip.bottom - r.destRect.top) / lh);
    bool hilite = r.active && r.selStart < r.selEnd;
    for (int line = first; line <= last; ++line) {
        int s = lineStart(o, line), e = lineEnd(o, line);
        int top = lineTop(o, line), left = lineLeft(o, line);
        // Highlights a line when the selection overlaps its span from s to e.
        if (hilite && r.selStart < e + (line == lastLine(o) ? 1 : 0) && r.selEnd > s) {
            int a = std::max<int>(r.selStart, s), b = std::min<int>(r.selEnd, e);
            int x0 = left + o.widths.of(o.text, s, a);
            int x1 = left + o.widths.of(o.text, s, b);
            // A selection that runs on past the line fills it to the right edge.
            if (r.selEnd > e || (b == e && e > s && o.text[e - 1] == '\r')) x1 = std::max<int>(x1, r.destRect.right);
            tb::qd::fillRect(&buf, Rect{short(top - oy), short(x0 - ox), short(top + lh - oy), short(x1 - ox)}, kHilite);
        }
        // CRs at the end of the line are left out of the drawn run.
        int n = e - s;
        while (n > 0 && o.text[s + n - 1] == '\r') --n;
        if (n > 0)
            tb::qd::drawText(&buf, left - ox, top + r.fontAscent - oy, r.txFont, r.txSize, r.txFace, port->foreColor,
                             reinterpret_cast<const unsigned char*>(o.text.data()) + s, n);
    }
    // The caret shows only for an active record with an empty selection, during the on phase of
    // the blink.
    if (r.active && r.caretState && r.selStart == r.selEnd) {
        int x = r.selPoint.h, top = r.selPoint.v;
        tb::qd::fillRect(&buf, Rect{short(top - oy), short(x - ox), short(top + lh - oy), short(x + 1 - ox)},
                         port->foreColor);
    }
    // Copies the buffer to the port at the clip rect.
    tb::qd::blit(&buf, Rect{0, 0, short(buf.height), short(buf.width)}, port, clip);
}

void redraw(TEObject& o) { draw(o, o.rec->viewRect); }

void showCaretNow(TEObject& o) {
    // Restarting the blink here keeps the caret visible right after any edit, move or click.
    o.rec->caretState = 1;
    o.rec->caretTime = tb::host() ? tb::host()->ticks() : 0;
}

// The end that keys and drags move; the other end is the anchor.
int freeEnd(const TEObject& o) { return o.freeAtStart ? o.rec->selStart : o.rec->selEnd; }

// Moves a single line sideways; the destination keeps to what a Rect can hold, so a line
// far longer than any view stops sliding instead of wrapping around.
void slide(TEObject& o, int dh) {
    const TERec& r = *o.rec;
    constexpr int kMin = std::numeric_limits<short>::min(), kMax = std::numeric_limits<short>::max();
    // Limits dh so both destRect edges stay within a short. For example, with left at -32000, a dh
    // of -1000 becomes -768.
    dh = std::clamp(dh, kMin - int(r.destRect.left), kMax - int(r.destRect.right));
    // A distance past a short goes in two moves.
    while (dh) {
        int step = std::clamp(dh, kMin, kMax);
        // Goes through TEScroll, so the record is synced and redrawn after each step.
        TEScroll(short(step), 0, reinterpret_cast<TEHandle>(&o.master));
        dh -= step;
    }
}

// Single-line records: slides the text sideways so the offset's place is inside the view,
// and so no room is left empty at the right while text is hidden at the left. The text
// never moves right of the view's left edge.
void followSideways(TEObject& o, int offset) {
    TERec& r = *o.rec;
    if (!o.singleLine) return;
    const int left = r.viewRect.left, right = r.viewRect.right - 1; // the caret is a pixel wide
    if (right < left) return;
    int line = lineOf(o, offset);
    int x = xOf(o, offset);
    int end = lineLeft(o, line) + tb::te::visibleWidth(o.text, lineStart(o, line), lineEnd(o, line), o.widths);
    int dh = 0;
    // Moves just enough to bring x to the nearer view edge.
    if (x < left) dh = left - x;
    else if (x > right) dh = right - x;
    // If the line's end would stop short of the right edge, slides further right to close the gap.
    // The next line caps rightward motion at where destRect.left meets the view's left. For
    // example, with view left 0, right 99, destRect.left -50 and a 120-pixel line ending at 70, dh
    // grows by 29, within the cap of 50.
    if (end + dh < right) dh += right - (end + dh);
    if (dh > 0) dh = std::min(dh, std::max(0, left - r.destRect.left));
    slide(o, dh);
}

void selView(TEObject& o) {
    TERec& r = *o.rec;
    int line = lineOf(o, r.selStart);
    int top = lineTop(o, line), bottom = top + r.lineHeight;
    int dv = 0;
    if (top < r.viewRect.top) dv = r.viewRect.top - top;
    else if (bottom > r.viewRect.bottom) dv = -std::min(bottom - r.viewRect.bottom, top - r.viewRect.top);
    if (dv) TEScroll(0, short(dv), reinterpret_cast<TEHandle>(&o.master));
}

// What a single-line record shows follows the caret always: that is what the mode is for.
void keepInView(TEObject& o) {
    // Vertical scrolling waits on autoView; sideways following applies to single-line records
    // regardless.
    if (o.rec->autoView) selView(o);
    followSideways(o, freeEnd(o));
}

void afterEdit(TEObject& o) {
    recalc(o);
    showCaretNow(o);
    // After an edit, selEnd is the moving end again.
    o.freeAtStart = false;
    keepInView(o);
    redraw(o);
}

// Replaces the selection; false (and nothing changed) when the text would grow too long.
bool replaceSelection(TEObject& o, const char* text, long length) {
    TERec& r = *o.rec;
    if (length < 0) return false;
    // A null text inserts nothing, so the call only deletes the selection.
    if (!text) length = 0;
    long keep = long(o.text.size()) - (r.selEnd - r.selStart);
    // keep is what survives the deletion. For example, 100 characters with 10 selected and 5
    // inserted checks 95 against teMaxLength.
    if (keep + length > teMaxLength) return false;
    // Built afresh rather than replaced in place, so text taken from the record itself is
    // safe too; GCC 12 at -O3 also reports a false overlap for the in-place form.
    std::string next;
    next.reserve(std::size_t(keep + length));
    next.append(o.text, 0, std::size_t(r.selStart));
    if (length) next.append(text, std::size_t(length));
    next.append(o.text, std::size_t(r.selEnd), std::string::npos);
    o.text.swap(next);
    // The caret lands just after the inserted text.
    r.selStart = r.selEnd = short(r.selStart + length);
    return true;
}

// Where the caret goes from `from` for an arrow (28 to 31), Home (1) or End (4); -1 for
// any other key.
int moved(const TEObject& o, int from, unsigned char key) {
    const TERec& r = *o.rec;
    switch (key) {
    case 28: return std::max(0, from - 1);
    case 29: return std::min<int>(r.teLength, from + 1);
    case 30: case 31: { // same place on the next line over
        int line = lineOf(o, from) + (key == 30 ? -1 : 1);
        if (line < 0) return 0;
        if (line > lastLine(o)) return r.teLength;
        // Up or down keeps the caret's x by asking offsetAt at the neighbouring line's top. Past
        // the first or last line, the caret goes to the text's start or end.
        return offsetAt(o, Point{short(lineTop(o, line)), short(xOf(o, from))});
    }
    case 1: return lineStart(o, lineOf(o, from));
    case 4: { // the line's last place, as a click far right of it gives
        int line = lineOf(o, from);
        // A single line may be wider than any coordinate reaches: its end is where it breaks.
        if (o.singleLine) {
            int end = lineEnd(o, line);
            return end > lineStart(o, line) && o.text[std::size_t(end - 1)] == '\r' ? end - 1 : end;
        }
        return offsetAt(o, Point{short(lineTop(o, line)), std::numeric_limits<short>::max()});
    }
    default: return -1;
    }
}

void caretMoved(TEObject& o) {
    // Like afterEdit without recalc: the text is unchanged and only the selection moved.
    syncRecord(o);
    showCaretNow(o);
    keepInView(o);
    redraw(o);
}

// Bytes 0x80 and up count as word characters, so MacRoman letters outside ASCII join words when
// double-clicking.
bool isWordChar(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; }

} // namespace

// ---- the operations ----------------------------------------------------------------------

TEHandle TENew(const Rect* destRect, const Rect* viewRect) {
    if (!destRect || !viewRect) return nullptr;
    auto o = std::make_unique<TEObject>();
    // master must point at rec before the handle is formed, since the handle is &master.
    o->master = o->rec.get();
    TERec& r = *o->rec;
    // The record is zeroed, so every field not set below starts at 0.
    std::memset(&r, 0, sizeof r);
    r.destRect = *destRect;
    r.viewRect = *viewRect;
    GrafPtr port = nullptr;
    GetPort(&port);
    // The record draws into whichever port is current when it is created.
    r.inPort = port;
    r.txFont = port ? port->txFont : 0;
    r.txSize = port ? port->txSize : 0;
    r.txFace = port ? Style(port->txFace) : Style(0);
    r.just = teJustLeft;
    r.hText = tb::memory::allocate(0);
    tb::fonts::Metrics m = tb::fonts::metrics(r.txFont, tb::qd::effectiveSize(r.txSize), r.txFace);
    r.fontAscent = m.ascent;
    r.lineHeight = short(m.ascent + m.descent + m.leading);
    o->widths.set(r.txFont, tb::qd::effectiveSize(r.txSize), r.txFace);
    // -1 matches no offset, so the first click can never count as a double click.
    r.clickLoc = -1;
    TEHandle h = reinterpret_cast<TEHandle>(&o->master);
    // The reference is taken before the move; only the unique_ptr moves, so the object stays where
    // it is.
    TEObject& ref = *o;
    records()[h] = std::move(o);
    recalc(ref);
    return h;
}

void TEDispose(TEHandle hTE) {
    TEObject* o = objectOf(hTE);
    if (!o) return;
    if (o->rec->hText) tb::memory::release(o->rec->hText);
    // Erasing destroys the object and its TERec; the handle must not be used after this.
    records().erase(hTE);
}

void TESetText(const void* text, long length, TEHandle hTE) {
    TEObject* o = objectOf(hTE);
    if (!o || length < 0 || (length > 0 && !text)) return;
    // Text past teMaxLength is cut, not refused.
    o->text.assign(static_cast<const char*>(text), std::size_t(std::min<long>(length, teMaxLength)));
    // The caret goes to the end of the new text.
    o->rec->selStart = o->rec->selEnd = short(o->text.size());
    o->freeAtStart = false;
    // New text is shown from its start.
    if (o->singleLine && o->rec->destRect.left < o->rec->viewRect.left)
        OffsetRect(&o->rec->destRect, short(o->rec->viewRect.left - o->rec->destRect.left), 0);
    recalc(*o);
}

CharsHandle TEGetText(TEHandle hTE) {
    TEObject* o = objectOf(hTE);
    return o ? reinterpret_cast<CharsHandle>(o->rec->hText) : nullptr;
}

void TEInsert(const void* text, long length, TEHandle hTE) {
    TEObject* o = objectOf(hTE);
    if (!o || length <= 0 || !text) return;
    TERec& r = *o->rec;
    // Text that would grow too long is not inserted at all, not even in part.
    if (long(o->text.size()) + length > teMaxLength) return;
    // Inserts before the selection, which shifts by length and stays selected.
    o->text.insert(std::size_t(r.selStart), static_cast<const char*>(text), std::size_t(length));
    r.selStart = short(r.selStart + length);
    r.selEnd = short(r.selEnd + length);
    afterEdit(*o);
}

void TEDelete(TEHandle hTE) {
    TEObject* o = objectOf(hTE);
    if (!o) return;
    TERec& r = *o->rec;
    // With nothing selected, nothing is deleted or redrawn.
    if (r.selStart == r.selEnd) return;
    o->text.erase(std::size_t(r.selStart), std::size_t(r.selEnd - r.selStart));
    r.selEnd = r.selStart;
    afterEdit(*o);
}

void TESetSelect(long selStart, long selEnd, TEHandle hTE) {
    TEObject* o = objectOf(hTE);
    if (!o) return;
    long n = long(o->text.size());
    // Offsets are clamped into the text and swapped if reversed. For example, (10, 2) on 5
    // characters selects 2 to 5.
    selStart = std::clamp(selStart, 0L, n);
    selEnd = std::clamp(selEnd, 0L, n);
    if (selEnd < selStart) std::swap(selStart, selEnd);
    o->rec->selStart = short(selStart);
    o->rec->selEnd = short(selEnd);
    o->freeAtStart = false;
    syncRecord(*o);
    showCaretNow(*o);
    redraw(*o);
}

void TEKey(short key, TEHandle hTE) {
    TEObject* o = objectOf(hTE);
    if (!o) return;
    TERec& r = *o->rec;
    // Only the low byte, the character code, is used.
    unsigned char c = static_cast<unsigned char>(key & 0xFF);
    int caret = -1;
    switch (c) {
    case 28: // left and right first drop a selection at its own end
        caret = r.selStart < r.selEnd ? r.selStart : moved(*o, r.selStart, c);
        break;
    case 29:
        caret = r.selStart < r.selEnd ? r.selEnd : moved(*o, r.selEnd, c);
        break;
    // Up and Home move from the selection's start; down and End move from its end.
    case 30: case 1: caret = moved(*o, r.selStart, c); break;
    case 31: case 4: caret = moved(*o, r.selEnd, c); break;
    case 8: // backspace
        // With no selection, backspace takes the character before the caret. At offset 0 nothing
        // is removed, but the record is still refreshed and redrawn.
        if (r.selStart == r.selEnd && r.selStart > 0) --r.selStart;
        if (r.selStart < r.selEnd) {
            o->text.erase(std::size_t(r.selStart), std::size_t(r.selEnd - r.selStart));
            r.selEnd = r.selStart;
        }
        afterEdit(*o);
        return;
    case 0x7F: // forward delete
        if (r.selStart == r.selEnd && r.selEnd < r.teLength) ++r.selEnd;
        if (r.selStart < r.selEnd) {
            o->text.erase(std::size_t(r.selStart), std::size_t(r.selEnd - r.selStart));
            r.selEnd = r.selStart;
        }
        afterEdit(*o);
        return;
    default: {
        if (c != '\r' && c != '\t' && c < 0x20) return; // other control characters do nothing
        char ch = char(c);
        // A keystroke that would exceed teMaxLength is dropped without a redraw.
        if (replaceSelection(*o, &ch, 1)) afterEdit(*o);
        return;
    }
    }
    // Arrow, Home and End keys collapse any selection to the computed caret.
    r.selStart = r.selEnd = short(caret);
    o->freeAtStart = false;
    caretMoved(*o);
}

void TEKeyExtend(short key, TEHandle hTE) {
    TEObject* o = objectOf(hTE);
    if (!o) return;
    TERec& r = *o->rec;
    // The anchor is the end that stays put. For example, with selection 3 to 8, freeAtStart set
    // and Left pressed, the free end goes to 2, giving 2 to 8 with the start still free.
    int anchor = o->freeAtStart ? r.selEnd : r.selStart;
    int to = moved(*o, freeEnd(*o), static_cast<unsigned char>(key & 0xFF));
    // Keys other than arrows, Home and End do nothing.
    if (to < 0) return;
    r.selStart = short(std::min(anchor, to));
    r.selEnd = short(std::max(anchor, to));
    o->freeAtStart = to < anchor;
    caretMoved(*o);
}

void TEClick(Point pt, Boolean extend, TEHandle hTE) {
    TEObject* o = objectOf(hTE);
    if (!o) return;
    TERec& r = *o->rec;
    UInt32 now = tb::host() ? tb::host()->ticks() : 0;
    int at = offsetAt(*o, pt);
    // A double click needs the same offset within kDoubleClickTicks and no extension.
    bool dbl = !extend && at == r.clickLoc && now - r.clickTime <= kDoubleClickTicks;
    int anchorA, anchorB; // the fixed part of the selection while dragging
    if (extend && r.selStart < r.selEnd) {
        // Extends from the end farther from the click.
        int mid = (r.selStart + r.selEnd) / 2;
        anchorA = anchorB = at < mid ? r.selEnd : r.selStart;
    } else if (extend) {
        anchorA = anchorB = r.selStart;
    } else if (dbl) {
        anchorA = at;
        anchorB = at;
        while (anchorA > 0 && isWordChar(static_cast<unsigned char>(o->text[anchorA - 1]))) --anchorA;
        while (anchorB < r.teLength && isWordChar(static_cast<unsigned char>(o->text[anchorB]))) ++anchorB;
    } else {
        anchorA = anchorB = at;
    }
    // The selection always covers both anchors plus pos, so dragging from a double-clicked word
    // keeps the whole word selected.
    auto select = [&](int pos) {
        int s = std::min(anchorA, pos), e = std::max(anchorB, pos);
        r.selStart = short(s);
        r.selEnd = short(e);
        o->freeAtStart = pos < anchorA;
        syncRecord(*o);
        showCaretNow(*o);
        redraw(*o);
    };
    select(at);
    r.clickLoc = short(at);
    r.clickTime = now;

    OpaqueGrafPtr* port = r.inPort;
    // Loops while trackStep reports that the drag continues, re-selecting at the mouse each time,
    // and calls endTracking once it stops.
    while (tb::events::trackStep()) {
        if (!port || !tb::host()) break;
        Point m = tb::host()->mouse();
        // The mouse is given in global coordinates; subtracting the port origin makes them local.
        Point local{short(m.v - port->origin.v), short(m.h - port->origin.h)};
        // Past the top or bottom of the view the text scrolls a line at a time, but never
        // beyond its first or last line.
        int lh = r.lineHeight;
        if (local.v < r.viewRect.top && r.destRect.top < r.viewRect.top)
            TEScroll(0, short(std::min(lh, r.viewRect.top - r.destRect.top)), hTE);
        else if (local.v >= r.viewRect.bottom) {
            int textBottom = lineTop(*o, lastLine(*o)) + lh;
            if (textBottom > r.viewRect.bottom) TEScroll(0, short(-std::min(lh, textBottom - r.viewRect.bottom)), hTE);
        }
        // A single line slides sideways the same way, about a character at a time.
        if (o->singleLine) {
            // The width of 'n', at least one pixel, serves as the sideways step.
            int step = std::max(1, o->widths.of('n'));
            if (local.h < r.viewRect.left && r.destRect.left < r.viewRect.left)
                slide(*o, std::min(step, r.viewRect.left - r.destRect.left));
            else if (local.h >= r.viewRect.right) {
                int line = lineOf(*o, freeEnd(*o));
                int end = lineLeft(*o, line) +
                          tb::te::visibleWidth(o->text, lineStart(*o, line), lineEnd(*o, line), o->widths);
                if (end > r.viewRect.right - 1) slide(*o, -std::min(step, end - (r.viewRect.right - 1)));
            }
        }
        // Re-selects after any scroll, so the offset is taken against the moved text.
        select(offsetAt(*o, local));
    }
    tb::events::endTracking();
}

void TEActivate(TEHandle hTE) {
    TEObject* o = objectOf(hTE);
    if (!o) return;
    o->rec->active = 1;
    // Showing the caret at once avoids waiting a blink period after activation.
    showCaretNow(*o);
    redraw(*o);
}

void TEDeactivate(TEHandle hTE) {
    TEObject* o = objectOf(hTE);
    if (!o) return;
    o->rec->active = 0;
    // Caret state goes off too, so a deactivated record draws with neither caret nor highlight.
    o->rec->caretState = 0;
    redraw(*o);
}

void TEIdle(TEHandle hTE) {
    TEObject* o = objectOf(hTE);
    if (!o || !o->rec->active || !tb::host()) return;
    TERec& r = *o->rec;
    UInt32 now = tb::host()->ticks();
    // The difference is unsigned, so a tick count that wrapped still compares correctly.
    if (now - r.caretTime < kCaretTicks) return;
    r.caretTime = now;
    r.caretState = !r.caretState;
    // Only the caret's column is redrawn; with a selection there is no caret, so nothing is drawn.
    if (r.selStart == r.selEnd) draw(*o, r.selRect);
}

void TEUpdate(const Rect* rUpdate, TEHandle hTE) {
    TEObject* o = objectOf(hTE);
    if (!o || !rUpdate) return;
    draw(*o, *rUpdate);
}

void TEScroll(short dh, short dv, TEHandle hTE) {
    TEObject* o = objectOf(hTE);
    // A zero scroll skips the redraw.
    if (!o || (dh == 0 && dv == 0)) return;
    // Only destRect moves; lines keep their offsets and are positioned from it.
    OffsetRect(&o->rec->destRect, dh, dv);
    syncRecord(*o);
    redraw(*o);
}

void TESelView(TEHandle hTE) {
    TEObject* o = objectOf(hTE);
    if (o) keepInView(*o);
}

void TESetSingleLine(Boolean singleLine, TEHandle hTE) {
    TEObject* o = objectOf(hTE);
    if (!o || o->singleLine == bool(singleLine)) return;
    o->singleLine = singleLine;
    // Leaving single-line mode puts text that had slid left back at the view's left.
    if (!singleLine && o->rec->destRect.left < o->rec->viewRect.left)
        OffsetRect(&o->rec->destRect, short(o->rec->viewRect.left - o->rec->destRect.left), 0);
    recalc(*o);
}

void TEAutoView(Boolean fAuto, TEHandle hTE) {
    if (TEObject* o = objectOf(hTE)) o->rec->autoView = fAuto ? 1 : 0;
}

void TESetAlignment(short just, TEHandle hTE) {
    if (TEObject* o = objectOf(hTE)) {
        o->rec->just = just;
        // Line breaks don't depend on justification, so syncRecord is enough. The new alignment
        // shows on the next draw.
        syncRecord(*o);
    }
}

void TECalText(TEHandle hTE) {
    if (TEObject* o = objectOf(hTE)) recalc(*o);
}

short TEGetOffset(Point pt, TEHandle hTE) {
    TEObject* o = objectOf(hTE);
    // Returns 0 for an unknown handle.
    return o ? short(offsetAt(*o, pt)) : 0;
}

Point TEGetPoint(short offset, TEHandle hTE) {
    TEObject* o = objectOf(hTE);
    if (!o) return Point{0, 0};
    // Offsets outside the text are clamped to its start or end before the point is computed.
    int off = std::clamp<int>(offset, 0, o->rec->teLength);
    int line = lineOf(*o, off);
    // The classic answer is the baseline below the character's left edge.
    return Point{short(lineTop(*o, line) + o->rec->fontAscent), short(xOf(*o, off))};
}

void TECopy(TEHandle hTE) {
    TEObject* o = objectOf(hTE);
    if (!o) return;
    TERec& r = *o->rec;
    // An empty selection stores an empty scrap.
    privateScrap() = o->text.substr(std::size_t(r.selStart), std::size_t(r.selEnd - r.selStart));
    syncScrapHandle();
}

void TECut(TEHandle hTE) {
    TEObject* o = objectOf(hTE);
    if (!o) return;
    // Copies before deleting, since deleting collapses the selection.
    TECopy(hTE);
    TEDelete(hTE);
}

void TEPaste(TEHandle hTE) {
    TEObject* o = objectOf(hTE);
    if (!o) return;
    const std::string& s = privateScrap();
    // A paste that would exceed teMaxLength changes nothing.
    if (replaceSelection(*o, s.data(), long(s.size()))) afterEdit(*o);
}

OSErr TEFromScrap() {
    ScrapRef scrap = nullptr;
    if (GetCurrentScrap(&scrap) != noErr) return noScrapErr;
    Size n = 0;
    // Gets the size first, then the data into a buffer of that size. GetScrapFlavorData reports
    // the bytes it copied, hence the resize.
    if (GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &n) != noErr) return noTypeErr;
    std::string s(std::size_t(n), '\0');
    if (GetScrapFlavorData(scrap, kScrapFlavorTypeText, &n, s.data()) != noErr) return noTypeErr;
    s.resize(std::size_t(n));
    // Cut to teMaxLength, like TESetText.
    if (s.size() > std::size_t(teMaxLength)) s.resize(teMaxLength);
    privateScrap() = std::move(s);
    syncScrapHandle();
    return noErr;
}

OSErr TEToScrap() {
    ScrapRef scrap = nullptr;
    // Clearing first removes every flavour, so the text put cannot fail as a duplicate.
    if (ClearCurrentScrap() != noErr || GetCurrentScrap(&scrap) != noErr) return noScrapErr;
    const std::string& s = privateScrap();
    // The scrap holds MacRoman; PutScrapFlavor converts it to UTF-8 for the host.
    return OSErr(PutScrapFlavor(scrap, kScrapFlavorTypeText, 0, Size(s.size()), s.data()));
}

long TEGetScrapLength() { return long(privateScrap().size()); }

void TESetScrapLength(long length) {
    // Growing pads with NUL bytes, and the length is clamped to between 0 and teMaxLength.
    privateScrap().resize(std::size_t(std::clamp<long>(length, 0, teMaxLength)));
    syncScrapHandle();
}

Handle TEScrapHandle() {
    // Synced on every call, so the handle always matches the current scrap string.
    syncScrapHandle();
    return gScrapHandle;
}

void TETextBox(const void* text, long length, const Rect* box, short just) {
    if (!box) return;
    GrafPtr port = nullptr;
    GetPort(&port);
    if (!port) return;
    Rect b = *box;
    // An empty or inverted box draws nothing, not even the background.
    if (b.right <= b.left || b.bottom <= b.top) return;
    // The box is erased even when there is no text to draw.
    tb::qd::fillRect(port, b, port->backColor);
    if (!text || length <= 0) return;
    std::string s(static_cast<const char*>(text), std::size_t(std::min<long>(length, teMaxLength)));
    short size = tb::qd::effectiveSize(port->txSize);
    tb::te::Widths widths;
    widths.set(port->txFont, size, port->txFace);
    tb::fonts::Metrics m = tb::fonts::metrics(port->txFont, size, port->txFace);
    int lh = m.ascent + m.descent + m.leading;
    // Wraps to the box's width with the port's font, independently of any TE record.
    std::vector<int> starts = tb::te::breakLines(s, widths, b.right - b.left);
    // Lines are laid out in the whole box but drawn off screen only where the port is.
    Rect store{0, 0, short(port->height), short(port->width)}, clip;
    if (!SectRect(&b, &store, &clip)) return;
    OpaqueGrafPtr buf;
    buf.resize(clip.right - clip.left, clip.bottom - clip.top);
    tb::qd::fillRect(&buf, Rect{0, 0, short(buf.height), short(buf.width)}, port->backColor);
    // How far the visible part's top-left lies inside the box; this converts box coordinates to
    // buffer coordinates.
    const int ox = clip.left - b.left, oy = clip.top - b.top;
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        int from = starts[i], to = starts[i + 1];
        int top = int(i) * lh;
        // Stops at the first line starting below the box or below the buffer; a line crossing the
        // bottom is still drawn, clipped by the buffer.
        if (top >= b.bottom - b.top || top - oy >= buf.height) break;
        // Skips lines that lie wholly above the visible part.
        if (top + lh <= oy) continue;
        int w = tb::te::visibleWidth(s, from, to, widths);
        int x = tb::te::justifyOffset(just, b.right - b.left, w);
        int n = to - from;
        while (n > 0 && s[from + n - 1] == '\r') --n;
        tb::qd::drawText(&buf, x - ox, top + m.ascent - oy, port->txFont, size, port->txFace, port->foreColor,
                         reinterpret_cast<const unsigned char*>(s.data()) + from, n);
    }
    // Copies the buffer to the port at the clip rect, the only place where the box and the port
    // meet.
    tb::qd::blit(&buf, Rect{0, 0, short(buf.height), short(buf.width)}, port, clip);
}
