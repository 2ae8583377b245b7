// The X11 CLIPBOARD selection on a connection of our own: text both ways, and a picture
// offered as image/png, which SDL's clipboard cannot do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tb::sdl2 {

class X11Clipboard {
public:
    // Null when no X display can be opened (or the build has no Xlib).
    static std::shared_ptr<X11Clipboard> open();
    virtual ~X11Clipboard() = default;

    // Replaces what we offer; with no text and no image we let the clipboard go.
    virtual void setText(const std::string& utf8) = 0;
    // Adds a PNG file's bytes to the text offered.
    virtual void setImage(std::vector<std::uint8_t> png) = 0;
    // Ours while we own the clipboard, otherwise asked of its owner with a bounded wait.
    virtual std::string text() = 0;
    // Answers other programs' requests; called from the host's event pump.
    virtual void pump() = 0;
};

} // namespace tb::sdl2
