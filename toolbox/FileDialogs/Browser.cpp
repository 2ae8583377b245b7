/*
 * Runs a modal file browser for opening or saving: a dialog with a scrolled list of a folder's
 * entries, an Up button, a message line and, for saving, a name field. runBrowser makes a Browser,
 * whose run builds the dialog, lists the first readable start folder and drives ModalDialog with
 * browserFilter. Through the global gActive, the filter routes keys, scroll-bar clicks and wheel
 * events to the active Browser, and item hits come back to run. Each move goes through enter,
 * which reloads the entries and redraws through showRows. confirm checks the chosen path against
 * the file system before run hands it back.
 */
#include "FileDialogs/Browser.h"

#include "Controls/ControlRecord.h"
#include "Dialogs/DialogRecord.h"
#include "FileDialogs/Folder.h"
#include "FileDialogs/Names.h"
#include "FileDialogs/Places.h"
#include "FileDialogs/ReplaceAlert.h"
#include "Fonts/FontEngine.h"
#include "QuickDraw/Draw.h"
#include "Text/MacRoman.h"
#include "tb/Controls.h"
#include "tb/Events.h"
#include "tb/Host.h"
#include "tb/Processes.h"
#include "tb/QuickDraw.h"
#include "tb/Windows.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tb::filedialogs {

// The dialog is centered horizontally and placed a third of the way down the space below the menu
// bar, but at least 24 pixels below the bar. For example, with a bar of 20, sh of 768 and h of
// 400: (768-20-400)/3 is 116, so top is 136.
Rect layout::bounds(Mode mode, int sw, int sh) {
    int h = height(mode), bar = GetMBarHeight();
    // Room for the title bar above the content, below the menu bar.
    int left = std::max(0, (sw - kWidth) / 2), top = std::max(bar + 24, bar + (sh - bar - h) / 3);
    return Rect{short(top), short(left), short(top + h), short(left + kWidth)};
}

namespace {

using namespace layout;

// Clicks on the same entry this close together open it, as TextEdit counts a double click.
constexpr UInt32 kDoubleClickTicks = 30;
// Letters typed this close together make one prefix for type-to-select.
constexpr UInt32 kTypingTicks = 60;
// The selected row's text starts with a bullet, so `print dialog` shows the selection.
const std::string kSelectedMark = "\xA5 ";
const std::string kEllipsis = "\xC9";

constexpr RGBColor kBlack{0, 0, 0};
constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kFrame{0x7000, 0x7000, 0x7000};
constexpr RGBColor kHilite{0x2800, 0x5000, 0xB000};
constexpr RGBColor kFolderFace{0x5800, 0x8C00, 0xD800};
constexpr RGBColor kPageEdge{0x6000, 0x6000, 0x6000};

// Rects are top, left, bottom, right. The folder line stops 10 pixels short of the Up button.
constexpr Rect kPromptRect{10, kListLeft, 28, kListRight};
constexpr Rect kFolderRect{32, kListLeft, 48, short(kUp.left - 10)};
constexpr Rect kMessageRect{short(kListBottom + 4), kListLeft, short(kListBottom + 36), kListRight};
constexpr Rect kNameLabelRect{kNameTop, kListLeft, short(kNameTop + 16), 66};
constexpr Rect kNameRect{kNameTop, 72, short(kNameTop + 16), short(kListRight - 3)};

// A Pascal string: a length byte, then that many bytes.
std::string pascalText(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

class Browser;
Browser* gActive = nullptr; // the dialog the filter and the scroll bar's action serve

// entries_ holds the listed folder. selected_ is an index into it, or -1 for none. top_ is the
// entry in the first row, kept between 0 and max(0, count - kRows). Selection, scrolling and the
// visible rows are changed only through select, scrollTo and showRows, which keep the row items,
// the scroll bar and the drawn list in step.
class Browser {
  public:
    explicit Browser(const Request& r) : req_(r) {}
    ~Browser() {
        // Hands gActive back to the browser that was active before run, so a nested browser leaves
        // its outer one in charge.
        if (gActive == this) gActive = outer_;
        if (d_) DisposeDialog(d_);
    }
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    bool run(std::string& path);

    // For the filter: true when the event was taken.
    bool key(const EventRecord& e);
    bool mouse(const EventRecord& e);
    bool wheel(const EventRecord& e);
    void scrollPart(ControlPartCode part);
    DialogRef dialog() const { return d_; }

  private:
    bool create();
    std::vector<tb::res::DialogItemSpec> items() const;
    // Lists `folder`, selecting the entry named `select`; false (with a message) when it
    // cannot be read, the dialog then staying where it was.
    bool enter(const std::string& folder, const std::string& select, bool complain = true);
    void goUp();
    void open(int entry); // enters it when it is a folder
    bool confirm(std::string& path);
    bool confirmOpen(std::string& path);
    bool confirmSave(std::string& path);
    void rowClicked(int row, bool& done, std::string& path);

    void select(int entry);
    void scrollTo(int top);
    void reveal(int entry);
    void typeToSelect(unsigned char ch);

    void showFolder();
    void showRows();
    void showMessage(const std::string& macRoman);
    void showConfirmTitle();
    void drawList();
    void setText(DialogItemIndex item, const std::string& macRoman);
    std::string fieldText() const;
    void setField(const std::string& macRoman, const std::string& name);
    std::string fitted(const std::string& text, int width, bool keepEnd) const;
    int textWidth(const std::string& text) const;

    ControlRef itemControl(DialogItemIndex n) const {
        ControlRef c = nullptr;
        GetDialogItemAsControl(d_, n, &c);
        return c;
    }
    bool isSave() const { return req_.mode == Mode::save; }
    bool selectedFolder() const {
        return selected_ >= 0 && entries_[std::size_t(selected_)].folder;
    }

    Request req_;
    // The browser that was gActive when run began.
    Browser* outer_ = nullptr;
    DialogRef d_ = nullptr;
    ControlRef list_ = nullptr, bar_ = nullptr;
    std::string folder_;
    std::vector<Entry> entries_;
    int selected_ = -1;
    int top_ = 0;
    // Which row items are shown, so Show and Hide are called only on a change. All start false
    // because create hides every row.
    std::vector<bool> rowShown_ = std::vector<bool>(kRows, false);
    bool messageShown_ = false;
    std::string typed_;
    UInt32 typedAt_ = 0;
    // The entry of the last single click, or -1, with its tick in clickedAt_.
    int lastClicked_ = -1;
    UInt32 clickedAt_ = 0;
    // What the program last put in the name field and the file name it stands for, so a
    // name MacRoman cannot spell is saved under its own bytes while the field is untouched.
    std::string fieldSet_, fieldName_;
};

// ---- building ---------------------------------------------------------------------------------

std::vector<tb::res::DialogItemSpec> Browser::items() const {
    using Def = tb::res::DialogItemSpec;
    const Mode m = req_.mode;
    std::vector<Def> out = {
        Def{kButtonDialogItem, confirmButton(m), isSave() ? "Save" : "Open"},
        Def{kButtonDialogItem, cancelButton(m), "Cancel"},
        Def{kStaticTextDialogItem | kItemDisableBit, kPromptRect, req_.prompt},
        Def{kStaticTextDialogItem | kItemDisableBit, kFolderRect, ""},
        Def{kButtonDialogItem, kUp, "Up"},
        Def{kStaticTextDialogItem | kItemDisableBit, kMessageRect, ""},
    };
    // The rows are kRows consecutive items from kFirstRowItem, which run maps back to a row by
    // subtracting kFirstRowItem.
    for (int i = 0; i < kRows; ++i)
        out.push_back(Def{kStaticTextDialogItem, row(i), ""});
    if (isSave()) {
        out.push_back(Def{kStaticTextDialogItem | kItemDisableBit, kNameLabelRect, "Name:"});
        out.push_back(Def{kEditTextDialogItem, kNameRect, ""});
    }
    return out;
}

bool Browser::create() {
    // Without a host, a 1280 by 1024 screen is assumed for placing the dialog.
    int sw = tb::host() ? tb::host()->screenWidth() : 1280,
        sh = tb::host() ? tb::host()->screenHeight() : 1024;
    // Made hidden. run shows it after the first listing has filled it.
    d_ = tb::dialogs::newDialog(bounds(req_.mode, sw, sh), req_.title, movableDBoxProc, false,
                                kFirstWindowOfClass, items());
    if (!d_) return false;
    WindowRef w = GetDialogWindow(d_);
    // The rows are items, for clicks and for the driver; the list drawn over them is a
    // control of its own, made after them so it is drawn on top.
    list_ = NewControl(w, &kList, nullptr, true, 0, 0, 0, kControlUserPaneProc, 0);
    bar_ = NewControl(w, &kBar, nullptr, false, 0, 0, 0, scrollBarProc, 0);
    if (!list_ || !bar_) return false;
    list_->draw = [this](ControlRef) { drawList(); };
    list_->customPart = kControlNoPart; // clicks go through to the rows
    for (int i = 0; i < kRows; ++i)
        HideDialogItem(d_, DialogItemIndex(kFirstRowItem + i));
    HideDialogItem(d_, kMessageItem);
    SetDialogDefaultItem(d_, kConfirmItem);
    SetDialogCancelItem(d_, kCancelItem);
    if (isSave()) {
        SetDialogTracksCursor(d_, true);
        std::string field = suggestedField(req_.suggested, req_.extension);
        // The UTF-8 name made from the field is stored beside it, so an untouched field saves
        // under exactly that name.
        setField(field, text::macRomanToUtf8(field, false));
        // The name is selected without its extension, so typing replaces just the name.
        std::size_t base = hasExtension(field, req_.extension)
                               ? field.size() - req_.extension.size() - 1
                               : field.size();
        // For example, "Report.txt" with extension "txt" has size 10, so 10 - 3 - 1 is 6 and only
        // "Report" is selected.
        SelectDialogItemText(d_, kNameItem, 0, short(base));
    }
    return true;
}

// ---- what is shown ----------------------------------------------------------------------------

int Browser::textWidth(const std::string& text) const {
    const OpaqueGrafPtr* port = GetDialogPort(d_);
    // Measured in the dialog port's current font and size, in plain style.
    return tb::fonts::textWidth(port->txFont, tb::qd::effectiveSize(port->txSize), 0,
                                reinterpret_cast<const unsigned char*>(text.data()),
                                int(text.size()));
}

// Cut with an ellipsis until it fits: in the middle for names (their extension stays),
// at the start for paths (the folder's own name stays).
std::string Browser::fitted(const std::string& text, int width, bool keepEnd) const {
    if (textWidth(text) <= width) return text;
    // Keeps `keep` bytes of the original. Without keepEnd the larger half goes first: keeping 5
    // gives the first 3, the ellipsis, then the last 2.
    auto cut = [&](std::size_t keep) {
        return keepEnd ? kEllipsis + text.substr(text.size() - keep)
                       : text.substr(0, (keep + 1) / 2) + kEllipsis +
                             text.substr(text.size() - keep / 2);
    };
    // The width grows with what is kept, so the most that fits is found by halving.
    std::size_t lo = 0, hi = text.size();
    while (lo < hi) {
        // mid rounds up, so lo always advances and the loop ends. If nothing fits, lo is 0 and the
        // ellipsis alone is returned.
        std::size_t mid = (lo + hi + 1) / 2;
        if (textWidth(cut(mid)) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return cut(lo);
}

void Browser::setText(DialogItemIndex item, const std::string& macRoman) {
    Str255 s;
    // Text longer than 255 bytes is cut to fit the Pascal string.
    s[0] = UInt8(std::min<std::size_t>(macRoman.size(), 255));
    std::memcpy(s + 1, macRoman.data(), s[0]);
    SetDialogItemText(reinterpret_cast<Handle>(itemControl(item)), s);
}

std::string Browser::fieldText() const {
    Str255 s;
    GetDialogItemText(reinterpret_cast<Handle>(itemControl(kNameItem)), s);
    return pascalText(s);
}

void Browser::setField(const std::string& macRoman, const std::string& name) {
    setText(kNameItem, macRoman);
    // Read back from the item, so fieldSet_ equals exactly what the field holds and confirmSave's
    // comparison is exact.
    fieldSet_ = fieldText();
    fieldName_ = name;
}

void Browser::showFolder() {
    // Fitted from the end so the folder's own name stays. Up is inactive only at "/".
    setText(kFolderItem, fitted(shownName(folder_), kFolderRect.right - kFolderRect.left, true));
    HiliteControl(itemControl(kUpItem), folder_ == "/" ? kControlInactivePart : kControlNoPart);
}

void Browser::showMessage(const std::string& macRoman) {
    // An empty message hides the line. messageShown_ keeps Show and Hide to real changes.
    if (macRoman.empty()) {
        if (messageShown_) HideDialogItem(d_, kMessageItem);
        messageShown_ = false;
        return;
    }
    setText(kMessageItem, macRoman);
    if (!messageShown_) ShowDialogItem(d_, kMessageItem);
    messageShown_ = true;
}

void Browser::showConfirmTitle() {
    if (!isSave()) return;
    // With a folder picked in the list, the default button opens it.
    std::string want = selectedFolder() ? "Open" : "Save";
    Str255 now;
    GetDialogItemText(reinterpret_cast<Handle>(itemControl(kConfirmItem)), now);
    // Set only when the title differs.
    if (pascalText(now) != want) setText(kConfirmItem, want);
}

void Browser::showRows() {
    const int count = int(entries_.size());
    // For example, with kRows of 10 and 30 entries the scroll bar runs from 0 to 20. With 10 or
    // fewer entries it stays at 0 and is hidden.
    SetControl32BitMaximum(bar_, std::max(0, count - kRows));
    SetControlViewSize(bar_, kRows);
    SetControl32BitValue(bar_, top_);
    const bool needBar = count > kRows;
    if (needBar != bool(IsControlVisible(bar_))) {
        if (needBar)
            ShowControl(bar_);
        else
            HideControl(bar_);
    }
    for (int r = 0; r < kRows; ++r) {
        const int e = top_ + r;
        const auto n = DialogItemIndex(kFirstRowItem + r);
        if (e >= count) {
            if (rowShown_[std::size_t(r)]) HideDialogItem(d_, n);
            rowShown_[std::size_t(r)] = false;
            continue;
        }
        const Entry& entry = entries_[std::size_t(e)];
        std::string mark = e == selected_ ? kSelectedMark : std::string();
        std::string tail = entry.folder ? "/" : "";
        std::string shown = entry.shown;
        // Cut so the mark, name, ellipsis and folder slash still fit in a Pascal string.
        if (mark.size() + shown.size() + tail.size() > 255)
            shown = shown.substr(0, 254 - mark.size() - tail.size()) + kEllipsis;
        setText(n, mark + shown + tail);
        if (!rowShown_[std::size_t(r)]) ShowDialogItem(d_, n);
        rowShown_[std::size_t(r)] = true;
    }
    // The items' text is kept for the selection mark, and drawList paints the visible list over
    // them.
    showConfirmTitle();
    drawList();
    if (IsControlVisible(bar_)) Draw1Control(bar_);
}

// A 3 by 6 tab above a framed body 10 pixels high and 15 wide, the whole 12 pixels high.
void drawFolderIcon(OpaqueGrafPtr* port, int h, int v) {
    tb::qd::fillRect(port, Rect{short(v), short(h), short(v + 3), short(h + 6)}, kFolderFace);
    tb::qd::fillRect(port, Rect{short(v + 2), short(h), short(v + 12), short(h + 15)}, kFolderFace);
    tb::qd::frameRect(port, Rect{short(v + 2), short(h), short(v + 12), short(h + 15)}, kPageEdge);
}

void drawFileIcon(OpaqueGrafPtr* port, int h, int v) {
    Rect page{short(v), short(h + 2), short(v + 13), short(h + 13)};
    tb::qd::fillRect(port, page, kWhite);
    tb::qd::frameRect(port, page, kPageEdge);
    tb::qd::drawLine(port, Point{short(v + 4), short(h + 5)}, Point{short(v + 4), short(h + 10)},
                     kPageEdge);
    tb::qd::drawLine(port, Point{short(v + 7), short(h + 5)}, Point{short(v + 7), short(h + 10)},
                     kPageEdge);
}

// The whole list is repainted each time. It is filled white inside a gray frame, then each visible
// row gets the selection highlight, an icon 13 pixels high centered in the row, and the name cut
// in the middle to fit. The baseline centers ascent plus descent in the row.
void Browser::drawList() {
    OpaqueGrafPtr* port = GetDialogPort(d_);
    Rect inside = kList;
    InsetRect(&inside, 1, 1);
    tb::qd::fillRect(port, inside, kWhite);
    tb::qd::frameRect(port, kList, kFrame);
    const short size = tb::qd::effectiveSize(port->txSize);
    const tb::fonts::Metrics m = tb::fonts::metrics(port->txFont, size, 0);
    for (int r = 0; r < kRows && top_ + r < int(entries_.size()); ++r) {
        const int e = top_ + r;
        const Entry& entry = entries_[std::size_t(e)];
        Rect box = row(r);
        const bool on = e == selected_;
        if (on) tb::qd::fillRect(port, box, kHilite);
        int iconTop = box.top + (kRowHeight - 13) / 2;
        if (entry.folder)
            drawFolderIcon(port, box.left + 4, iconTop);
        else
            drawFileIcon(port, box.left + 4, iconTop);
        const int textLeft = box.left + 24;
        std::string text = fitted(entry.shown, box.right - 4 - textLeft, false);
        int baseline = box.top + (kRowHeight + m.ascent - m.descent) / 2;
        tb::qd::drawText(port, textLeft, baseline, port->txFont, size, 0, on ? kWhite : kBlack,
                         reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    }
}

// ---- moving about -----------------------------------------------------------------------------

bool Browser::enter(const std::string& folder, const std::string& select, bool complain) {
    std::vector<Entry> entries;
    std::string reason;
    // Read into a local list first, so a failure leaves the shown folder, entries and selection
    // untouched.
    if (!readFolder(folder, req_.extension, entries, reason)) {
        showMessage(quoted(shownName(lastName(folder))) +
                    " cannot be opened: " + text::utf8ToMacRoman(reason, false) + ".");
        if (complain) SysBeep(1);
        return false;
    }
    folder_ = folder;
    entries_ = std::move(entries);
    selected_ = -1;
    top_ = 0;
    lastClicked_ = -1;
    typed_.clear();
    // With duplicate names the last match is selected.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (!select.empty() && entries_[i].name == select) selected_ = int(i);
    // The open dialog always has something to act on; the save dialog's Return saves.
    if (selected_ < 0 && !isSave() && !entries_.empty()) selected_ = 0;
    if (selected_ >= 0)
        top_ = std::clamp(selected_ - kRows / 2, 0, std::max(0, int(entries_.size()) - kRows));
    showMessage("");
    showFolder();
    showRows();
    return true;
}

void Browser::goUp() {
    if (folder_ == "/") {
        SysBeep(1);
        return;
    }
    // The folder just left is selected in its parent.
    enter(parentOf(folder_), lastName(folder_));
}

void Browser::scrollTo(int top) {
    // Clamped to the scrolling range, and nothing is redrawn when the top row does not change.
    top = std::clamp(top, 0, std::max(0, int(entries_.size()) - kRows));
    if (top == top_) return;
    top_ = top;
    showRows();
}

// Scrolls as little as it can, so the entry becomes the first or the last row.
void Browser::reveal(int entry) {
    if (entry < top_)
        scrollTo(entry);
    else if (entry >= top_ + kRows)
        scrollTo(entry - kRows + 1);
}

void Browser::select(int entry) {
    if (entries_.empty()) return;
    // Clamped, so moving past either end stays on the first or last entry.
    entry = std::clamp(entry, 0, int(entries_.size()) - 1);
    selected_ = entry;
    const Entry& e = entries_[std::size_t(entry)];
    // In the save dialog a file's name replaces the field, all of it selected, so typing replaces
    // it.
    if (isSave() && !e.folder) {
        setField(e.shown, e.name);
        SelectDialogItemText(d_, kNameItem, 0, 32767);
    }
    int before = top_;
    reveal(entry);
    // reveal redraws only when it scrolls, so the new selection is drawn here otherwise.
    if (top_ == before) showRows();
}

void Browser::scrollPart(ControlPartCode part) {
    switch (part) {
    case kControlUpButtonPart:
        scrollTo(top_ - 1);
        break;
    case kControlDownButtonPart:
        scrollTo(top_ + 1);
        break;
    case kControlPageUpPart:
        // A page moves kRows - 1 rows, keeping one row in view from before.
        scrollTo(top_ - (kRows - 1));
        break;
    case kControlPageDownPart:
        scrollTo(top_ + (kRows - 1));
        break;
    default:
        break;
    }
}

// The scroll bar's action procedure, so it reaches the browser only through gActive.
void barAction(ControlRef, ControlPartCode part) {
    if (gActive) gActive->scrollPart(part);
}

void Browser::typeToSelect(unsigned char ch) {
    UInt32 now = TickCount();
    // Unsigned subtraction stays right when the tick count wraps.
    if (now - typedAt_ > kTypingTicks) typed_.clear();
    typedAt_ = now;
    // A space cannot begin a prefix. It only extends one already begun.
    if (typed_.empty() && ch == ' ') return;
    typed_ += char(ch);
    // Only ASCII A to Z are folded. The first entry whose shown name starts with the prefix is
    // selected, and with no match the selection stays.
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : int(c); };
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const std::string& s = entries_[i].shown;
        if (s.size() < typed_.size()) continue;
        bool match = true;
        for (std::size_t k = 0; k < typed_.size() && match; ++k)
            match = lower(static_cast<unsigned char>(s[k])) ==
                    lower(static_cast<unsigned char>(typed_[k]));
        if (match) {
            select(int(i));
            return;
        }
    }
}

// ---- events -----------------------------------------------------------------------------------

bool Browser::key(const EventRecord& e) {
    const auto ch = static_cast<unsigned char>(e.message & charCodeMask);
    const bool cmd = (e.modifiers & cmdKey) != 0;
    const int count = int(entries_.size());
    // With Command, character 30 goes up a folder and 31 opens a selected folder. Both are taken
    // even when nothing happens.
    if (cmd && ch == 30) {
        goUp();
        return true;
    }
    if (cmd && ch == 31) {
        if (selectedFolder()) open(selected_);
        return true;
    }
    if (cmd) return false;
    switch (ch) {
    case 30:
        // With nothing selected, moving back selects the last entry, and moving forward selects
        // the first since -1 + 1 is 0.
        select(selected_ < 0 ? count - 1 : selected_ - 1);
        return true;
    case 31:
        select(selected_ + 1);
        return true;
    case kPageUpChar:
        select(std::max(0, selected_) - (kRows - 1));
        return true;
    case kPageDownChar:
        select(std::max(0, selected_) + (kRows - 1));
        return true;
    case '\r':
    case 3:
        // The same Return opens a folder but lets ModalDialog press the default button for a file.
        if (!selectedFolder()) return false; // the default button's business
        open(selected_);
        return true;
    default:
        break;
    }
    // In the save dialog the rest is typing in the name field.
    if (isSave()) return false;
    if (ch == kHomeChar)
        select(0);
    else if (ch == kEndChar)
        select(count - 1);
    else if (ch >= 0x20 && ch != 0x7F)
        typeToSelect(ch);
    else
        return false;
    return true;
}

bool Browser::mouse(const EventRecord& e) {
    WindowRef w = nullptr;
    // Only scroll-bar clicks are taken here. Row clicks come back from ModalDialog as item hits.
    if (FindWindow(e.where, &w) != inContent || w != GetDialogWindow(d_)) return false;
    const OpaqueGrafPtr* port = GetDialogPort(d_);
    Point local{short(e.where.v - port->origin.v), short(e.where.h - port->origin.h)};
    ControlRef hit = nullptr;
    ControlPartCode part = FindControl(local, w, &hit);
    if (hit != bar_ || part == kControlNoPart) return false;
    // Dragging the thumb applies its value once, at release. The arrows and page parts scroll live
    // through barAction.
    if (part == kControlIndicatorPart) {
        if (TrackControl(bar_, local, nullptr) != kControlNoPart)
            scrollTo(GetControl32BitValue(bar_));
    } else {
        TrackControl(bar_, local, barAction);
    }
    return true;
}

bool Browser::wheel(const EventRecord& e) {
    // Each notch scrolls three rows, and positive notches scroll down: -2 moves the list 6 rows
    // up. Only wheel events over the list are taken.
    if (((e.message >> 24) & 0xFF) != mouseWheelMessage) return false;
    const OpaqueGrafPtr* port = GetDialogPort(d_);
    Point local{short(e.where.v - port->origin.v), short(e.where.h - port->origin.h)};
    if (!PtInRect(local, &kList)) return false;
    scrollTo(top_ + 3 * SInt16(e.message & 0xFFFF));
    return true;
}

Boolean browserFilter(DialogRef d, EventRecord* e, DialogItemIndex* itemHit) {
    if (gActive && d == gActive->dialog()) {
        bool taken = false;
        if (e->what == keyDown || e->what == autoKey)
            taken = gActive->key(*e);
        else if (e->what == mouseDown)
            taken = gActive->mouse(*e);
        else if (e->what == osEvt)
            taken = gActive->wheel(*e);
        // Taken events become null events, so ModalDialog does nothing with them. Everything else,
        // for this dialog or any other, goes to StdFilterProc.
        if (taken) {
            // Handled here: the dialog must not see it again.
            e->what = nullEvent;
            return false;
        }
    }
    return StdFilterProc(d, e, itemHit);
}

// ---- choosing ---------------------------------------------------------------------------------

void Browser::open(int entry) {
    const Entry& e = entries_[std::size_t(entry)];
    // Files are left alone here. Only folders are entered.
    if (e.folder) enter(joinPath(folder_, e.name), std::string());
}

bool Browser::confirmOpen(std::string& path) {
    if (selected_ < 0) {
        SysBeep(1);
        return false;
    }
    const Entry e = entries_[std::size_t(selected_)];
    // A selected folder is entered, and nothing is chosen.
    if (e.folder) {
        open(selected_);
        return false;
    }
    std::string p = joinPath(folder_, e.name);
    struct stat st;
    if (stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        // Gone (or replaced by something else) since the folder was listed.
        std::string folder = folder_;
        enter(folder, std::string());
        // Shown after enter, because enter clears the message line.
        showMessage(quoted(e.shown) + " is no longer there.");
        SysBeep(1);
        return false;
    }
    // AT_EACCESS checks read access with the effective user and group.
    if (faccessat(AT_FDCWD, p.c_str(), R_OK, AT_EACCESS) != 0) {
        const int err = errno;
        showMessage(quoted(e.shown) +
                    " cannot be read: " + text::utf8ToMacRoman(std::strerror(err), false) + ".");
        SysBeep(1);
        return false;
    }
    path = p;
    return true;
}

bool Browser::confirmSave(std::string& path) {
    if (selectedFolder()) {
        open(selected_);
        return false;
    }
    const std::string typed = fieldText();
    if (blankName(typed)) {
        SysBeep(1);
        return false;
    }
    // An untouched field saves under the exact name the program gave it. Typed text is converted
    // from MacRoman.
    std::string name = typed == fieldSet_ ? fieldName_ : text::macRomanToUtf8(typed, false);
    if (std::string problem = makeFileName(name, req_.extension); !problem.empty()) {
        showMessage(problem);
        SysBeep(1);
        return false;
    }
    const std::string shown = shownName(name), folderShown = shownName(lastName(folder_));
    // Saving needs the folder to be writable and searchable.
    if (faccessat(AT_FDCWD, folder_.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        const int err = errno;
        showMessage("You cannot save in " + quoted(folderShown) + ": " +
                    text::utf8ToMacRoman(std::strerror(err), false) + ".");
        SysBeep(1);
        return false;
    }
    std::string p = joinPath(folder_, name);
    struct stat st;
    // lstat makes any existing entry count, a symbolic link too. A folder of that name is refused,
    // and anything else needs the user's consent to replace it.
    if (lstat(p.c_str(), &st) == 0) {
        if (isFolder(p)) {
            showMessage(quoted(shown) + " is a folder. Choose another name.");
            SysBeep(1);
            return false;
        }
        if (!askReplace(shown, folderShown)) return false;
    }
    path = p;
    return true;
}

bool Browser::confirm(std::string& path) {
    return isSave() ? confirmSave(path) : confirmOpen(path);
}

void Browser::rowClicked(int row, bool& done, std::string& path) {
    const int e = top_ + row;
    if (e >= int(entries_.size())) return;
    UInt32 now = TickCount();
    // Two clicks on the same entry within kDoubleClickTicks make a double click, with unsigned
    // subtraction to handle a wrapping tick count. lastClicked_ is reset afterwards so a third
    // click starts over.
    bool twice = e == lastClicked_ && now - clickedAt_ <= kDoubleClickTicks;
    lastClicked_ = e;
    clickedAt_ = now;
    select(e);
    if (!twice) return;
    lastClicked_ = -1;
    if (entries_[std::size_t(e)].folder)
        open(e);
    else
        done = confirm(path);
}

bool Browser::run(std::string& path) {
    if (!create()) return false;
    // The first place that can be read; if none can, the dialog says why and shows nothing.
    bool listed = false;
    // Start folders are tried in order without beeping. The first that lists becomes the shown
    // folder.
    for (const std::string& start : startFolders())
        if ((listed = enter(start, std::string(), false))) break;
    // The message from the last failed folder stays shown over an empty list.
    if (!listed) {
        folder_.assign(1, '/'); // not = "/": GCC 12 warns of overlap there at -O3
        showFolder();
        showRows();
    }
    DrawDialog(d_);
    WindowRef w = GetDialogWindow(d_);
    ShowWindow(w);
    SelectWindow(w);
    SetThemeCursor(kThemeArrowCursor);
    // From here gActive points at this browser, and the destructor restores outer_ on every
    // return.
    outer_ = gActive;
    gActive = this;
    for (;;) {
        DialogItemIndex hit = 0;
        ModalDialog(browserFilter, &hit);
        bool done = false;
        if (hit == kCancelItem) return false;
        if (hit == kConfirmItem)
            done = confirm(path);
        else if (hit == kUpItem)
            goUp();
        else if (hit >= kFirstRowItem && hit < kFirstRowItem + kRows)
            rowClicked(hit - kFirstRowItem, done, path);
        else if (hit == kNameItem && selected_ >= 0) {
            // Typing a name lets go of the list's choice.
            selected_ = -1;
            showRows();
        }
        if (done) {
            // Only a confirmed choice records its folder.
            rememberFolder(folder_);
            return true;
        }
    }
}

} // namespace

bool runBrowser(const Request& request, std::string& path) {
    GrafPtr saved = nullptr;
    GetPort(&saved);
    bool ok = false;
    GrafPtr dialogPort = nullptr;
    {
        // The Browser lives only in this block, so its dialog is disposed before the port is
        // restored. The dialog's port is captured first for that comparison.
        Browser b(request);
        ok = b.run(path);
        dialogPort = b.dialog() ? GetDialogPort(b.dialog()) : nullptr;
    }
    // The port may have been the dialog's; it is gone now.
    if (saved != dialogPort) SetPort(saved);
    return ok;
}

} // namespace tb::filedialogs
