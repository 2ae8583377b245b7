#include "setValues.h"

#include "NumberConversion.h"
#include "StringUtils.h"

#include <string>
#include <vector>
#include "Utilities.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>

namespace {
DialogItemIndex gLastButton = 0;

DialogRef dataDialog = nullptr;

const char* const warningStr[] = {
    "Too many items in SetValues call",
    "Error reading data (bad format?). Please try again",
    "Bad Format in SetValues call! Contact the programmer.",
};

// Items of template 2560.
constexpr short kOK = 1;
constexpr short kPrompt = 10;
constexpr short kRowPitch = 25;
short fieldItem(int row) { return static_cast<short>(3 + row); }
short labelItem(int row) { return static_cast<short>(11 + row); }

Handle itemHandle(short item) { return reinterpret_cast<Handle>(ItemHandle(dataDialog, item)); }

// A typed formula needs far more room than a number: a format with a %s makes the dialog
// this much wider, its string fields reach across and the buttons keep to the right edge.
// The other rows stay where the template has them.
constexpr short kStringRoom = 320;
struct Layout {
    Rect ok, cancel, prompt, fields[kMaxDialogItems];
    short width = 0;
};
Layout gTemplate;
short gWider = 0;     // how much wider than its template the dialog is now
short gMovedLeft = 0; // how far it moved left for that, to move back by as much

void readTemplate(WindowRef window) {
    GetDialogItem(dataDialog, kOK, nullptr, nullptr, &gTemplate.ok);
    GetDialogItem(dataDialog, 2, nullptr, nullptr, &gTemplate.cancel);
    GetDialogItem(dataDialog, kPrompt, nullptr, nullptr, &gTemplate.prompt);
    for (int i = 0; i < kMaxDialogItems; ++i)
        GetDialogItem(dataDialog, fieldItem(i), nullptr, nullptr, &gTemplate.fields[i]);
    Rect port;
    GetWindowPortBounds(window, &port);
    gTemplate.width = static_cast<short>(port.right - port.left);
}

void place(short item, Rect r) {
    Rect now;
    GetDialogItem(dataDialog, item, nullptr, nullptr, &now);
    if (!EqualRect(&now, &r)) SetDialogItem(dataDialog, item, 0, nullptr, &r);
}

// Widens the dialog for a format with a string row, or gives it back its template's width.
// It grows to the left, so its right edge stays where it is, but never off the screen.
void fitWidth(WindowRef window, const short* kinds, int rows) {
    bool hasString = false;
    for (int i = 0; i < rows; ++i) hasString |= kinds[i] == kItemString;
    Rect screen = ScreenBounds();
    int room = screen.right - screen.left - 10 - gTemplate.width;
    short wider = hasString ? static_cast<short>(room < 0 ? 0 : room > kStringRoom ? kStringRoom : room) : 0;

    Rect r = gTemplate.ok;
    OffsetRect(&r, wider, 0);
    place(kOK, r);
    r = gTemplate.cancel;
    OffsetRect(&r, wider, 0);
    place(2, r);
    r = gTemplate.prompt;
    r.right = static_cast<short>(r.right + wider);
    place(kPrompt, r);
    for (int i = 0; i < kMaxDialogItems; ++i) {
        r = gTemplate.fields[i];
        if (i < rows && kinds[i] == kItemString) r.right = static_cast<short>(r.right + wider);
        place(fieldItem(i), r);
    }
    if (wider == gWider) return;
    Rect content;
    GetWindowBounds(window, kWindowContentRgn, &content);
    int left = content.left + gMovedLeft; // where the dialog of the template's width stands
    int moved = wider;
    if (left - moved < screen.left) moved = left > screen.left ? left - screen.left : 0;
    MoveWindow(window, static_cast<short>(left - moved), content.top, false);
    SizeWindow(window, static_cast<short>(gTemplate.width + wider), static_cast<short>(content.bottom - content.top),
               false);
    gWider = wider;
    gMovedLeft = static_cast<short>(moved);
}

bool sameText(const unsigned char* a, const unsigned char* b) {
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// Plain decimal digits with an optional sign and blanks around them: how NumToString shows
// an integer, also one too long for the integer pattern of the number conversion.
bool readDecimal(const unsigned char* text, long long* out) {
    int i = 1, end = text[0] + 1;
    while (i < end && text[i] == ' ') ++i;
    while (end > i && text[end - 1] == ' ') --end;
    bool negative = false;
    if (i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == end) return false;
    long long value = 0;
    for (; i < end; ++i) {
        if (!isDigit(static_cast<char>(text[i]))) return false;
        if (value > (INT64_MAX - 9) / 10) return false;
        value = value * 10 + (text[i] - '0');
    }
    *out = negative ? -value : value;
    return true;
}

// An integer field's number, truncated toward zero; false when the text is no number or
// the number lies outside lo..hi (it is never wrapped into another one).
bool readInteger(const unsigned char* text, long long lo, long long hi, long long* out) {
    double x = 0;
    long long value = 0;
    if (ConvertStringToDouble(text, &x, 0)) {
        x = std::trunc(x);
        if (!(x >= static_cast<double>(lo) && x <= static_cast<double>(hi))) return false;
        value = static_cast<long long>(x);
    } else if (!readDecimal(text, &value)) {
        return false;
    }
    if (value < lo || value > hi) return false;
    *out = value;
    return true;
}

// Reads field text of a numeric kind into the variable at arg; false when it does not convert.
bool storeNumber(short kind, const unsigned char* text, void* arg) {
    long long whole = 0;
    double x = 0;
    switch (kind) {
    case kItemShort:
        if (!readInteger(text, INT16_MIN, INT16_MAX, &whole)) return false;
        *static_cast<short*>(arg) = static_cast<short>(whole);
        return true;
    case kItemLong:
        if (!readInteger(text, INT32_MIN, INT32_MAX, &whole)) return false;
        *static_cast<SInt32*>(arg) = static_cast<SInt32>(whole);
        return true;
    case kItemFloat:
        if (!ConvertStringToDouble(text, &x, 13)) return false;
        *static_cast<float*>(arg) = static_cast<float>(x);
        return true;
    case kItemDouble:
        if (!ConvertStringToDouble(text, &x, 13)) return false;
        *static_cast<double*>(arg) = x;
        return true;
    default: return true;
    }
}

} // namespace

short FatalError(short index) {
    if (index < 0 || index > 2) index = 2;
    SetThemeCursor(kThemeArrowCursor);
    const unsigned char empty[] = {0};
    Str255 message;
    CopyCStringToPascal(warningStr[index], message);
    ParamText(message, empty, empty, empty);
    return StopAlert(1280, nullptr);
}

void OpenDataDialog(int& height) {
    dataDialog = GetNewDialog(2560, nullptr, reinterpret_cast<WindowRef>(-1));
    if (!dataDialog) return;
    SetPortDialogPort(dataDialog);
    SetDialogDefaultItem(dataDialog, kOK);
    SetDialogCancelItem(dataDialog, 2);
    SetDialogTracksCursor(dataDialog, true);
    WindowRef window = GetDialogWindow(dataDialog);
    readTemplate(window);
    gWider = gMovedLeft = 0;
    Rect port;
    GetWindowPortBounds(window, &port);
    int w = port.right - port.left + 5;
    height = port.bottom - port.top;
    Rect screen = ScreenBounds();
    MoveWindow(window, static_cast<short>(screen.right - w),
               static_cast<short>(screen.bottom - height - 20), false);
}

namespace {
std::vector<std::string> gNextTexts;
std::string gLastTexts[kMaxDialogItems];
ParamsReader gNextReader = nullptr;
} // namespace

void ShowNextParamsAs(const std::vector<std::string>& texts) { gNextTexts = texts; }

void ReadNextParamsAlsoWith(ParamsReader reader) { gNextReader = reader; }

std::string LastParamsText(int row) { return row >= 0 && row < kMaxDialogItems ? gLastTexts[row] : std::string(); }

SInt32 GetParams(ConstStr255Param title, const char* format, ...) {
    static int dialogHeight = 0;
    // Taken by this dialog alone, whatever becomes of it.
    std::vector<std::string> shownAs;
    shownAs.swap(gNextTexts);
    const ParamsReader reader = gNextReader;
    gNextReader = nullptr;
    for (std::string& t : gLastTexts) t.clear();
    unsigned char labels[kMaxDialogItems][256];
    short kinds[kMaxDialogItems];
    Str255 values[kMaxDialogItems];
    // The pointer each item took from the argument list, read back from the last item.
    void* args[kMaxDialogItems] = {};
    short success = 1;
    SInt32 marker = 0;
    bool lastRowRemoved = false;

    short n = ParseFormat(format, labels, kinds);
    if (n == 0) return 0;
    if (n > kMaxDialogItems) {
        FatalError(0);
        return 0;
    }
    GrafPtr callerPort = nullptr;
    GetPort(&callerPort);
    if (!dataDialog) OpenDataDialog(dialogHeight);
    if (!dataDialog) return 0;
    SetPortDialogPort(dataDialog);
    WindowRef window = GetDialogWindow(dataDialog);

    va_list ap;
    va_start(ap, format);
    for (short i = 0; i < n; ++i) {
        values[i][0] = 0;
        switch (kinds[i]) {
        case kItemShort:
            args[i] = va_arg(ap, short*);
            NumToString(*static_cast<short*>(args[i]), values[i]);
            break;
        case kItemLong:
            args[i] = va_arg(ap, SInt32*);
            NumToString(*static_cast<SInt32*>(args[i]), values[i]);
            break;
        case kItemFloat:
            args[i] = va_arg(ap, float*);
            ConvertDoubleToString(*static_cast<float*>(args[i]), values[i], 13);
            break;
        case kItemDouble:
            args[i] = va_arg(ap, double*);
            ConvertDoubleToString(*static_cast<double*>(args[i]), values[i], 13);
            break;
        case kItemString:
            args[i] = va_arg(ap, unsigned char*);
            pStrCopy(static_cast<unsigned char*>(args[i]), values[i]);
            break;
        case kItemMarker:
            args[i] = va_arg(ap, SInt32*);
            marker = *static_cast<SInt32*>(args[i]);
            break;
        case kItemLastRow: lastRowRemoved = true; break;
        default: break;
        }
        const bool numeric = kinds[i] >= kItemShort && kinds[i] <= kItemDouble;
        if (numeric && static_cast<std::size_t>(i) < shownAs.size() && !shownAs[static_cast<std::size_t>(i)].empty())
            CopyCStringToPascal(shownAs[static_cast<std::size_t>(i)].substr(0, 255).c_str(), values[i]);
        if (kinds[i] != kItemMarker) {
            SetDialogItemText(itemHandle(labelItem(i)), labels[i]);
            SetDialogItemText(itemHandle(fieldItem(i)), values[i]);
        }
    }
    va_end(ap);
    SetDialogItemText(itemHandle(kPrompt), title);

    int rows = lastRowRemoved ? n - 1 : n;
    int shownRows = marker != 0 ? rows - 1 : rows;
    fitWidth(window, kinds, shownRows < 0 ? 0 : shownRows);
    // A field that the shortened window cuts off must not take the focus either.
    for (int i = shownRows < 0 ? 0 : shownRows; i < kMaxDialogItems; ++i)
        HideDialogItem(dataDialog, fieldItem(i));

    Rect port;
    GetWindowPortBounds(window, &port);
    int height = dialogHeight - (kMaxDialogItems - rows) * kRowPitch;
    if (marker != 0) height -= kRowPitch;
    SizeWindow(window, static_cast<short>(port.right - port.left), static_cast<short>(height), false);
    // Rows that a longer format brings back show what they hold now.
    DrawDialog(dataDialog);

    Point corner{static_cast<short>(port.bottom + 20), port.left};
    LocalToGlobal(&corner);
    Rect screen = ScreenBounds();
    if (corner.v > screen.bottom) {
        Point topLeft{0, 0};
        LocalToGlobal(&topLeft);
        MoveWindow(window, topLeft.h, static_cast<short>(screen.bottom - height - 20), false);
    }

    ModalFilterUPP filter = nullptr;
    GetStdFilterProc(&filter);
    Show(window);
    SelectDialogItemText(dataDialog, fieldItem(0), 0, 32767);
    SetThemeCursor(kThemeArrowCursor);

    DialogItemIndex hit = 0;
    do {
        ModalDialog(filter, &hit);
        if (hit != kOK) continue;
        for (short i = static_cast<short>(n - 1); i >= 0; --i) {
            Str255 text;
            GetDialogItemText(itemHandle(fieldItem(i)), text);
            gLastTexts[i].assign(reinterpret_cast<const char*>(text + 1), text[0]);
            switch (kinds[i]) {
            case kItemShort:
            case kItemLong:
            case kItemFloat:
            case kItemDouble:
                // A field left as it was shown keeps its value exactly, also one that the
                // shown digits only round.
                if (sameText(text, values[i])) break;
                if (success && !storeNumber(kinds[i], text, args[i])) {
                    double wide = 0;
                    if (kinds[i] == kItemDouble && reader && reader(gLastTexts[i], wide))
                        *static_cast<double*>(args[i]) = wide;
                    else
                        success = 0;
                }
                break;
            case kItemString: pStrCopy(text, static_cast<unsigned char*>(args[i])); break;
            case kItemMarker: *static_cast<SInt32*>(args[i]) = marker; break;
            default: break;
            }
        }
    } while (hit > 2);

    gLastButton = hit;
    HideWindow(window);
    SetPort(callerPort);
    for (int i = 0; i < kMaxDialogItems; ++i) ShowDialogItem(dataDialog, fieldItem(i));

    if (!success) {
        FatalError(1);
        return 0;
    }
    return hit == kOK ? 1 : 0;
}

short LastParamsButton() { return static_cast<short>(gLastButton); }
