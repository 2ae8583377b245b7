// Starting SDL's video on a real windowing system, never on one that shows nothing.
#pragma once

#include <string>
#include <vector>

namespace tb::sdl2 {

// The windowing drivers to try, in order: those that SDL_VIDEODRIVER (a comma-separated
// list, null when unset) names, or x11 then wayland when it names none or is unset.
// Drivers that show nothing (offscreen, dummy, ...) are left out and reported in `ignored`.
std::vector<std::string> windowingDrivers(const char* requested, std::string& ignored);

// Initialises SDL's video on the first windowing driver that answers, retrying for up
// to `patienceMs` while no display accepts a connection. On failure SDL video is shut
// down again and `failure` says, for each driver, which display it tried and why not.
bool startWindowingVideo(int patienceMs, std::string& failure);

// On X11, errors that only a window's destruction racing SDL's own wake-up events can
// cause no longer end the program; every other error goes where it went before.
void filterHarmlessXErrors();

} // namespace tb::sdl2
