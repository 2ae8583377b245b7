/*
 * Converts between menu item numbers and the words a document uses for maps, plot kinds and
 * toggles. Each table's index + 1, or + 7 for toggles, is the item. Typed maps and the Lyapunov
 * plane sit outside the tables. Unknown items give null and unknown words give 0.
 */
#include "PlotState.h"

#include <iterator>

namespace {

// Index + 1 is the Map menu's item; the typed map is item 9.
const char* const kMaps[] = {"logistic", "cosine", "cubic", "exponential", "tangent", "tent", "circle"};
// Item 8 has no keyword.
constexpr int kFormulaMap = 9;
const char* const kKinds[] = {"cobweb", "bifurcation", "density", "lyapunov", "exit-time"};
const char* const kShows[] = {"axes", "unit-square", "critical", "scale"};

template <std::size_t N>
int indexOf(const char* const (&words)[N], const std::string& word) {
    for (std::size_t i = 0; i < N; ++i)
        if (word == words[i]) return static_cast<int>(i);
    return -1;
}

} // namespace

const char* mapKeyword(int map) {
    if (map == kFormulaMap) return "formula";
    // For example, mapKeyword(3) gives "cubic", mapFromKeyword("tent") gives 6, and an unknown
    // word gives -1 + 1 = 0.
    return map >= 1 && map <= static_cast<int>(std::size(kMaps)) ? kMaps[map - 1] : nullptr;
}

int mapFromKeyword(const std::string& word) {
    if (word == "formula") return kFormulaMap;
    return indexOf(kMaps, word) + 1;
}

// The Lyapunov plane is Plot menu item 12, after the toggles.
constexpr int kPlaneKind = 12;
const char* const kPlane = "lyapunov-plane";

const char* kindKeyword(int kind) {
    if (kind == kPlaneKind) return kPlane;
    // Items 6 to 11 give null.
    return kind >= 1 && kind <= static_cast<int>(std::size(kKinds)) ? kKinds[kind - 1] : nullptr;
}

int kindFromKeyword(const std::string& word) { return word == kPlane ? kPlaneKind : indexOf(kKinds, word) + 1; }

const char* showKeyword(int item) {
    return item >= 7 && item < 7 + static_cast<int>(std::size(kShows)) ? kShows[item - 7] : nullptr;
}

int showFromKeyword(const std::string& word) {
    int i = indexOf(kShows, word);
    // For example, "scale" gives 10, and an unknown word gives 0, not 6.
    return i < 0 ? 0 : 7 + i;
}
