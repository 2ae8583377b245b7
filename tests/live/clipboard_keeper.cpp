// A stand-in for a desktop's clipboard manager, for the live tests: it owns
// CLIPBOARD_MANAGER and, when a quitting program asks it to SAVE_TARGETS, fetches the
// clipboard's TARGETS and then its image/png and UTF8_STRING in one MULTIPLE request, as
// real managers do. It prints what it got and writes the PNG to the file named by argv[1].
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Shared by every helper below; main sets both once, before calling any of them.
Display* d = nullptr;
Window self = None;

// The next SelectionNotify for the selection, or false after about ten seconds.
bool waitNotify(Atom selection, XEvent& e) {
    // The counter rises only when a 10 ms poll times out with nothing to read, so 1000 idle polls
    // make about ten seconds. Every event read here is consumed, and any that does not match is
    // dropped.
    for (int waited = 0; waited < 1000;) {
        while (XPending(d) > 0) {
            XNextEvent(d, &e);
            if (e.type == SelectionNotify && e.xselection.selection == selection) return true;
        }
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        if (poll(&p, 1, 10) == 0) ++waited;
    }
    return false;
}

std::vector<unsigned char> take(Atom property, Atom& type) {
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned char> out;
    // The length is counted in 32-bit units, so 1 << 22 allows up to 16 MiB. Passing True deletes
    // the property once it has been read.
    if (XGetWindowProperty(d, self, property, 0, 1 << 22, True, AnyPropertyType, &type, &format, &items, &after,
                           &data) == Success && data) {
        // Format-32 data arrives as an array of longs in client memory, so each item takes
        // sizeof(long) bytes. Format 8 takes one byte and format 16 takes two. On failure or empty
        // data the result is an empty vector.
        std::size_t unit = format == 32 ? sizeof(long) : std::size_t(format / 8);
        out.assign(data, data + items * unit);
        XFree(data);
    }
    return out;
}

std::string name(Atom a) {
    if (a == None) return "None";
    char* s = XGetAtomName(d, a);
    std::string n = s ? s : "?";
    if (s) XFree(s);
    return n;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: clipboard_keeper OUT.png\n");
        return 2;
    }
    d = XOpenDisplay(nullptr);
    if (!d) return 1;
    // The 1x1 window is never mapped. It serves only as the selection owner and as the requestor
    // for conversions.
    self = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    auto atom = [](const char* n) { return XInternAtom(d, n, False); };
    Atom manager = atom("CLIPBOARD_MANAGER"), save = atom("SAVE_TARGETS"), clipboard = atom("CLIPBOARD");
    Atom targets = atom("TARGETS"), multiple = atom("MULTIPLE"), pairType = atom("ATOM_PAIR");
    Atom png = atom("image/png"), utf8 = atom("UTF8_STRING");
    Atom pTargets = atom("KEEPER_TARGETS"), pPairs = atom("KEEPER_PAIRS"), pPng = atom("KEEPER_PNG"),
         pText = atom("KEEPER_TEXT");
    // Owning CLIPBOARD_MANAGER is what lets a quitting program send its SAVE_TARGETS request here.
    XSetSelectionOwner(d, manager, self, CurrentTime);
    std::printf("keeper: ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type != SelectionRequest || e.xselectionrequest.target != save) continue;
        // The request is copied because waitNotify overwrites e.
        XSelectionRequestEvent req = e.xselectionrequest;
        XConvertSelection(d, clipboard, targets, pTargets, self, CurrentTime);
        if (!waitNotify(clipboard, e)) return 1;
        Atom type = None;
        std::vector<unsigned char> list = take(pTargets, type);
        std::printf("keeper: targets");
        // TARGETS comes back as format-32 atoms stored in longs, and a trailing partial long is
        // skipped.
        for (std::size_t i = 0; i + sizeof(long) <= list.size(); i += sizeof(long))
            std::printf(" %s", name(Atom(*reinterpret_cast<const long*>(&list[i]))).c_str());
        std::printf("\n");
        // Each pair names a target and the property the owner must write it to: image/png goes to
        // KEEPER_PNG and UTF8_STRING to KEEPER_TEXT.
        long pairs[4] = {long(png), long(pPng), long(utf8), long(pText)};
        XChangeProperty(d, self, pPairs, pairType, 32, PropModeReplace, reinterpret_cast<unsigned char*>(pairs), 4);
        XConvertSelection(d, clipboard, multiple, pPairs, self, CurrentTime);
        // A reply whose property is None means the owner refused the conversion.
        if (!waitNotify(clipboard, e) || e.xselection.property == None) {
            std::printf("keeper: MULTIPLE refused\n");
            return 1;
        }
        std::vector<unsigned char> image = take(pPng, type);
        std::printf("keeper: image/png %zu bytes of type %s\n", image.size(), name(type).c_str());
        std::vector<unsigned char> text = take(pText, type);
        std::printf("keeper: text %zu bytes\n", text.size());
        if (std::FILE* f = std::fopen(argv[1], "wb")) {
            std::fwrite(image.data(), 1, image.size(), f);
            std::fclose(f);
        }
        // The SelectionNotify on CLIPBOARD_MANAGER echoes the requestor's property and time, which
        // tells the quitting program that the save is done.
        XSelectionEvent done{};
        done.type = SelectionNotify;
        done.requestor = req.requestor;
        done.selection = manager;
        done.target = save;
        done.property = req.property;
        done.time = req.time;
        XEvent out{};
        out.xselection = done;
        XSendEvent(d, req.requestor, False, NoEventMask, &out);
        // Only one save is served, and then the program exits.
        XCloseDisplay(d);
        std::printf("keeper: saved\n");
        return 0;
    }
}
