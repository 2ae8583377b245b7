#include "EditMenu.h"

#include "Colors.h"
#include "Console.h"
#include "Documents.h"
#include "PlotData.h"
#include "PlotWindows.h"
#include "WindowHelpers.h"

#include <string>

namespace {

enum : short { kCut = 3, kCopy = 4, kPaste = 5, kClear = 6 };
// The stop alert's message when the clipboard's text could never fit in the console.
constexpr short kPasteTooLongMessage = 8;
// A larger table is for a file, not the clipboard.
constexpr std::uint64_t kMaxTableBytes = 64 * 1024 * 1024;

void exportText() {
    ScrapRef scrap = nullptr;
    ClearCurrentScrap();
    GetCurrentScrap(&scrap);
    Handle text = TEScrapHandle();
    PutScrapFlavor(scrap, kScrapFlavorTypeText, kScrapFlavorMaskNone, TEGetScrapLength(),
                   text ? *text : nullptr);
}

// The warning at the text limit counts what is actually pasted, so it is measured on the
// clipboard's text; text that would not fit even an empty console is refused whole.
void pasteText() {
    ScrapRef scrap = nullptr;
    Size size = 0;
    if (GetCurrentScrap(&scrap) != noErr) return;
    if (GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size) != noErr || size <= 0) return;
    if (size >= teMaxLength) {
        advise(kPasteTooLongMessage);
        return;
    }
    checkTextFull(static_cast<short>(size));
    if (TEFromScrap() == noErr) TEPaste(hTE);
}

// Beside the picture, the plot's numbers as tab-separated text, which a spreadsheet takes.
void copyTable() {
    if (estimatedDataBytes() > kMaxTableBytes) {
        printToText("The table is too large for the clipboard: File > Export Data... writes it");
        return;
    }
    std::string table = frontPlotTable();
    if (table.empty()) return;
    for (char& c : table)
        if (c == '\n') c = '\r';
    ScrapRef scrap = nullptr;
    if (GetCurrentScrap(&scrap) == noErr)
        PutScrapFlavor(scrap, kScrapFlavorTypeText, kScrapFlavorMaskNone, static_cast<Size>(table.size()), table.data());
}

} // namespace

void doEdit(short item) {
    WindowRef front = FrontWindow();
    if (!front) return;
    if (isPlot(front)) {
        if (item == kCut || item == kCopy) {
            if (copyBitMap()) copyTable();
        }
        else if (item == kClear) eraseWindow(front);
        return;
    }
    if (front != output) return;
    switch (item) {
    case kCut:
        TECut(hTE);
        exportText();
        break;
    case kCopy:
        TECopy(hTE);
        exportText();
        break;
    case kPaste: pasteText(); break;
    case kClear: eraseOutput(); break;
    default: break;
    }
    TESelView(hTE);
    setVScrollMax();
}

bool copyBitMap() {
    WindowRef window = FrontPlotWindow();
    if (!window) return false;
    SetPortWindowPort(window);
    RGBColor savedFore, savedBack;
    GetForeColor(&savedFore);
    GetBackColor(&savedBack);
    RGBForeColor(&BLACK);
    RGBBackColor(&WHITE);
    Rect bounds;
    GetLocalWindowBounds(window, bounds);
    PicHandle picture = OpenPicture(&bounds);
    const BitMap* pixels = GetPortBitMapForCopyBits(GetWindowPort(window));
    CopyBits(pixels, pixels, &bounds, &bounds, srcCopy, nullptr);
    FrameRect(&bounds);
    ClosePicture();
    Handle handle = reinterpret_cast<Handle>(picture);
    HLock(handle);
    const bool copied = picture && !EmptyRect(&(**picture).picFrame);
    if (!copied) {
        SysBeep(0);
        printToText("Out of memory--couldn't copy the picture");
    } else {
        ScrapRef scrap = nullptr;
        if (ClearCurrentScrap() == noErr && GetCurrentScrap(&scrap) == noErr)
            PutScrapFlavor(scrap, kScrapFlavorTypePicture, kScrapFlavorMaskNone,
                           GetHandleSize(handle), *handle);
    }
    HUnlock(handle);
    KillPicture(picture);
    RGBForeColor(&savedFore);
    RGBBackColor(&savedBack);
    return copied;
}
