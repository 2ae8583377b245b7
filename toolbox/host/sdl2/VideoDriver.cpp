#include "host/sdl2/VideoDriver.h"

#include <SDL.h>

#include <cstdlib>
#include <strings.h>

namespace tb::sdl2 {
namespace {

const char* const kWindowing[] = {"x11", "wayland"};

bool isWindowing(const std::string& name) {
    for (const char* w : kWindowing)
        if (strcasecmp(name.c_str(), w) == 0) return true;
    return false;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

std::string trimmed(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Which display a driver would connect to, or empty with `why` when it cannot try at all.
std::string displayFor(const std::string& driver, std::string& why) {
    if (driver == "x11") {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) {
            why = "DISPLAY is not set";
            return "";
        }
        return std::string("X display ") + d;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* d = std::getenv("WAYLAND_DISPLAY");
    std::string name = d && *d ? d : "wayland-0";
    // An absolute name needs no runtime folder; a relative one lives in it.
    if (name[0] != '/' && (!runtime || !*runtime)) {
        why = "XDG_RUNTIME_DIR is not set";
        return "";
    }
    return "Wayland display " + name;
}

// One attempt at one driver; SDL's video is left running only on success.
bool tryDriver(const std::string& driver, std::string& why) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        if (why.empty()) why = "no connection";
        return false;
    }
    // SDL takes the hint as a list and may still fall back; accept only what was asked.
    const char* current = SDL_GetCurrentVideoDriver();
    if (!current || strcasecmp(current, driver.c_str()) != 0) {
        why = std::string("SDL started the ") + (current ? current : "unknown") + " driver instead";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

} // namespace

std::vector<std::string> windowingDrivers(const char* requested, std::string& ignored) {
    std::vector<std::string> out;
    ignored.clear();
    if (requested) {
        std::string list = requested;
        std::size_t start = 0;
        while (start <= list.size()) {
            std::size_t comma = list.find(',', start);
            if (comma == std::string::npos) comma = list.size();
            std::string name = lower(trimmed(list.substr(start, comma - start)));
            start = comma + 1;
            if (name.empty()) continue;
            if (!isWindowing(name)) {
                ignored += (ignored.empty() ? "" : ", ") + name;
                continue;
            }
            bool seen = false;
            for (const std::string& o : out) seen = seen || o == name;
            if (!seen) out.push_back(name);
        }
    }
    if (out.empty())
        for (const char* w : kWindowing) out.push_back(w);
    return out;
}

bool startWindowingVideo(int patienceMs, std::string& failure) {
    std::string ignored;
    const std::vector<std::string> drivers = windowingDrivers(std::getenv("SDL_VIDEODRIVER"), ignored);
    const Uint64 deadline = SDL_GetTicks64() + Uint64(patienceMs > 0 ? patienceMs : 0);
    // Before SDL's X11 driver starts: it keeps the handler it finds and puts it back
    // when it closes its connections, which is when the harmless error shows up.
    filterHarmlessXErrors();
    for (;;) {
        failure.clear();
        bool anyTried = false;
        for (const std::string& driver : drivers) {
            std::string why;
            std::string display = displayFor(driver, why);
            if (!display.empty()) {
                anyTried = true;
                if (tryDriver(driver, why)) return true;
            }
            failure += (failure.empty() ? "" : "; ") + driver + ": " +
                       (display.empty() ? why : display + ": " + why);
        }
        // Nothing to connect to will not change by waiting; a display that refused may.
        if (!anyTried || SDL_GetTicks64() >= deadline) break;
        SDL_Delay(200);
    }
    if (!ignored.empty())
        failure += "; SDL_VIDEODRIVER names " + ignored + ", which show no window: only x11 and wayland are used";
    return false;
}

} // namespace tb::sdl2
