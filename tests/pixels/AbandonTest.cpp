// A Lyapunov plane being computed gives way to the user: a key waiting in the queue ends
// the drawing at the next look, and the window is drawn again, whole, once the key is
// handled. Run in the program's own process, where the queue can hold a key mid-drawing.
#include "Map.h"
#include "PlotData.h"
#include "WindowHelpers.h"
#include "InProgram.h"

#include "Windows/WindowRecord.h"
#include "tb/EventTypes.h"
#include "tb/Events.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Outcome {
    long blank = -1, pixels = 0; // pixels left in the background colour, of all
    bool updatePending = false;
};
Outcome gWaiting, gAlone;

// The plot's pixels still white after a redraw.
long blankPixels(int width, int height) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    long blank = 0;
    for (std::size_t i = 0; i < rgb.size(); i += 3) blank += rgb[i] == 255 && rgb[i + 1] == 255 && rgb[i + 2] == 255;
    return blank;
}

Outcome drawPlane(bool keyWaiting) {
    Outcome o;
    PlotData* plot = GetPlotData();
    if (!plot) return o;
    if (plot->getShow(showAxes)) plot->toggleShow(showAxes);
    Rect r;
    GetLocalWindowBounds(plot->window(), r);
    FlushEvents(everyEvent, 0);
    ValidWindowRect(plot->window(), &r);
    if (keyWaiting) {
        EventRecord key{};
        key.what = keyDown;
        key.message = 'q';
        tb::postEvent(key);
    }
    plot->draw(r);
    glFinish();
    o.pixels = static_cast<long>(r.right - r.left) * (r.bottom - r.top);
    o.blank = blankPixels(r.right - r.left, r.bottom - r.top);
    // What the next turn of the event loop would draw again.
    o.updatePending = !plot->window()->updateRgn.rects.empty();
    FlushEvents(everyEvent, 0);
    return o;
}

// `print abandon`: the plane drawn with a key waiting, then alone.
bool abandon(const tb::driver::Words&, std::ostream&) {
    PlotData* plot = GetPlotData();
    if (!plot) return false;
    plot->toggleShow(lyapunovPlanePlot);
    plot->map()->time = 100;
    gWaiting = drawPlane(true);
    gAlone = drawPlane(false);
    return true;
}

TEST(PlaneAbandon, AWaitingKeyEndsTheDrawingAndAsksForAnother) {
    std::string printed;
    const int status = runInProgram("print abandon\n", "abandon", abandon, printed);
    ASSERT_EQ(status, 0) << printed;
    ASSERT_GT(gWaiting.pixels, 0) << printed;
    // The first look comes after about a thousand 8 x 8 blocks of the first pass: most of
    // the window is still blank, and a redraw is on its way.
    EXPECT_GT(gWaiting.blank, gWaiting.pixels / 2);
    EXPECT_TRUE(gWaiting.updatePending);
    // Left alone, every pixel gets its colour, the first column and the bottom row too, and
    // nothing more is asked for.
    EXPECT_EQ(gAlone.blank, 0);
    EXPECT_FALSE(gAlone.updatePending);
}

} // namespace
