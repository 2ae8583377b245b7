/*
 * Treats all plot windows as one document. Opening replaces every plot with those parsed from a
 * file, and saving writes each plot's captured state, front-most first. The text as of the last
 * open or save is kept; a change is found by writing the text again and comparing the two. The
 * front plot's numbers also become a table for export or the clipboard. Faults go to an alert, or
 * in batch mode to standard error, which ends the program.
 */
#include "Documents.h"

#include "Console.h"
#include "DataExport.h"
#include "DocumentFormat.h"
#include "PlotCapture.h"
#include "PlotData.h"
#include "PlotWindows.h"
#include "SafeFile.h"
#include "Settings.h"
#include "Utilities.h"
#include "WindowHelpers.h"

#include "Text/MacRoman.h"
#include "tb/Host.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

// A document is text of a few lines a plot: anything larger is not one.
constexpr std::size_t kMaxDocumentBytes = 16 * 1024 * 1024;

// Path of the current document, empty when none; gSavedText is the document text as of its last
// open or save.
std::string gDocument;
std::string gSavedText;
bool gBatch = false;

// "a/b/plot.txt" gives "plot.txt"; a path without a slash is returned whole.
std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<PlotData*> plotsFrontToBack() {
    // Walks the window list from the front, skipping windows that are not plots.
    std::vector<PlotData*> plots;
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
        if (PlotData* p = GetPlotData(w)) plots.push_back(p);
    return plots;
}

std::string documentText() {
    std::vector<PlotState> states;
    for (PlotData* p : plotsFrontToBack()) states.push_back(capturePlot(*p));
    // The increment travels only with the first plot's state; with no plots nothing carries it.
    if (!states.empty()) states.front().increment = gDelta;
    return writeDocument(states);
}

void report(const std::string& utf8) {
    if (gBatch) {
        std::fprintf(stderr, "ilvaron-script: %s\n", utf8.c_str());
        // In batch mode the report ends the program here and never returns.
        tb::exitProgram(1);
    }
    const std::string text = tb::text::utf8ToMacRoman(utf8, false);
    Str255 message;
    // A Pascal string holds at most 255 bytes, so longer text is cut.
    const std::size_t n = std::min<std::size_t>(text.size(), 255);
    message[0] = static_cast<unsigned char>(n);
    std::memcpy(message + 1, text.data(), n);
    AdviseText(message);
}

std::string titleOf(PlotData& plot) {
    Str255 title;
    GetWTitle(plot.window(), title);
    // The Pascal title's first byte is its length.
    return tb::text::macRomanToUtf8(std::string(reinterpret_cast<const char*>(title + 1), title[0]), false);
}

DataTable tableOf(PlotData& plot) {
    DataTable t;
    t.map = plot.map();
    t.kind = plot.getPlotType();
    Rect r;
    GetLocalWindowBounds(plot.window(), r);
    t.nPixels = r.right - r.left;
    t.xScale = plot.horizontalScale();
    double f[4];
    plot.getCoordinates(&f[0], &f[1], &f[2], &f[3]);
    // The left pixel edge in plot coordinates: with r.left 0, xStart is f[0].
    t.xStart = r.left / t.xScale + f[0];
    t.nRows = r.bottom - r.top;
    t.yScale = plot.verticalScale();
    t.yStart = f[2];
    t.sequence = plot.sequence();
    t.deepFrame = plot.deepBounds();
    t.deep = plot.deep();
    t.origin = plot.origin();
    // The frame in physical coordinates; those above are the plot's own.
    const qd_real* b[4] = {&t.deepFrame.xmin, &t.deepFrame.xmax, &t.deepFrame.ymin, &t.deepFrame.ymax};
    for (int i = 0; i < 4; ++i) t.frame[i] = to_double(*b[i]);
    t.title = titleOf(plot);
    return t;
}

} // namespace

bool openDocument(const std::string& path) {
    std::string text, reason;
    // A file that can't be read or exceeds the 16 MiB cap is reported, and the windows stay as
    // they were.
    if (!readWholeFile(path, kMaxDocumentBytes, text, reason)) {
        report("The document \"" + nameOf(path) + "\" could not be opened: " + reason + ".");
        return false;
    }
    DocumentReading doc = readDocument(text);
    if (!doc.ok) {
        report("The document \"" + nameOf(path) + "\" could not be opened" +
               (doc.line > 0 ? " (line " + std::to_string(doc.line) + ")" : std::string()) + ": " + doc.error + ".");
        return false;
    }
    // Old plots go only after the whole document has parsed, so a bad file changes nothing.
    for (PlotData* p : plotsFrontToBack()) disposePlot(p->window());
    // Made back to front, the reverse of the order documentText writes them in, so the document's
    // first plot is made last.
    for (auto it = doc.plots.rbegin(); it != doc.plots.rend(); ++it) makePlot(*it);
    // The increment is optional; without it gDelta keeps its value.
    if (doc.plots.front().increment) gDelta = *doc.plots.front().increment;
    for (const std::string& w : doc.warnings) printToText("%s: %s", tb::text::utf8ToMacRoman(nameOf(path), false).c_str(), tb::text::utf8ToMacRoman(w, false).c_str());
    gDocument = path;
    // The saved text is written again from the new windows rather than taken from the file, so
    // documentChanged compares output of the same writer.
    gSavedText = documentText();
    return true;
}

bool saveDocument(const std::string& path, std::string& reason) {
    const std::string text = documentText();
    // The lambda's result is the stream's state after the write, which decides whether
    // writeFileSafely succeeds.
    FileWriting w = writeFileSafely(path, [&](std::ostream& out) { return !!out.write(text.data(), static_cast<std::streamsize>(text.size())); });
    if (!w.ok) {
        reason = w.reason;
        return false;
    }
    gDocument = path;
    gSavedText = text;
    return true;
}

bool exportData(const std::string& path, std::string& reason) {
    PlotData* plot = GetPlotData();
    if (!plot) {
        reason = "there is no plot window";
        return false;
    }
    DataTable table = tableOf(*plot);
    FileWriting w = writeFileSafely(path, [&](std::ostream& out) {
        // The poll is restarted so the first cancel check during the write reads the keys.
        restartCancelPoll();
        return writeDataTable(table, out, ',', userCancel);
    });
    if (!w.ok) reason = w.reason;
    return w.ok;
}

std::uint64_t estimatedDataBytes() {
    PlotData* plot = GetPlotData();
    return plot ? estimatedTableBytes(tableOf(*plot)) : 0;
}

std::string frontPlotTable() {
    PlotData* plot = GetPlotData();
    if (!plot) return std::string();
    std::ostringstream out;
    restartCancelPoll();
    // A cancelled or failed table gives an empty string, the same as no plot.
    if (!writeDataTable(tableOf(*plot), out, '\t', userCancel)) return std::string();
    return out.str();
}

const std::string& currentDocument() { return gDocument; }

// With no document, the plots never count as changed.
bool documentChanged() { return !gDocument.empty() && documentText() != gSavedText; }

void setBatchMode(bool on) { gBatch = on; }

OSErr doOpenDocumentEvent(const AppleEvent* event, AppleEvent*, long) {
    Size size = 0;
    DescType type;
    // The first call, with no buffer, asks only for the path's size.
    OSErr err = AEGetParamPtr(event, keyDirectObject, typeChar, &type, nullptr, 0, &size);
    if (err != noErr) return err;
    if (size <= 0) return errAEEventNotHandled;
    std::string path(static_cast<std::size_t>(size), '\0');
    err = AEGetParamPtr(event, keyDirectObject, typeChar, &type, path.data(), size, &size);
    if (err != noErr) return err;
    // openDocument reports its own failures, so the event is answered noErr either way.
    openDocument(path);
    return noErr;
}
