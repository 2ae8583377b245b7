/*
 * Shows the About window until the mouse button goes down: picture 128 drawn to the window's
 * bounds, then one version line in a fixed box near the bottom.
 */
#include "AboutBox.h"

#include "Toolbox.h"
#include "Utilities.h"
#include "WindowHelpers.h"

#include <algorithm>
#include <cstring>
#include <string>

void aboutBox() {
    Str255 version;
    char versionText[256] = "";
    // If no version string is found, versionText stays empty and the line reads just the name and
    // a space.
    if (GetVersionString(version) == 0) CopyPascalStringToC(version, versionText);
    // The line is cut to its 20-byte buffer rather than written past it.
    char line[20];
    std::string text = std::string("Ilvaron ") + versionText;
    // The buffer holds 19 characters and the NUL, so a longer line loses its tail.
    text.resize(std::min<std::size_t>(text.size(), sizeof line - 1));
    std::memcpy(line, text.c_str(), text.size() + 1);

    WindowRef window = GetNewCWindow(258, nullptr, kFirstWindowOfClass);
    if (!window) return;
    SetPortWindowPort(window);
    TextFont(20);
    TextSize(18);
    Rect bounds;
    GetLocalWindowBounds(window, bounds);
    if (PicHandle picture = GetPicture(128)) DrawPicture(picture, &bounds);
    Rect box;
    SetRect(&box, 75, 390, 275, 410);
    TETextBox(line, static_cast<long>(std::strlen(line)), &box, teFlushDefault);
    ForceBufferFlush(window);
    // Busy-waits on the button without handling any event, so nothing else runs or redraws until
    // the click.
    while (!Button()) {
    }
    DisposeWindow(window);
}
