#include "host/sdl2/VideoDriver.h"

#ifdef ILVARON_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace tb::sdl2 {
namespace {

XErrorHandler gPrevious = nullptr;

// SDL wakes its event wait by sending an event to our window over a second connection.
// When the window is destroyed at the end, the server may see that send after the
// destroy, which comes over the other connection, and Xlib's default handler would end
// a program that is quitting cleanly with status 1. Nothing is lost by ignoring it.
int filter(Display* display, XErrorEvent* e) {
    if (e->error_code == BadWindow && e->request_code == X_SendEvent) return 0;
    return gPrevious ? gPrevious(display, e) : 0;
}

} // namespace

void filterHarmlessXErrors() {
    XErrorHandler previous = XSetErrorHandler(filter);
    if (previous != filter) gPrevious = previous;
}

} // namespace tb::sdl2
#else
namespace tb::sdl2 {
void filterHarmlessXErrors() {}
} // namespace tb::sdl2
#endif
