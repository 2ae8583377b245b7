/*
 * Emulates a Dialog Manager on top of the toolbox's windows, controls and TextEdit. Dialogs are
 * built from DLOG, DITL and ALRT resources, or from item specs passed to newDialog; each item
 * becomes a control, and edit fields also get a TextEdit record. Each dialog record is owned by a
 * registry keyed by its own address, and is released when its window is disposed. ModalDialog
 * waits for events and offers each first to a filter (StdFilterProc by default, which maps Return,
 * Escape and Cmd-period to items), then to handleEvent. handleEvent redraws, tracks clicks, moves
 * the focus and feeds keys to the focused field. runAlert builds a centred alert, runs ModalDialog
 * until an item is chosen, then disposes it.
 */
#include "Dialogs/DialogRecord.h"

#include "Controls/ControlRecord.h"
#include "Events/EventQueue.h"
#include "QuickDraw/Draw.h"
#include "Text/MacRoman.h"
#include "Windows/Compositor.h"
#include "Windows/WindowRecord.h"
#include "tb/Controls.h"
#include "tb/Driver.h"
#include "tb/Events.h"
#include "tb/Host.h"
#include "tb/Resources.h"
#include "tb/Windows.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>

namespace {

using tb::dialogs::Item;

// Text size set in each new dialog's port before its items are built, so the line heights of its
// TextEdit fields follow it.
constexpr short kDialogSize = 12;
// Longest text typing can produce in a field; keyDown refuses printable characters beyond it.
constexpr std::size_t kMaxFieldLength = 255;
constexpr RGBColor kFieldFrame{0x7000, 0x7000, 0x7000};

// Font number from SetDialogFont, applied only to dialogs created afterwards.
short gDialogFont = 0;
// Texts from ParamText; substituted puts them in place of ^0 through ^3. They stay set across
// dialogs until replaced.
std::string gParams[4];

// Owns every live dialog record, keyed by its own address, so a DialogRef is usable exactly while
// it is a key here. It is a function-local static so it exists before any static initialiser calls
// it.
std::map<DialogRef, std::unique_ptr<OpaqueDialogPtr>>& registry() {
    static std::map<DialogRef, std::unique_ptr<OpaqueDialogPtr>> m;
    return m;
}
// Draw callbacks for user items, per dialog and then per item number; releaseRecord erases a
// dialog's entry with it.
std::map<DialogRef, std::map<DialogItemIndex, std::function<void(const Rect&)>>>& userDrawers() {
    static std::map<DialogRef, std::map<DialogItemIndex, std::function<void(const Rect&)>>> m;
    return m;
}

// Item numbers are 1-based. An unknown dialog or an out-of-range number gives null, so a focus or
// default of 0 simply finds no item.
Item* itemOf(DialogRef d, DialogItemIndex n) {
    if (!tb::dialogs::isDialog(d) || n < 1 || n > DialogItemIndex(d->items.size())) return nullptr;
    return &d->items[std::size_t(n - 1)];
}

// The dialog and item behind an item handle (the item's control).
bool findItem(Handle h, DialogRef* d, DialogItemIndex* n) {
    // The handle is compared with each item's control pointer, which is what GetDialogItem hands
    // out as the item handle.
    for (auto& [ref, rec] : registry())
        for (std::size_t i = 0; i < rec->items.size(); ++i)
            if (reinterpret_cast<Handle>(rec->items[i].control) == h) {
                *d = ref;
                *n = DialogItemIndex(i + 1);
                return true;
            }
    return false;
}

// Erasing from the registry destroys the record, so the TextEdit records and drawers go first and
// d must not be used afterwards.
void releaseRecord(DialogRef d) {
    for (Item& item : d->items)
        if (item.te) TEDispose(item.te);
    userDrawers().erase(d);
    registry().erase(d);
}

// Returns at once, because releaseRecord erases the entry the loop is standing on.
void windowGoing(WindowRef w) {
    for (auto& [ref, rec] : registry())
        if (rec->window == w) {
            releaseRecord(ref);
            return;
        }
}

// Drawing a port other than the current one: QuickDraw text goes to the current port.
struct PortScope {
    // The destructor puts the saved port back on every way out of the enclosing scope.
    explicit PortScope(GrafPtr port) {
        GetPort(&saved);
        SetPort(port);
    }
    ~PortScope() { SetPort(saved); }
    GrafPtr saved = nullptr;
};

// Substitution happens at every draw, so a later ParamText shows up the next time the text is
// drawn.
void drawStaticText(DialogRef d, const Item& item) {
    PortScope scope(&d->window->port);
    std::string text = tb::dialogs::substituted(item.text);
    TETextBox(text.data(), long(text.size()), &item.rect, teFlushDefault);
}

// The frame is drawn 3 pixels outside the item's rectangle, on the TextEdit record's own port;
// itemAt widens the hit area by the same 3 pixels.
void drawEditField(const Item& item) {
    if (!item.te) return;
    OpaqueGrafPtr* port = (**item.te).inPort;
    Rect frame = item.rect;
    InsetRect(&frame, -3, -3);
    tb::qd::fillRect(port, frame, port->backColor);
    tb::qd::frameRect(port, frame, kFieldFrame);
    TEUpdate(&item.rect, item.te);
}

// Nothing is drawn when the PICT resource cannot be found.
void drawPicture(DialogRef d, const Item& item) {
    PortScope scope(&d->window->port);
    if (PicHandle pic = GetPicture(item.resID)) DrawPicture(pic, &item.rect);
}

void drawIcon(OpaqueGrafPtr* port, short icon) {
    // A stop octagon, a note circle or a caution triangle, 32 pixels at (20, 10).
    const int left = 20, top = 10;
    RGBColor colour = icon == kStopIcon ? RGBColor{0xD000, 0x1800, 0x1800}
                    : icon == kNoteIcon ? RGBColor{0x2000, 0x6000, 0xD000}
                                        : RGBColor{0xF000, 0xC000, 0x0000};
    // Each of the 32 rows is one span centred on x = left + 16, reaching half pixels to each side.
    // For the caution triangle, row 10 gives half 5 and spans x 31 to 41.
    for (int y = 0; y < 32; ++y) {
        int half;
        if (icon == kCautionIcon) half = y / 2;
        else if (icon == kNoteIcon) {
            // dy is twice the row's distance from the centre row 15.5, kept whole. The loop widens
            // the span while its edge stays inside a circle of diameter 32. Row 15 gives dy -1 and
            // half 16; row 0 gives dy -31 and half 4.
            int dy = 2 * y - 31;
            half = 0;
            while ((2 * half + 1) * (2 * half + 1) + dy * dy <= 32 * 32) ++half;
        } else half = std::min({16, 6 + y, 6 + 31 - y});
        tb::qd::fillRect(port, Rect{short(top + y), short(left + 16 - half), short(top + y + 1), short(left + 16 + half)}, colour);
    }
    // A white mark over the shape: i on the note circle, ! on the other two.
    const unsigned char mark = icon == kNoteIcon ? 'i' : '!';
    tb::qd::drawText(port, left + 13, top + 25, 0, 18, 1, RGBColor{0xFFFF, 0xFFFF, 0xFFFF}, &mark, 1);
}

// Only static text, edit fields, pictures and user items are drawn here; other types fall to
// default and draw nothing. Hidden items and unknown numbers draw nothing.
void drawItem(DialogRef d, DialogItemIndex n) {
    Item* item = itemOf(d, n);
    if (!item || item->hidden) return;
    switch (item->type) {
    case kStaticTextDialogItem: drawStaticText(d, *item); break;
    case kEditTextDialogItem: drawEditField(*item); break;
    case kPictureDialogItem: drawPicture(d, *item); break;
    case kUserDialogItem: {
        // operator[] makes an empty drawer map for d when there is none, so a user item with no
        // drawer just stays blank.
        auto& drawers = userDrawers()[d];
        if (auto it = drawers.find(n); it != drawers.end()) it->second(item->rect);
        break;
    }
    default: break;
    }
}

// Only the focused field's TextEdit record is active. n may be 0 to leave no field focused.
void focusOn(DialogRef d, DialogItemIndex n) {
    if (d->focus == n) return;
    if (Item* old = itemOf(d, d->focus); old && old->te) TEDeactivate(old->te);
    d->focus = n;
    if (Item* now = itemOf(d, n); now && now->te) TEActivate(now->te);
}

// The next visible edit field after the focused one, wrapping around; 0 when none.
DialogItemIndex nextField(DialogRef d) {
    // Searches from focus + 1 round to the focus itself. With 4 items and focus 3 the order is 4,
    // 1, 2, 3, so the focused field comes last and is returned when it is the only visible one.
    // With no items the loop never runs and 0 is returned.
    DialogItemIndex count = DialogItemIndex(d->items.size());
    for (DialogItemIndex step = 1; step <= count; ++step) {
        DialogItemIndex n = DialogItemIndex((std::max<int>(d->focus, 0) + step - 1) % count + 1);
        const Item& item = d->items[std::size_t(n - 1)];
        if (item.type == kEditTextDialogItem && !item.hidden) return n;
    }
    return 0;
}

bool isButtonLike(const Item& item) {
    return item.type == kButtonDialogItem || item.type == kCheckBoxDialogItem || item.type == kRadioButtonDialogItem;
}

// Shows a button pressed for a moment, as a key that chooses it does.
void flash(DialogRef d, DialogItemIndex n) {
    // Only push buttons flash. present shows the pressed look before the pause.
    Item* item = itemOf(d, n);
    if (!item || !item->control || item->type != kButtonDialogItem) return;
    HiliteControl(item->control, kControlButtonPart);
    tb::screen::present();
    // Without a host there is no pause and the button is unhighlighted at once.
    if (tb::host()) tb::host()->delay(8);
    HiliteControl(item->control, 0);
}

// Takes the first visible dialog in window-list order before falling back to any dialog at all.
DialogRef frontDialog() {
    for (WindowRef w : tb::wm::windowList())
        if (w->visible) {
            if (DialogRef d = GetDialogFromWindow(w)) return d;
        }
    // A hidden dialog can still be run (it is shown by whoever calls ModalDialog).
    for (WindowRef w : tb::wm::windowList())
        if (DialogRef d = GetDialogFromWindow(w)) return d;
    return nullptr;
}

// Does nothing unless SetDialogTracksCursor turned tracking on. The global mouse is made local by
// subtracting the port origin; the cursor becomes an I-beam over any visible edit field and an
// arrow elsewhere.
void updateCursor(DialogRef d) {
    if (!d->tracksCursor || !tb::host()) return;
    Point m = tb::host()->mouse();
    Point local{short(m.v - d->window->port.origin.v), short(m.h - d->window->port.origin.h)};
    bool overField = false;
    for (const Item& item : d->items) {
        Rect r = item.rect;
        if (item.type == kEditTextDialogItem && !item.hidden && PtInRect(local, &r)) overField = true;
    }
    SetThemeCursor(overField ? kThemeIBeamCursor : kThemeArrowCursor);
}

// The dialog's own answer to an event; true with *itemHit set when an item was hit.
bool handleEvent(DialogRef d, EventRecord& e, DialogItemIndex* itemHit) {
    switch (e.what) {
    // Every update is begun and ended so it is cleared, but only this dialog is redrawn; an update
    // never counts as a hit.
    case updateEvt: {
        WindowRef w = reinterpret_cast<WindowRef>(e.message);
        BeginUpdate(w);
        if (w == d->window) DrawDialog(d);
        EndUpdate(w);
        return false;
    }
    // Clicks in other windows or outside the content end tracking and hit nothing; a drag in the
    // title moves the window and hits nothing.
    case mouseDown: {
        WindowRef w = nullptr;
        short part = FindWindow(e.where, &w);
        if (w != d->window) {
            tb::events::endTracking();
            return false;
        }
        if (part == inDrag) {
            DragWindow(w, e.where, nullptr);
            return false;
        }
        if (part != inContent) {
            tb::events::endTracking();
            return false;
        }
        // Content clicks are turned into port coordinates so they can be compared with item
        // rectangles.
        Point local{short(e.where.v - w->port.origin.v), short(e.where.h - w->port.origin.h)};
        DialogItemIndex n = tb::dialogs::itemAt(d, local);
        Item* item = itemOf(d, n);
        if (!item) {
            tb::events::endTracking();
            return false;
        }
        // The focus moves first so TEClick works on the active record; Shift extends the
        // selection.
        if (item->type == kEditTextDialogItem) {
            focusOn(d, n);
            TEClick(local, (e.modifiers & shiftKey) != 0, item->te);
        } else if (isButtonLike(*item) && item->control) {
            // No part means the mouse was let go outside the control, so nothing is chosen.
            if (TrackControl(item->control, local, nullptr) == kControlNoPart) return false;
        } else if (item->type != kUserDialogItem) {
            tb::events::endTracking();
        }
        // User items track the mouse themselves after the hit is reported.
        if (item->disabled) return false;
        *itemHit = n;
        // A disabled item still takes the click (a field still gets focus and selection) but is
        // not reported.
        return true;
    }
    case keyDown:
    case autoKey: {
        unsigned char ch = static_cast<unsigned char>(e.message & charCodeMask);
        // Tab moves to the next visible field and selects all of it (32767 covers any field
        // length); it is never reported as a hit.
        if (ch == '\t') {
            DialogItemIndex next = nextField(d);
            if (next) {
                focusOn(d, next);
                TESetSelect(0, 32767, d->items[std::size_t(next - 1)].te);
            }
            return false;
        }
        // Command keys are left to the filter, which handles Cmd-period.
        if (e.modifiers & cmdKey) return false;
        Item* field = itemOf(d, d->focus);
        if (!field || !field->te || field->hidden) return false;
        const TERec& r = **field->te;
        // The limit counts what remains after the typed character replaces the selection: 255
        // characters with 3 selected counts 252, so a letter is accepted, while 255 with none
        // selected refuses it. Control characters and delete are not counted as additions.
        bool adds = ch >= 0x20 && ch != 0x7F;
        // A field never holds more than a Pascal string does.
        if (adds && std::size_t(r.teLength - (r.selEnd - r.selStart)) >= kMaxFieldLength) return false;
        // Return and Enter are never inserted; they can only choose an item through the filter.
        if (ch == '\r' || ch == 3) return false;
        // Home, End and the arrow codes 28 to 31 extend the selection when Shift is held.
        bool motion = ch == tb::kHomeChar || ch == tb::kEndChar || (ch >= 28 && ch <= 31);
        if (motion && (e.modifiers & shiftKey)) TEKeyExtend(ch, field->te);
        else TEKey(ch, field->te);
        // Otherwise each editing key reports the focused field, so ModalDialog returns after every
        // keystroke in an enabled field.
        if (field->disabled) return false;
        *itemHit = d->focus;
        return true;
    }
    // Activating or deactivating this dialog's window does the same to its focused field.
    case activateEvt:
        if (reinterpret_cast<WindowRef>(e.message) == d->window)
            if (Item* field = itemOf(d, d->focus); field && field->te) {
                if (e.modifiers & activeFlag) TEActivate(field->te);
                else TEDeactivate(field->te);
            }
        return false;
    default:
        return false;
    }
}

// Dialogs built by runAlert are named alert for the driver; all other windows get null.
const char* alertNamer(WindowRef w) {
    DialogRef d = GetDialogFromWindow(w);
    return d && d->alert ? "alert" : nullptr;
}

const char* kindName(const Item& item) {
    switch (item.type) {
    case kButtonDialogItem: return "button";
    case kEditTextDialogItem: return "edit";
    case kStaticTextDialogItem: return "static";
    case kPictureDialogItem: return "picture";
    default: return "other";
    }
}

// Takes no arguments. Prints the items of the first visible dialog in window-list order, one line
// each with its 1-based number, kind and quoted text converted from Mac Roman to UTF-8. With no
// visible dialog it prints nothing and still succeeds.
bool printDialog(const tb::driver::Words& args, std::ostream& out) {
    if (!args.empty()) return false;
    DialogRef d = nullptr;
    for (WindowRef w : tb::wm::windowList())
        if (w->visible && (d = GetDialogFromWindow(w))) break;
    if (!d) return true;
    const Rect& port = d->window->port.portRect;
    for (std::size_t i = 0; i < d->items.size(); ++i) {
        const Item& item = d->items[i];
        // Items that a shortened window cuts off are not seen either.
        Rect shown;
        if (item.hidden || !SectRect(&item.rect, &port, &shown)) continue;
        out << "item: " << i + 1 << " " << kindName(item) << " "
            << tb::driver::quoted(tb::text::macRomanToUtf8(tb::dialogs::itemText(item), true)) << "\n";
    }
    return true;
}

// Registers the dispose observer, the alert namer and the print subject once, during static
// initialisation; newDialog names gRegistered to refer to it.
const bool gRegistered = [] {
    tb::wm::addDisposeObserver(windowGoing);
    tb::driver::addWindowKindNamer(alertNamer);
    tb::driver::registerPrintSubject("dialog", printDialog);
    return true;
}();

// The first byte is the length; a null string gives an empty std::string.
std::string pascal(ConstStr255Param s) {
    return s ? std::string(reinterpret_cast<const char*>(s + 1), s[0]) : std::string();
}

// Cuts the text to 255 bytes to fit the length byte, so out needs room for 256 bytes.
void toPascal(const std::string& s, Str255 out) {
    std::size_t n = std::min<std::size_t>(s.size(), 255);
    out[0] = UInt8(n);
    std::memcpy(out + 1, s.data(), n);
}

// Reads 'DITL' id into items; false when it is missing or cut short.
bool readItemList(short id, std::vector<tb::res::DialogItemSpec>& items) {
    const tb::res::Bytes* ditl = tb::findResourceData(FOUR_CHAR("DITL"), id);
    if (!ditl) return false;
    tb::res::Reader ir(ditl->data(), ditl->size());
    // A count word, then for each item a type byte, a rectangle, a Pascal string and a signed
    // resource ID; ok reports whether the reader ran out of data.
    items.assign(ir.u16(), tb::res::DialogItemSpec{});
    for (tb::res::DialogItemSpec& item : items) {
        item.type = ir.u8();
        item.rect = ir.rect();
        item.text = ir.pstr();
        item.resID = ir.s16();
    }
    return ir.ok();
}

} // namespace

// ---- shared with the colour picker -------------------------------------------------------

namespace tb::dialogs {

// Null and stale pointers both fail, since only registered records count.
bool isDialog(DialogRef d) { return d && registry().count(d); }

// With gParams[0] = "Doc", "Save ^0?" becomes "Save Doc?". "^4" and a trailing "^" are copied as
// written.
std::string substituted(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '^' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3') {
            out += gParams[text[i + 1] - '0'];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Edit fields read teLength bytes from their TextEdit text, static text is substituted, pictures
// and user items have no text, and other items return their stored title.
std::string itemText(const Item& item) {
    if (item.type == kEditTextDialogItem && item.te) {
        CharsHandle h = TEGetText(item.te);
        return std::string(*h, std::size_t((**item.te).teLength));
    }
    if (item.type == kStaticTextDialogItem) return substituted(item.text);
    if (item.type == kPictureDialogItem || item.type == kUserDialogItem) return std::string();
    return item.text;
}

// The answer used when input ends: the cancel item, else the default item, else item 1.
DialogItemIndex cancelAnswer(DialogRef d) {
    if (d->cancelItem) return d->cancelItem;
    if (d->defaultItem) return d->defaultItem;
    return 1;
}

// The first item in list order wins where rectangles overlap. Edit fields count 3 pixels past
// their rectangle, to cover their frame, and hidden items are skipped; 0 means no item.
DialogItemIndex itemAt(DialogRef d, Point local) {
    for (std::size_t i = 0; i < d->items.size(); ++i) {
        const Item& item = d->items[i];
        Rect r = item.rect;
        if (item.type == kEditTextDialogItem) InsetRect(&r, -3, -3);
        if (!item.hidden && PtInRect(local, &r)) return DialogItemIndex(i + 1);
    }
    return 0;
}

// Replaces any drawer already set; draws straight away only while the window is visible.
void setUserItemDrawer(DialogRef d, DialogItemIndex n, std::function<void(const Rect&)> draw) {
    if (!itemOf(d, n)) return;
    userDrawers()[d][n] = std::move(draw);
    if (d->window->visible) drawItem(d, n);
}

// The window is made invisible so the items are built before it is shown. The record is registered
// before items are added, so isDialog and drawItem work during construction.
DialogRef newDialog(const Rect& bounds, const std::string& title, short procID, bool visible,
                    WindowRef behind, const std::vector<res::DialogItemSpec>& specs) {
    (void)gRegistered;
    Str255 t;
    toPascal(title, t);
    WindowRef w = NewCWindow(nullptr, &bounds, t, false, procID, behind, false, 0);
    if (!w) return nullptr;
    SetWindowKind(w, dialogKind);
    auto rec = std::make_unique<OpaqueDialogPtr>();
    rec->window = w;
    DialogRef d = rec.get();
    registry()[d] = std::move(rec);

    // The font and size are set in the dialog's own port, which is current while the fields'
    // TextEdit records are made.
    PortScope scope(&w->port);
    TextFont(gDialogFont);
    TextSize(kDialogSize);
    for (const res::DialogItemSpec& spec : specs) {
        Item item;
        // The top bit of the resource type marks a disabled item. It is kept apart from the type
        // here, and GetDialogItem adds it back.
        item.type = DialogItemType(spec.type & ~kItemDisableBit);
        item.disabled = (spec.type & kItemDisableBit) != 0;
        item.rect = spec.rect;
        item.text = spec.text.substr(0, 255);
        item.resID = spec.resID;
        Str255 itemTitle;
        toPascal(item.text, itemTitle);
        // Buttons, check boxes and radio buttons get standard controls with values from 0 to 1;
        // every other item gets a control of a pane kind with range 0 to 0.
        short proc = -1;
        if (item.type == kButtonDialogItem) proc = pushButProc;
        else if (item.type == kCheckBoxDialogItem) proc = checkBoxProc;
        else if (item.type == kRadioButtonDialogItem) proc = radioButProc;
        if (proc >= 0) {
            item.control = NewControl(w, &item.rect, itemTitle, true, 0, 0, 1, proc, 0);
        } else {
            short kind = item.type == kEditTextDialogItem ? kControlEditTextProc
                       : item.type == kStaticTextDialogItem ? kControlStaticTextProc
                       : item.type == kPictureDialogItem ? kControlPictureProc : kControlUserPaneProc;
            item.control = NewControl(w, &item.rect, itemTitle, true, 0, 0, 0, kind, 0);
        }
        if (item.type == kEditTextDialogItem) {
            Rect r = item.rect;
            // The destination and view rectangles are both the item's rectangle.
            item.te = TENew(&r, &r);
            // A field one line tall never wraps text onto a line it cannot show.
            if (item.te && r.bottom - r.top < 2 * (**item.te).lineHeight) TESetSingleLine(true, item.te);
            TESetText(item.text.data(), long(item.text.size()), item.te);
        }
        // Pointers into items are taken only after the loop, because push_back may move the
        // elements.
        d->items.push_back(std::move(item));
    }
    // Custom items draw themselves through the dialog, by their number.
    for (std::size_t i = 0; i < d->items.size(); ++i) {
        ControlRef c = d->items[i].control;
        if (!c || c->kind != OpaqueControlRef::Kind::custom) continue;
        DialogItemIndex n = DialogItemIndex(i + 1);
        // Custom controls draw through drawItem with the captured dialog and item number.
        c->draw = [d, n](ControlRef) { drawItem(d, n); };
        c->customPart = d->items[i].type == kEditTextDialogItem ? kControlEditTextPart : kControlButtonPart;
        c->dialogItem = &d->items[i];
    }
    // The first edit field starts with the focus and all its text selected.
    for (std::size_t i = 0; i < d->items.size(); ++i)
        if (d->items[i].type == kEditTextDialogItem) {
            TESetSelect(0, 32767, d->items[i].te);
            focusOn(d, DialogItemIndex(i + 1));
            break;
        }
    // Drawn even when hidden, so the content is ready when the window is shown.
    DrawDialog(d);
    if (visible) ShowWindow(w);
    return d;
}

} // namespace tb::dialogs

using tb::dialogs::isDialog;

// ---- the operations ----------------------------------------------------------------------

void SetDialogFont(SInt16 fontNum) { gDialogFont = fontNum; }

// DLOG layout: bounds, procID, visible word, goAway word, refCon, DITL ID and title. A missing or
// short resource, or a bad item list, gives null.
DialogRef GetNewDialog(SInt16 dialogID, void*, WindowRef behind) {
    const tb::res::Bytes* dlog = tb::findResourceData(FOUR_CHAR("DLOG"), dialogID);
    if (!dlog) return nullptr;
    tb::res::Reader r(dlog->data(), dlog->size());
    Rect bounds = r.rect();
    short procID = r.s16();
    bool visible = r.u16() != 0;
    r.u16(); // goAway: dialogs here have no close box
    SInt32 refCon = r.s32();
    short itemsID = r.s16();
    std::string title = r.pstr();
    if (!r.ok()) return nullptr;
    std::vector<tb::res::DialogItemSpec> items;
    if (!readItemList(itemsID, items)) return nullptr;
    DialogRef d = tb::dialogs::newDialog(bounds, title, procID, visible, behind, items);
    if (d) SetWRefCon(d->window, refCon);
    return d;
}

// windowGoing then frees the record, so the DialogRef is invalid once this returns.
void DisposeDialog(DialogRef dialog) {
    if (!isDialog(dialog)) return;
    DisposeWindow(dialog->window); // the window's going releases the record
}

WindowRef GetDialogWindow(DialogRef dialog) { return isDialog(dialog) ? dialog->window : nullptr; }
CGrafPtr GetDialogPort(DialogRef dialog) { return isDialog(dialog) ? &dialog->window->port : nullptr; }
void SetPortDialogPort(DialogRef dialog) {
    if (isDialog(dialog)) SetPort(&dialog->window->port);
}

// A linear search of the registry for the record whose window this is.
DialogRef GetDialogFromWindow(WindowRef window) {
    if (!window) return nullptr;
    for (auto& [ref, rec] : registry())
        if (rec->window == window) return ref;
    return nullptr;
}

// Clears the whole port, draws the alert icon when one is set (-1 means none), then all controls,
// and custom items draw through drawItem.
void DrawDialog(DialogRef d) {
    if (!isDialog(d)) return;
    OpaqueGrafPtr* port = &d->window->port;
    tb::qd::fillRect(port, port->portRect, port->backColor);
    if (d->icon >= 0) drawIcon(port, d->icon);
    DrawControls(d->window);
}

// The whole dialog is redrawn to take the default look off the old item. Only a push button gets
// isDefault, but any number is stored, and StdFilterProc and cancelAnswer use it.
OSErr SetDialogDefaultItem(DialogRef d, DialogItemIndex newItem) {
    if (!isDialog(d)) return paramErr;
    if (Item* old = itemOf(d, d->defaultItem); old && old->control) {
        old->control->isDefault = false;
        DrawDialog(d);
    }
    d->defaultItem = newItem;
    if (Item* now = itemOf(d, newItem); now && now->control && now->type == kButtonDialogItem) {
        now->control->isDefault = true;
        Draw1Control(now->control);
    }
    return noErr;
}

OSErr SetDialogCancelItem(DialogRef d, DialogItemIndex newItem) {
    if (!isDialog(d)) return paramErr;
    d->cancelItem = newItem;
    return noErr;
}

OSErr SetDialogTracksCursor(DialogRef d, Boolean tracks) {
    if (!isDialog(d)) return paramErr;
    d->tracksCursor = tracks;
    return noErr;
}

// The type carries the disable bit and the handle is the control pointer; an unknown item gives 0,
// null and an empty rectangle.
void GetDialogItem(DialogRef d, DialogItemIndex itemNo, DialogItemType* itemType, Handle* item, Rect* box) {
    Item* it = itemOf(d, itemNo);
    if (itemType) *itemType = it ? DialogItemType(it->type | (it->disabled ? kItemDisableBit : 0)) : 0;
    if (item) *item = it ? reinterpret_cast<Handle>(it->control) : nullptr;
    if (box) *box = it ? it->rect : Rect{0, 0, 0, 0};
}

// The type and handle arguments are ignored; only the rectangle changes.
void SetDialogItem(DialogRef d, DialogItemIndex itemNo, DialogItemType, Handle, const Rect* box) {
    Item* item = itemOf(d, itemNo);
    if (!item || !box) return;
    item->rect = *box;
    if (item->te) {
        TERec& r = **item->te;
        r.destRect = r.viewRect = *box; // shown from the start of its text again
        TECalText(item->te);
    }
    if (item->control) item->control->bounds = *box;
    // What the item covered before is drawn again too.
    DrawDialog(d);
}

OSErr GetDialogItemAsControl(DialogRef d, SInt16 itemNo, ControlRef* outControl) {
    if (!outControl) return paramErr;
    // An existing item with no control gives null together with noErr.
    Item* it = itemOf(d, itemNo);
    *outControl = it ? it->control : nullptr;
    return it ? noErr : -30600; // errItemNotControl
}

DialogItemIndex CountDITL(DialogRef d) { return isDialog(d) ? DialogItemIndex(d->items.size()) : 0; }

// Fields take the text into TextEdit and reselect all of it when focused. Other items store it,
// and non-custom controls also get it as their title.
void SetDialogItemText(Handle itemHandle, ConstStr255Param text) {
    DialogRef d = nullptr;
    DialogItemIndex n = 0;
    if (!text || !findItem(itemHandle, &d, &n)) return;
    Item& item = d->items[std::size_t(n - 1)];
    std::string s = pascal(text);
    if (item.te) {
        TESetText(s.data(), long(s.size()), item.te);
        if (d->focus == n) TESetSelect(0, 32767, item.te);
    } else {
        item.text = s;
        if (item.control && item.control->kind != OpaqueControlRef::Kind::custom) SetControlTitle(item.control, text);
    }
    if (!item.hidden) drawItem(d, n);
}

// Non-field items return their stored text, without ParamText substitution. Unknown handles leave
// the result empty.
void GetDialogItemText(Handle itemHandle, Str255 text) {
    if (!text) return;
    text[0] = 0;
    DialogRef d = nullptr;
    DialogItemIndex n = 0;
    if (!findItem(itemHandle, &d, &n)) return;
    const Item& item = d->items[std::size_t(n - 1)];
    toPascal(item.te ? tb::dialogs::itemText(item) : item.text, text);
}

void HideDialogItem(DialogRef d, DialogItemIndex itemNo) {
    Item* item = itemOf(d, itemNo);
    if (!item || item->hidden) return;
    item->hidden = true;
    if (item->control) HideControl(item->control);
    // What lay under the item (a field's frame reaches past its rectangle) is drawn again.
    DrawDialog(d);
    // Since the item is already hidden, nextField cannot pick it again; the focus moves to another
    // visible field, or to 0 when there is none.
    if (d->focus == itemNo) {
        DialogItemIndex next = nextField(d);
        focusOn(d, next == itemNo ? 0 : next);
    }
}

void ShowDialogItem(DialogRef d, DialogItemIndex itemNo) {
    Item* item = itemOf(d, itemNo);
    if (!item || !item->hidden) return;
    item->hidden = false;
    if (item->control) ShowControl(item->control);
    // Only this item is drawn again, not the whole dialog.
    drawItem(d, itemNo);
}

void SelectDialogItemText(DialogRef d, DialogItemIndex itemNo, SInt16 strtSel, SInt16 endSel) {
    Item* item = itemOf(d, itemNo);
    if (!item || !item->te) return;
    // Selecting text in a field also gives it the focus.
    focusOn(d, itemNo);
    TESetSelect(strtSel, endSel, item->te);
}

DialogItemIndex GetDialogKeyboardFocusItem(DialogRef d) { return isDialog(d) ? d->focus : 0; }

// Handles only key events; anything else goes on to handleEvent. choose returns false for a
// missing or hidden item, so the key also goes on.
Boolean StdFilterProc(DialogRef d, EventRecord* e, DialogItemIndex* itemHit) {
    if (!isDialog(d) || !e || !itemHit) return false;
    if (e->what != keyDown && e->what != autoKey) return false;
    unsigned char ch = static_cast<unsigned char>(e->message & charCodeMask);
    int code = int((e->message & keyCodeMask) >> 8);
    auto choose = [&](DialogItemIndex n) {
        Item* item = itemOf(d, n);
        if (!item || item->hidden) return false;
        flash(d, n);
        *itemHit = n;
        return true;
    };
    // Return or Enter choose the default item, flashing it when it is a push button.
    if ((ch == '\r' || ch == 3) && d->defaultItem) return choose(d->defaultItem);
    bool cmdPeriod = (e->modifiers & cmdKey) && ch == '.';
    // The escape character, the escape key code or Cmd-period choose the cancel item, if one is
    // set.
    if ((ch == 27 || code == tb::kVKEscape || cmdPeriod) && d->cancelItem) return choose(d->cancelItem);
    return false;
}

OSErr GetStdFilterProc(ModalFilterUPP* theProc) {
    if (!theProc) return paramErr;
    *theProc = StdFilterProc;
    return noErr;
}

void ModalDialog(ModalFilterUPP modalFilter, DialogItemIndex* itemHit) {
    DialogItemIndex dummy = 0;
    if (!itemHit) itemHit = &dummy;
    *itemHit = 0;
    DialogRef d = frontDialog();
    if (!d) return;
    // A null filter means StdFilterProc.
    ModalFilterUPP filter = modalFilter ? modalFilter : StdFilterProc;
    // High-level events wait for the program's own loop.
    const EventMask mask = EventMask(everyEvent & ~highLevelEventMask);
    for (;;) {
        if (Item* field = itemOf(d, d->focus); field && field->te) TEIdle(field->te);
        updateCursor(d);
        EventRecord e{};
        // A short sleep keeps a live host from spinning while the user thinks.
        bool got = WaitNextEvent(mask, &e, 2, nullptr);
        // With no event and no host, or once the host's input has ended, the dialog answers as if
        // cancelled rather than waiting forever.
        if (!got) {
            if (!tb::host() || tb::host()->inputEnded()) {
                *itemHit = tb::dialogs::cancelAnswer(d);
                return;
            }
            // Idle time yields a null event, which is offered only to the filter, never to
            // handleEvent.
            e = tb::events::makeEvent(nullEvent, 0);
        }
        DialogItemIndex hit = 0;
        if (filter(d, &e, &hit)) {
            *itemHit = hit;
            return;
        }
        if (got && handleEvent(d, e, &hit)) {
            *itemHit = hit;
            return;
        }
    }
}

// Null parameters leave the earlier text in place.
void ParamText(ConstStr255Param param0, ConstStr255Param param1, ConstStr255Param param2, ConstStr255Param param3) {
    ConstStr255Param p[4] = {param0, param1, param2, param3};
    for (int i = 0; i < 4; ++i)
        if (p[i]) gParams[i] = pascal(p[i]);
}

namespace {

// Returns -1 when the ALRT or DITL is missing or cut short, or when the list is empty.
DialogItemIndex runAlert(SInt16 alertID, ModalFilterUPP filter, short icon) {
    const tb::res::Bytes* alrt = tb::findResourceData(FOUR_CHAR("ALRT"), alertID);
    if (!alrt) return -1;
    tb::res::Reader r(alrt->data(), alrt->size());
    Rect frame = r.rect();
    short itemsID = r.s16();
    std::vector<tb::res::DialogItemSpec> items;
    if (!r.ok() || !readItemList(itemsID, items) || items.empty()) return -1;

    // Centred across the main screen, in the upper third of what lies below the menu bar.
    int w = std::clamp(frame.right - frame.left, 40, 2000), h = std::clamp(frame.bottom - frame.top, 30, 2000);
    int sw = tb::host() ? tb::host()->screenWidth() : 1280, sh = tb::host() ? tb::host()->screenHeight() : 1024;
    int bar = GetMBarHeight();
    // For a 1280x1024 screen, a 20-pixel bar and a 400x150 alert: left is (1280 - 400) / 2 = 440
    // and top is 20 + (1024 - 20 - 150) / 3 = 304.
    int left = std::max(0, (sw - w) / 2), top = bar + std::max(0, (sh - bar - h) / 3);
    Rect bounds{short(top), short(left), short(top + h), short(left + w)};
    DialogRef d = tb::dialogs::newDialog(bounds, "", dBoxProc, false, kFirstWindowOfClass, items);
    if (!d) return -1;
    d->alert = true;
    d->icon = icon;
    // Item 1 is the default; item 2 becomes the cancel item only when it is a button.
    SetDialogDefaultItem(d, 1);
    if (items.size() >= 2 && (items[1].type & ~kItemDisableBit) == kButtonDialogItem) SetDialogCancelItem(d, 2);
    DrawDialog(d);
    ShowWindow(d->window);
    SelectWindow(d->window);
    SetThemeCursor(kThemeArrowCursor);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    DialogItemIndex hit = 0;
    // ModalDialog is called again until it returns a positive item number.
    do {
        ModalDialog(filter, &hit);
    } while (hit <= 0);
    // Only the address is kept, for comparison after the dialog is disposed.
    GrafPtr alertPort = &d->window->port;
    DisposeDialog(d);
    // The port may have been the alert's; it is gone now.
    if (saved != alertPort) SetPort(saved);
    return hit;
}

} // namespace

// -1 means no icon is drawn.
DialogItemIndex Alert(SInt16 alertID, ModalFilterUPP modalFilter) { return runAlert(alertID, modalFilter, -1); }
DialogItemIndex StopAlert(SInt16 alertID, ModalFilterUPP modalFilter) { return runAlert(alertID, modalFilter, kStopIcon); }
DialogItemIndex NoteAlert(SInt16 alertID, ModalFilterUPP modalFilter) { return runAlert(alertID, modalFilter, kNoteIcon); }
DialogItemIndex CautionAlert(SInt16 alertID, ModalFilterUPP modalFilter) { return runAlert(alertID, modalFilter, kCautionIcon); }
