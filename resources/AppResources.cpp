/*
 * Builds the application's resources as bytes and registers each one with the toolbox layer under
 * its type and ID: three 'WIND' templates, two 'STR#' message lists, a 'vers' record, the splash
 * 'PICT' and two 'crsr' cursors. The menu and dialog resources are then registered through their
 * own functions.
 */
#include "AppResources.h"

#include "Artwork.h"
#include "MenuResources.h"
#include "DialogResources.h"

#include "tb/Resources.h"
#include "tb/Windows.h"

namespace {

using tb::res::Writer;

constexpr ResType kWIND = FOUR_CHAR("WIND");

// 'WIND': bounds, procID, visible, goAway, refCon, title.
void window(SInt16 id, const Rect& bounds, short procID, bool visible, bool goAway,
            const char* title) {
    Writer w;
    // The fields go in the order the comment above lists; the two flags are written as 16-bit
    // words of 0 or 1, and the refCon is always 0.
    w.rect(bounds).s16(procID).u16(visible ? 1 : 0).u16(goAway ? 1 : 0).s32(0).pstr(title);
    tb::registerResource(kWIND, id, w.data());
}

void strings() {
    // 'STR#' entries are found by position, so the empty fifth string still holds its place;
    // removing it would move every later message down by one.
    tb::registerResource(
        FOUR_CHAR("STR#"), 256,
        tb::res::strList({
            "Ilvaron needs a newer system than this one.",
            "Ilvaron needs Colour QuickDraw, which this system lacks.",
            "No OpenGL pixel format or context could be made for a plot window.",
            "The console is full: its text will be erased.",
            "",
            "The Finder could not be found.",
            "Window bounds rejected: each lower bound must be below its upper bound.",
            "The clipboard's text is longer than the console can hold: nothing was pasted.",
        }));
    // The file-system messages go in a list of their own, under ID 257.
    tb::registerResource(FOUR_CHAR("STR#"), 257,
                         tb::res::strList({
                             "The disk is full.",
                             "The file could not be found.",
                             "Too many files are open.",
                             "The disk is locked.",
                             "The file is already open for writing.",
                             "The file was not found.",
                             "The folder was not found.",
                             "The file is locked.",
                             "There is not enough memory.",
                             "A file error occurred.",
                         }));
}

} // namespace

void registerApplicationResources() {
    // The plot window and the console: both placed and sized by the program.
    window(256, tb::rect(2, 64, 402, 464), kWindowFullZoomGrowDocumentProc, false, true, "Plot");
    // Both are 400 by 400, top 64, side by side: the plot from left 2 and the console from left
    // 500.
    window(257, tb::rect(500, 64, 900, 464), kWindowFullZoomGrowDocumentProc, false, true,
           "Output");
    // The splash and About window: a plain box, 320 by 420.
    window(258, tb::rect(200, 120, 520, 540), plainDBox, true, false, "");

    strings();
    tb::res::Version version;
    // The minor and bug-fix digits share one byte, so 0x00 together with major 0x01 gives 1.0,
    // matching the short version string.
    version.major = 0x01;
    version.minorAndBug = 0x00;
    version.shortVersion = "1.0";
    version.longVersion = "1.0, Ilvaron: one-dimensional iterated maps";
    tb::registerResource(FOUR_CHAR("vers"), 1, tb::res::vers(version));
    // The picture is drawn at the same 320 by 420 as window 258, so it fills the splash box.
    tb::registerResource(FOUR_CHAR("PICT"), 128, artwork::splashPicture(320, 420));
    tb::registerResource(FOUR_CHAR("crsr"), 128, artwork::magnifierCursor(true));
    tb::registerResource(FOUR_CHAR("crsr"), 129, artwork::magnifierCursor(false));
    registerMenuResources();
    registerDialogResources();
}
