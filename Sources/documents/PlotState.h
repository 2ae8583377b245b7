// What a document keeps of one plot window: its map and parameters, its plot kind, frame,
// toggles, colours and place. A key left out of a document is an empty optional here and
// takes the value a new plot of that map and kind would have.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct PlotState {
    int map = 1;               // the Map menu's item: 1 to 7, or the typed map's
    std::string formula;       // the typed map's text, MacRoman as typed
    std::optional<std::array<double, 2>> xRange, muRange;
    std::optional<double> mu, omega, initial, increment;
    std::optional<std::int32_t> n, iterations;
    std::optional<int> kind;   // the Plot menu's item, 1 to 5 or 12
    std::optional<std::string> sequence;  // the Lyapunov plane's forcing sequence
    std::optional<std::array<double, 4>> frame;  // left, right, bottom, top
    // The same bounds to every digit a deep frame has, where doubles do not hold them.
    std::optional<std::array<std::string, 4>> frameDigits;
    std::optional<int> show;   // bit k: the toggle of Plot menu item 7 + k
    std::optional<std::array<double, 3>> color, background;
    std::optional<std::array<int, 4>> window;    // left, top, right, bottom, global pixels
};

// The names a document gives maps, plot kinds and toggles; null or 0 for none.
const char* mapKeyword(int map);
int mapFromKeyword(const std::string& word);
const char* kindKeyword(int kind);
int kindFromKeyword(const std::string& word);
// Toggles by Plot menu item (7 to 10).
const char* showKeyword(int item);
int showFromKeyword(const std::string& word);
