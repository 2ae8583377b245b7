#include "host/sdl2/X11Clipboard.h"

#ifdef ILVARON_HAVE_X11

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>

namespace tb::sdl2 {
namespace {

// How long we wait for another program's answer; a hung owner costs no more than this.
constexpr std::uint32_t kAnswerWaitMs = 2000;
// An incremental transfer nobody takes further for this long is dropped.
constexpr std::uint32_t kTransferIdleMs = 10000;
// More text than this is never useful here (the console holds 32767 characters).
constexpr std::size_t kMaxReadBytes = 4u << 20;

// Milliseconds on a steady clock; not SDL's, which may already be shut down when the
// clipboard is handed over at the end.
std::uint32_t nowMs() {
    using namespace std::chrono;
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// A requestor may vanish mid-answer; its BadWindow must not end the program. Installed
// only around our own requests, so SDL's handler stays in charge of its connection.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

class ErrorsIgnored {
public:
    explicit ErrorsIgnored(Display* d) : d_(d), old_(XSetErrorHandler(ignoreErrors)) {}
    ~ErrorsIgnored() {
        XSync(d_, False);
        XSetErrorHandler(old_);
    }
    ErrorsIgnored(const ErrorsIgnored&) = delete;
    ErrorsIgnored& operator=(const ErrorsIgnored&) = delete;

private:
    Display* d_;
    int (*old_)(Display*, XErrorEvent*);
};

std::string latin1ToUtf8(const unsigned char* p, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] < 0x80) {
            out += char(p[i]);
        } else {
            out += char(0xC0 | (p[i] >> 6));
            out += char(0x80 | (p[i] & 0x3F));
        }
    }
    return out;
}

class XlibClipboard : public X11Clipboard {
public:
    explicit XlibClipboard(Display* d) : d_(d) {
        window_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), -10, -10, 1, 1, 0, 0, 0);
        XSelectInput(d_, window_, PropertyChangeMask);
        const char* names[] = {"CLIPBOARD", "TARGETS", "TIMESTAMP", "INCR", "UTF8_STRING",
                               "text/plain;charset=utf-8", "image/png", "ILVARON_SELECTION", "ILVARON_TIME",
                               "MULTIPLE", "CLIPBOARD_MANAGER", "SAVE_TARGETS"};
        Atom atoms[12];
        XInternAtoms(d_, const_cast<char**>(names), 12, False, atoms);
        clipboard_ = atoms[0], targets_ = atoms[1], timestamp_ = atoms[2], incr_ = atoms[3];
        utf8_ = atoms[4], textPlain_ = atoms[5], png_ = atoms[6], property_ = atoms[7];
        timeProperty_ = atoms[8], multiple_ = atoms[9], manager_ = atoms[10], saveTargets_ = atoms[11];
        long maxRequest = XExtendedMaxRequestSize(d_);
        if (maxRequest == 0) maxRequest = XMaxRequestSize(d_);
        // In bytes, with room for the request's own header.
        chunk_ = std::size_t(std::clamp<long>(maxRequest * 4 - 1024, 4096, 1 << 18));
    }

    ~XlibClipboard() override {
        handOver();
        XDestroyWindow(d_, window_);
        XCloseDisplay(d_);
    }

    void setText(const std::string& utf8) override {
        text_ = utf8;
        image_.reset();
        offer();
    }

    void setImage(std::vector<std::uint8_t> png) override {
        image_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(png));
        offer();
    }

    std::string text() override {
        pump();
        if (owned_) return text_;
        Window owner = XGetSelectionOwner(d_, clipboard_);
        // An owner that did not answer once is not waited for again: every paste would
        // freeze the program for as long.
        if (owner == None || owner == silentOwner_) return std::string();
        std::string out;
        timedOut_ = false;
        if (convert(utf8_, out)) return out;
        if (timedOut_) {
            silentOwner_ = owner;
            return std::string();
        }
        std::string latin1;
        if (convert(XA_STRING, latin1))
            return latin1ToUtf8(reinterpret_cast<const unsigned char*>(latin1.data()), latin1.size());
        return std::string();
    }

    void pump() override {
        while (XPending(d_) > 0) {
            XEvent e;
            XNextEvent(d_, &e);
            handle(e);
        }
        std::uint32_t now = nowMs();
        transfers_.erase(std::remove_if(transfers_.begin(), transfers_.end(),
                                        [now](const Transfer& t) { return now - t.lastMs > kTransferIdleMs; }),
                         transfers_.end());
    }

private:
    // One answer too large for one property, handed over piece by piece (ICCCM's INCR).
    struct Transfer {
        Window requestor;
        Atom property;
        Atom type;
        std::shared_ptr<const std::vector<std::uint8_t>> data;
        std::size_t sent = 0;
        bool finished = false; // the closing empty piece is out
        std::uint32_t lastMs = 0;
    };

    // What we offer would vanish with us: a clipboard manager, where the desktop runs one,
    // is asked to keep a copy (ICCCM's SAVE_TARGETS), and fetches it before answering.
    void handOver() {
        if (!owned_ || XGetSelectionOwner(d_, manager_) == None) return;
        XConvertSelection(d_, manager_, saveTargets_, None, window_, CurrentTime);
        XEvent e;
        waitFor([&](const XEvent& ev) {
            return ev.type == SelectionNotify && ev.xselection.requestor == window_ &&
                   ev.xselection.selection == manager_;
        }, e);
    }

    void offer() {
        bool want = !text_.empty() || image_;
        if (!want) {
            // Cleared for everyone, whoever had it, as the scrap was cleared: a copy that
            // follows must not find another program's text still there.
            XSetSelectionOwner(d_, clipboard_, None, serverTime());
            owned_ = false;
            XFlush(d_);
            return;
        }
        // Taken again for new contents, so clipboard managers see the change.
        ownedSince_ = serverTime();
        XSetSelectionOwner(d_, clipboard_, window_, ownedSince_);
        owned_ = XGetSelectionOwner(d_, clipboard_) == window_;
        XFlush(d_);
    }

    // The server's clock, as ICCCM wants for taking a selection: a property change tells it.
    Time serverTime() {
        XChangeProperty(d_, window_, timeProperty_, XA_STRING, 8, PropModeAppend, nullptr, 0);
        XEvent e;
        if (waitFor([&](const XEvent& ev) {
                return ev.type == PropertyNotify && ev.xproperty.window == window_ &&
                       ev.xproperty.atom == timeProperty_;
            }, e))
            return e.xproperty.time;
        return CurrentTime;
    }

    // Handles events until one satisfies the test (it is returned, not handled), or the
    // wait runs out.
    template <typename Test>
    bool waitFor(Test test, XEvent& found) {
        XFlush(d_);
        std::uint32_t start = nowMs();
        for (;;) {
            while (XPending(d_) > 0) {
                XNextEvent(d_, &found);
                if (test(found)) return true;
                handle(found);
            }
            std::uint32_t waited = nowMs() - start;
            if (waited >= kAnswerWaitMs) return false;
            pollfd p{ConnectionNumber(d_), POLLIN, 0};
            poll(&p, 1, int(kAnswerWaitMs - waited));
        }
    }

    // Asks the owner for the clipboard as `target`; false when it does not give it.
    bool convert(Atom target, std::string& out) {
        XDeleteProperty(d_, window_, property_);
        XConvertSelection(d_, clipboard_, target, property_, window_, CurrentTime);
        XEvent e;
        if (!waitFor([&](const XEvent& ev) {
                return ev.type == SelectionNotify && ev.xselection.requestor == window_ &&
                       ev.xselection.selection == clipboard_;
            }, e)) {
            timedOut_ = true;
            return false;
        }
        if (e.xselection.property == None) return false;
        Atom type = None;
        if (!readProperty(out, type)) return false;
        if (type != incr_) return true;
        // Incremental: each piece arrives as a new value of the property, which we delete
        // to ask for the next; an empty piece ends it.
        out.clear();
        for (;;) {
            if (!waitFor([&](const XEvent& ev) {
                    return ev.type == PropertyNotify && ev.xproperty.window == window_ &&
                           ev.xproperty.atom == property_ && ev.xproperty.state == PropertyNewValue;
                }, e))
                return false;
            std::string piece;
            if (!readProperty(piece, type)) return false;
            if (piece.empty()) return true;
            if (out.size() + piece.size() > kMaxReadBytes) return true; // enough to refuse it
            out += piece;
        }
    }

    // Reads and deletes our property.
    bool readProperty(std::string& out, Atom& type) {
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d_, window_, property_, 0, long(kMaxReadBytes / 4), True, AnyPropertyType, &type,
                               &format, &items, &after, &data) != Success)
            return false;
        std::size_t unit = format == 32 ? sizeof(long) : std::size_t(format / 8);
        out.assign(reinterpret_cast<const char*>(data), data ? items * unit : 0);
        if (data) XFree(data);
        return true;
    }

    void handle(const XEvent& e) {
        switch (e.type) {
        case SelectionClear:
            if (e.xselectionclear.selection == clipboard_ && e.xselectionclear.window == window_) {
                // Another program took the clipboard: what we offered is gone.
                owned_ = false;
                text_.clear();
                image_.reset();
            }
            break;
        case SelectionRequest: answer(e.xselectionrequest); break;
        case PropertyNotify:
            if (e.xproperty.state == PropertyDelete) sendNextPiece(e.xproperty.window, e.xproperty.atom);
            break;
        default: break;
        }
    }

    void answer(const XSelectionRequestEvent& req) {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = d_;
        reply.requestor = req.requestor;
        reply.selection = req.selection;
        reply.target = req.target;
        reply.time = req.time;
        reply.property = None;
        // Old clients name no property: the target's name is the one to use.
        Atom property = req.property != None ? req.property : req.target;
        ErrorsIgnored guard(d_);
        bool ours = owned_ && req.selection == clipboard_ &&
                    (req.time == CurrentTime || ownedSince_ == CurrentTime || req.time >= ownedSince_);
        if (ours && req.target == multiple_ && req.property != None) {
            if (answerMultiple(req.requestor, req.property)) reply.property = property;
        } else if (ours && provide(req.requestor, property, req.target)) {
            reply.property = property;
        }
        XEvent out{};
        out.xselection = reply;
        XSendEvent(d_, req.requestor, False, NoEventMask, &out);
    }

    // Puts the clipboard as `target` into the requestor's property; false when we have
    // no such form.
    bool provide(Window requestor, Atom property, Atom target) {
        if (target == targets_) {
            std::vector<Atom> list{targets_, timestamp_, multiple_};
            if (image_) list.push_back(png_);
            if (!text_.empty()) list.insert(list.end(), {utf8_, textPlain_});
            XChangeProperty(d_, requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
        } else if (target == timestamp_) {
            long t = long(ownedSince_);
            XChangeProperty(d_, requestor, property, XA_INTEGER, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&t), 1);
        } else if (target == png_ && image_) {
            send(requestor, property, png_, image_);
        } else if ((target == utf8_ || target == textPlain_) && !text_.empty()) {
            send(requestor, property, target,
                 std::make_shared<const std::vector<std::uint8_t>>(text_.begin(), text_.end()));
        } else {
            return false;
        }
        return true;
    }

    // MULTIPLE: the property holds (target, property) pairs; each is answered, and a
    // pair we cannot answer gets None as its property.
    bool answerMultiple(Window requestor, Atom pairsProperty) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d_, requestor, pairsProperty, 0, 1024, False, AnyPropertyType, &type, &format,
                               &items, &after, &data) != Success || !data)
            return false;
        std::vector<Atom> pairs;
        if (format == 32) {
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            pairs.assign(atoms, atoms + (items & ~1ul));
        }
        XFree(data);
        if (pairs.empty()) return false;
        for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
            bool nested = pairs[i] == multiple_; // never recursively
            if (nested || pairs[i + 1] == None || !provide(requestor, pairs[i + 1], pairs[i])) pairs[i + 1] = None;
        }
        XChangeProperty(d_, requestor, pairsProperty, type, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(pairs.data()), int(pairs.size()));
        return true;
    }

    void send(Window requestor, Atom property, Atom type, std::shared_ptr<const std::vector<std::uint8_t>> data) {
        if (data->size() <= chunk_) {
            XChangeProperty(d_, requestor, property, type, 8, PropModeReplace, data->data(), int(data->size()));
            return;
        }
        // Too large for one request: announce the size, then a piece each time the
        // requestor deletes the property.
        XSelectInput(d_, requestor, PropertyChangeMask);
        long size = long(data->size());
        XChangeProperty(d_, requestor, property, incr_, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&size), 1);
        transfers_.push_back(Transfer{requestor, property, type, std::move(data), 0, false, nowMs()});
    }

    void sendNextPiece(Window requestor, Atom property) {
        auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
            return t.requestor == requestor && t.property == property;
        });
        if (it == transfers_.end()) return;
        ErrorsIgnored guard(d_);
        if (it->finished) {
            transfers_.erase(it);
            return;
        }
        std::size_t n = std::min(chunk_, it->data->size() - it->sent);
        XChangeProperty(d_, requestor, property, it->type, 8, PropModeReplace, it->data->data() + it->sent, int(n));
        it->sent += n;
        it->finished = n == 0;
        it->lastMs = nowMs();
    }

    Display* d_;
    Window window_;
    Atom clipboard_, targets_, timestamp_, incr_, multiple_, manager_, saveTargets_, utf8_, textPlain_, png_, property_, timeProperty_;
    std::size_t chunk_;
    bool owned_ = false;
    Time ownedSince_ = CurrentTime;
    std::string text_;
    std::shared_ptr<const std::vector<std::uint8_t>> image_; // a PNG file
    std::vector<Transfer> transfers_;
    Window silentOwner_ = None;
    bool timedOut_ = false;
};

} // namespace

std::shared_ptr<X11Clipboard> X11Clipboard::open() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return nullptr;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return nullptr;
    return std::make_shared<XlibClipboard>(d);
}

} // namespace tb::sdl2

#else

namespace tb::sdl2 {
std::shared_ptr<X11Clipboard> X11Clipboard::open() { return nullptr; }
} // namespace tb::sdl2

#endif
