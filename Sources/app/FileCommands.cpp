/*
 * Carries out the File menu's document commands: open, save, save as, and exporting the front
 * plot's picture as PNG or its numbers as CSV. Save goes through saveAs when no document path is
 * current, and both end in saveTo, which reports a failure in an alert. Open asks plotsMayGo
 * first, so unsaved plots are never dropped without the question. Every message is converted from
 * UTF-8 to Mac Roman and cut to 255 bytes so it fits a Pascal string.
 */
#include "FileCommands.h"

#include "Cursors.h"
#include "Documents.h"
#include "PlotData.h"
#include "SafeFile.h"
#include "Utilities.h"
#include "WindowHelpers.h"

#include "Text/MacRoman.h"
#include "tb/FileDialogs.h"
#include "tb/Host.h"
#include "tb/Windows.h"

#include <cstring>
#include <string>

namespace {

// An export this large asks first.
constexpr std::uint64_t kAskAboveBytes = 100ull * 1000 * 1000;

// Alert resource numbers: the save-changes question of plotsMayGo and the size question of
// exportDataCommand.
enum : short { kSaveChangesAlert = 1290, kExportAlert = 1291 };
// The items of the question: item 3 is its text.
enum : short { kSaveAnswer = 1, kCancelAnswer = 2, kDontSaveAnswer = 4 };

// The last path component: "/a/b.ilvaron" gives "b.ilvaron", and a path with no slash comes back
// whole.
std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The document's name without its extension, for the names offered to save under.
std::string stem() {
    std::string name = nameOf(currentDocument());
    const std::size_t dot = name.rfind('.');
    // dot > 0 keeps a name that starts with its only dot, such as ".plots", whole rather than
    // erasing it to nothing; an empty name, as when no document is current, becomes "Untitled".
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name.empty() ? "Untitled" : name;
}

// Fills the alert's parameter text. Bytes past 255 are dropped because a Str255 keeps its length
// in its first byte.
void setMessage(const std::string& utf8) {
    const std::string text = tb::text::utf8ToMacRoman(utf8, false);
    Str255 message;
    const std::size_t n = std::min<std::size_t>(text.size(), 255);
    message[0] = static_cast<unsigned char>(n);
    std::memcpy(message + 1, text.data(), n);
    ParamText(message, nullptr, nullptr, nullptr);
}

// The same conversion and cut as setMessage, but the text is shown at once through AdviseText.
void tell(const std::string& utf8) {
    const std::string text = tb::text::utf8ToMacRoman(utf8, false);
    Str255 message;
    const std::size_t n = std::min<std::size_t>(text.size(), 255);
    message[0] = static_cast<unsigned char>(n);
    std::memcpy(message + 1, text.data(), n);
    AdviseText(message);
}

std::string macRoman(const std::string& utf8) { return tb::text::utf8ToMacRoman(utf8, false); }

bool saveTo(const std::string& path) {
    std::string reason;
    if (saveDocument(path, reason)) return true;
    tell("The document \"" + nameOf(path) + "\" could not be saved: " + reason + ".");
    return false;
}

bool saveAs() {
    std::string path;
    // False when the user cancels the dialog, so plotsMayGo treats a cancelled Save as not going
    // on.
    if (!AskSaveFile("Save the plots as:", macRoman(stem()).c_str(), "ilvaron", path)) return false;
    return saveTo(path);
}

// An empty current path means the plots belong to no document yet, so the user is asked where to
// save them.
bool save() { return currentDocument().empty() ? saveAs() : saveTo(currentDocument()); }

// The watch while a long export runs, the cursor of the mouse's place after it.
struct Watch {
    Watch() { SetThemeCursor(kThemeWatchCursor); }
    // Puts back the cursor for the mouse's global position when the scope ends, even if exportData
    // returns early.
    ~Watch() {
        Point where;
        GetMouse(&where);
        LocalToGlobal(&where);
        MaintainCursor(where);
    }
};

} // namespace

bool plotsMayGo() {
    // A script that has ended answers Don't Save: nobody is there to answer.
    if (!documentChanged() || (tb::host() && tb::host()->inputEnded())) return true;
    setMessage("Save changes to " + nameOf(currentDocument()) + "?");
    // Any answer other than Save or Don't Save, such as Cancel, keeps the plots; a save that fails
    // also keeps them, since save returns false.
    switch (CautionAlert(kSaveChangesAlert, nullptr)) {
    case kSaveAnswer: return save();
    case kDontSaveAnswer: return true;
    default: return false;
    }
}

void openCommand() {
    std::string path;
    if (!plotsMayGo() || !AskOpenFile("Open a document:", "ilvaron", path)) return;
    openDocument(path);
}

void saveCommand() {
    if (GetPlotData()) save();
}

void saveAsCommand() {
    if (GetPlotData()) saveAs();
}

void exportPictureCommand() {
    PlotData* plot = GetPlotData();
    std::string path;
    if (!plot || !AskSaveFile("Export the front plot's picture as:", macRoman(stem()).c_str(), "png", path)) return;
    // An empty PNG makes the writer callback return false, and the empty reason is then shown as
    // "there is nothing to write".
    const std::vector<std::uint8_t> png = tb::contentPng(plot->window());
    FileWriting w = writeFileSafely(path, [&](std::ostream& out) {
        return !png.empty() && !!out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    });
    if (!w.ok) tell("The picture \"" + nameOf(path) + "\" could not be written: " + (w.reason.empty() ? "there is nothing to write" : w.reason) + ".");
}

void exportDataCommand() {
    PlotData* plot = GetPlotData();
    std::string path;
    if (!plot || !AskSaveFile("Export the front plot's numbers as:", macRoman(stem()).c_str(), "csv", path)) return;
    const std::uint64_t bytes = estimatedDataBytes();
    // Above 100,000,000 bytes the user must confirm: 250,000,000 bytes reads "about 250 MB". Only
    // answer item 1 goes on.
    if (bytes > kAskAboveBytes) {
        setMessage("The table will be about " + std::to_string(bytes / 1000000) + " MB. Export it?");
        if (CautionAlert(kExportAlert, nullptr) != 1) return;
    }
    std::string reason;
    bool ok;
    {
        // Scoped so the cursor is restored before any error alert comes up.
        Watch watch;
        ok = exportData(path, reason);
    }
    // A failure that carries no reason shows no alert.
    if (!ok && !reason.empty()) tell("The table \"" + nameOf(path) + "\" could not be written: " + reason + ".");
}
