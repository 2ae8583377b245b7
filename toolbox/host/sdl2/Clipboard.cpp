// The host clipboard: on X11 our own CLIPBOARD owner, which offers a picture too;
// elsewhere (Wayland without XWayland) SDL's clipboard, which carries text only.
#include "host/sdl2/Sdl2Window.h"
#include "host/sdl2/X11Clipboard.h"

#include "Scrap/Png.h"

#include <cstdio>

namespace tb::sdl2 {
namespace {

// Text from other programs may end lines with CR LF or CR; the toolbox expects LF.
std::string withLineFeeds(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\r') out += s[i];
        else if (i + 1 >= s.size() || s[i + 1] != '\n') out += '\n';
    }
    return out;
}

} // namespace

X11Clipboard* Sdl2Window::x11Clipboard() const {
    if (!x11ClipboardTried_) {
        x11ClipboardTried_ = true;
        x11Clipboard_ = X11Clipboard::open();
    }
    return x11Clipboard_.get();
}

void Sdl2Window::pumpClipboard() {
    if (x11Clipboard_) x11Clipboard_->pump();
}

std::string Sdl2Window::clipboardText() const {
    if (X11Clipboard* x = x11Clipboard()) return withLineFeeds(x->text());
    char* t = SDL_GetClipboardText();
    std::string s = t ? t : "";
    SDL_free(t);
    return withLineFeeds(s);
}

void Sdl2Window::setClipboardText(const std::string& utf8) {
    if (X11Clipboard* x = x11Clipboard()) {
        x->setText(utf8);
        return;
    }
    if (SDL_SetClipboardText(utf8.c_str()) != 0)
        std::fprintf(stderr, "cannot set the clipboard: %s\n", SDL_GetError());
}

void Sdl2Window::setClipboardImage(const std::uint8_t* rgba, int width, int height) {
    X11Clipboard* x = x11Clipboard();
    if (!x) return;
    std::vector<std::uint8_t> png = png::encode(rgba, width, height);
    if (png.empty()) std::fprintf(stderr, "cannot put the picture on the clipboard: no memory for its PNG\n");
    else x->setImage(std::move(png));
}

} // namespace tb::sdl2
