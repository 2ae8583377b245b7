/*
 * Converts a list of PlotState values to TOML document text and back again. Writing builds each
 * line by hand with small helpers for numbers, lists and quoted text, one [[plot]] table per plot,
 * and writes an optional field only when it is set. Reading parses the text with toml++, checks
 * the top-level format key and the plot array, and then uses PlotReader to check each plot table
 * key by key into a PlotState. The first bad value stops reading, leaving an error message and its
 * line in DocumentReading. Unknown keys only add warnings, which are sorted by line at the end.
 */
#include "DocumentFormat.h"

#include "DeepFrame.h"
#include "Formula.h"
#include "LyapunovPlane.h"

#include "Text/MacRoman.h"

// Without exceptions, toml::parse returns a parse_result to test instead of throwing; the define
// must come before the include.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <sstream>

namespace {

// ---- Writing -------------------------------------------------------------------------
// The keys go out in a fixed order, for a reader of the file; toml++ would sort them and
// write 17 digits, so the lines are made here and toml++ reads every one of them back.

template <typename T>
std::string number(T v) {
    // TOML writes NaN and the infinities as these words.
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[64];
    // The shortest digits that read back as the same value: 0.1 gives "0.1" rather than 17 digits.
    auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    std::string s(buf, end);
    // TOML tells floats from integers by a point or an exponent.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

// Writes a fixed-size array as a TOML array: {1.5, 2} of doubles gives "[1.5, 2.0]".
template <typename T, std::size_t N>
std::string list(const std::array<T, N>& values) {
    std::string s = "[";
    for (std::size_t i = 0; i < N; ++i) {
        if (i) s += ", ";
        // Integer arrays such as the window go out as plain integers; floating arrays go through
        // number.
        if constexpr (std::is_integral_v<T>)
            s += std::to_string(values[i]);
        else
            s += number(values[i]);
    }
    return s + "]";
}

// Streaming a toml++ string value writes it in quotes with its escapes, so quotes or backslashes
// in the text read back unchanged.
std::string quoted(const std::string& utf8) {
    std::ostringstream out;
    out << toml::value<std::string>(utf8);
    return out.str();
}

// Appends one "key = value" line; value must already be in TOML form.
void line(std::string& out, const char* key, const std::string& value) {
    out += key;
    out += " = ";
    out += value;
    out += '\n';
}

} // namespace

std::string writeDocument(const std::vector<PlotState>& plots) {
    // The format key comes first; readDocument refuses any format other than 1.
    std::string out = "format = 1\n";
    for (const PlotState& p : plots) {
        out += "\n[[plot]]\n";
        const char* map = mapKeyword(p.map);
        // A map with no keyword is written as logistic.
        line(out, "map", quoted(map ? map : "logistic"));
        if (mapFromKeyword("formula") == p.map) {
            // The formula is held in Mac Roman and written as UTF-8; reading converts it back.
            line(out, "formula", quoted(tb::text::macRomanToUtf8(p.formula, false)));
            // The ranges are written only for formula maps, the only maps the reader takes them
            // for.
            if (p.xRange) line(out, "x_range", list(*p.xRange));
            if (p.muRange) line(out, "mu_range", list(*p.muRange));
        }
        if (p.mu) line(out, "mu", number(*p.mu));
        if (p.omega) line(out, "omega", number(*p.omega));
        // Integers are written with no point, so TOML reads them as integers, which
        // PlotReader::integer requires.
        if (p.n) line(out, "n", std::to_string(*p.n));
        if (p.iterations) line(out, "iterations", std::to_string(*p.iterations));
        if (p.initial) line(out, "initial", number(*p.initial));
        if (p.increment) line(out, "increment", number(*p.increment));
        // A kind with no keyword is left out and not written as an empty string.
        if (p.kind && kindKeyword(*p.kind)) line(out, "kind", quoted(kindKeyword(*p.kind)));
        if (p.sequence) line(out, "sequence", quoted(*p.sequence));
        if (p.frame) line(out, "frame", list(*p.frame));
        if (p.frameDigits) {
            const auto& d = *p.frameDigits;
            // The digits are written as quoted text, so none of their precision is lost to a
            // double.
            line(out, "frame_digits", "[" + quoted(d[0]) + ", " + quoted(d[1]) + ", " + quoted(d[2]) + ", " + quoted(d[3]) + "]");
        }
        if (p.show) {
            std::string shows = "[";
            // Bit item - 7 stands for show item item; the loop walks the items from 7 until
            // showKeyword gives null. show 5 (bits 0 and 2) lists items 7 and 9.
            for (int item = 7; showKeyword(item); ++item)
                if (*p.show & (1 << (item - 7))) shows += (shows.size() > 1 ? ", " : "") + quoted(showKeyword(item));
            line(out, "show", shows + "]");
        }
        // The colour parts are narrowed to float, so number gives float-length digits: a part that
        // was a float 0.3 prints "0.3" and not 0.30000001192092896.
        if (p.color) line(out, "color", list(std::array<float, 3>{float((*p.color)[0]), float((*p.color)[1]), float((*p.color)[2])}));
        if (p.background)
            line(out, "background",
                 list(std::array<float, 3>{float((*p.background)[0]), float((*p.background)[1]), float((*p.background)[2])}));
        if (p.window) line(out, "window", list(*p.window));
    }
    return out;
}

// ---- Reading -------------------------------------------------------------------------

namespace {

struct Fault {
    std::string message;
    int line;
};

// Checks one plot table into a PlotState. The first fault's message and line go into the shared
// DocumentReading, and unknown keys add warnings there. Every check returns false once a fault is
// set, and reading stops there.
class PlotReader {
public:
    explicit PlotReader(DocumentReading& r) : reading_(r) {}

    // False with the fault set when the plot's table cannot be taken.
    bool read(const toml::table& t, int tableLine, PlotState& p) {
        const toml::node* mapNode = t.get("map");
        // The map is read before any other key, because whether formula, ranges and omega are
        // taken depends on it.
        if (!mapNode) return fail("a plot needs its map", tableLine);
        std::string word;
        if (!text(*mapNode, "map", word)) return false;
        p.map = mapFromKeyword(word);
        // mapFromKeyword gives 0 or less for a word it does not know.
        if (p.map <= 0)
            return fail("unknown map \"" + word +
                            "\": use logistic, cosine, cubic, exponential, tangent, tent, circle or formula",
                        lineOf(*mapNode));
        const bool typed = p.map == mapFromKeyword("formula");
        // Keys come in toml++'s order. A handler that fails has already set the fault, and the
        // whole plot is abandoned.
        for (auto&& [k, node] : t) {
            const std::string key(k.str());
            const int at = lineOf(node);
            if (key == "map") continue;
            bool ok = true;
            // Formula keys on other maps, and omega on maps other than circle, fall through to the
            // unknown-key warning.
            if (key == "formula" && typed) {
                std::string utf8;
                ok = text(node, key, utf8);
                if (ok) p.formula = tb::text::utf8ToMacRoman(utf8, false);
            } else if (key == "x_range" && typed) {
                ok = range(node, key, p.xRange);
            } else if (key == "mu_range" && typed) {
                ok = range(node, key, p.muRange);
            } else if (key == "mu") {
                ok = finite(node, key, p.mu);
            } else if (key == "omega" && word == "circle") {
                ok = finite(node, key, p.omega);
            } else if (key == "initial") {
                ok = finite(node, key, p.initial);
            } else if (key == "increment") {
                ok = finite(node, key, p.increment);
            } else if (key == "n") {
                ok = integer(node, key, 1, p.n);
            } else if (key == "iterations") {
                ok = integer(node, key, 0, p.iterations);
            } else if (key == "kind") {
                std::string kind;
                ok = text(node, key, kind);
                // kindFromKeyword gives 0 for an unknown word.
                if (ok && kindFromKeyword(kind) == 0)
                    return fail("unknown kind \"" + kind +
                                    "\": use cobweb, bifurcation, density, lyapunov, exit-time or lyapunov-plane",
                                at);
                if (ok) p.kind = kindFromKeyword(kind);
            } else if (key == "sequence") {
                std::string typed, sequence;
                ok = text(node, key, typed);
                // parseForcingSequence turns the typed text into the stored sequence and refuses
                // text that it cannot take.
                if (ok && !analysis::parseForcingSequence(typed, sequence))
                    return fail("sequence must be 1 to 64 letters A or B", at);
                if (ok) p.sequence = sequence;
            } else if (key == "frame") {
                // With its digits, a frame deeper than doubles may have ends that round alike.
                ok = frame(node, p, t.get("frame_digits") != nullptr);
            } else if (key == "frame_digits") {
                ok = frameDigits(node, p);
            } else if (key == "show") {
                ok = shows(node, p);
            } else if (key == "color") {
                ok = colour(node, key, p.color);
            } else if (key == "background") {
                ok = colour(node, key, p.background);
            } else if (key == "window") {
                ok = window(node, p);
            } else {
                // An unknown key does not fail the plot; it is noted with its line and skipped.
                reading_.warnings.push_back("line " + std::to_string(at) + ": unknown key \"" + key + "\" skipped");
            }
            if (!ok) return false;
        }
        if (typed) {
            // A formula map needs a formula that compiles; the compiler's message is added to the
            // error.
            if (p.formula.empty()) return fail("a formula map needs its formula", tableLine);
            expression::Result compiled = expression::compile(p.formula);
            if (!compiled.ok)
                return fail("the formula does not compile: " + compiled.message, lineOf(*t.get("formula")));
        }
        return true;
    }

private:
    // The line where the node starts in the text.
    static int lineOf(const toml::node& n) { return static_cast<int>(n.source().begin.line); }

    // Always returns false, so callers can return its result directly.
    bool fail(const std::string& message, int line) {
        reading_.error = message;
        reading_.line = line;
        return false;
    }

    // Only TOML strings are accepted; a number or array gives the message.
    bool text(const toml::node& n, const std::string& key, std::string& out) {
        if (const auto* s = n.as_string()) {
            out = s->get();
            return true;
        }
        return fail(key + " must be text in quotes", lineOf(n));
    }

    // A TOML integer is a number too where a double is asked for.
    static bool numberOf(const toml::node& n, double& out) {
        if (const auto* f = n.as_floating_point()) {
            out = f->get();
            return true;
        }
        // An integer such as mu = 4 is read as 4.0.
        if (const auto* i = n.as_integer()) {
            out = static_cast<double>(i->get());
            return true;
        }
        return false;
    }

    bool finite(const toml::node& n, const std::string& key, std::optional<double>& out) {
        double v;
        if (!numberOf(n, v) || !std::isfinite(v)) return fail(key + " must be a finite number", lineOf(n));
        out = v;
        return true;
    }

    // Only TOML integers from least to the int32 maximum are accepted; a float such as 10.0 is
    // refused.
    bool integer(const toml::node& n, const std::string& key, std::int64_t least, std::optional<std::int32_t>& out) {
        const auto* i = n.as_integer();
        if (!i || i->get() < least || i->get() > std::numeric_limits<std::int32_t>::max())
            return fail(key + " must be a whole number from " + std::to_string(least) + " to 2147483647", lineOf(n));
        out = static_cast<std::int32_t>(i->get());
        return true;
    }

    template <std::size_t N>
    bool numbers(const toml::node& n, std::array<double, N>& out) {
        const auto* a = n.as_array();
        // A value that is not an array, or is one of the wrong length, gives false; callers write
        // the message.
        if (!a || a->size() != N) return false;
        for (std::size_t i = 0; i < N; ++i)
            if (!numberOf(*a->get(i), out[i])) return false;
        return true;
    }

    bool range(const toml::node& n, const std::string& key, std::optional<std::array<double, 2>>& out) {
        std::array<double, 2> v;
        // Equal ends are refused, and so is NaN, since !(v[0] < v[1]) is then true.
        if (!numbers(n, v) || !std::isfinite(v[0]) || !std::isfinite(v[1]) || !(v[0] < v[1]))
            return fail(key + " must be two finite numbers, the first the smaller", lineOf(n));
        out = v;
        return true;
    }

    bool frame(const toml::node& n, PlotState& p, bool hasDigits) {
        std::array<double, 4> v{};
        bool ok = numbers(n, v);
        for (double d : v) ok = ok && std::isfinite(d);
        // With frame_digits the ends may be equal as doubles, because the digits hold their real
        // values; without it they must differ. [1, 1, 0, 2] fails alone but passes with digits.
        const bool ordered = hasDigits ? v[0] <= v[1] && v[2] <= v[3] : v[0] < v[1] && v[2] < v[3];
        if (!ok || !ordered)
            return fail("frame must be four finite numbers [left, right, bottom, top], left below right and "
                        "bottom below top",
                        lineOf(n));
        p.frame = v;
        return true;
    }

    bool frameDigits(const toml::node& n, PlotState& p) {
        const auto* a = n.as_array();
        std::array<std::string, 4> text;
        qd_real v[4];
        bool ok = a && a->size() == 4;
        for (std::size_t i = 0; ok && i < 4; ++i) {
            const auto* e = a->get(i)->as_string();
            // Each entry must be text that deepframe::parse accepts; the order is checked in
            // quad-double.
            ok = e && deepframe::parse(e->get(), v[i]);
            if (ok) text[i] = e->get();
        }
        if (!ok || !(v[0] < v[1]) || !(v[2] < v[3]))
            return fail("frame_digits must be four numbers in quotes ['left', 'right', 'bottom', 'top'], left below "
                        "right and bottom below top",
                        lineOf(n));
        p.frameDigits = text;
        return true;
    }

    bool colour(const toml::node& n, const std::string& key, std::optional<std::array<double, 3>>& out) {
        std::array<double, 3> v;
        bool ok = numbers(n, v);
        // NaN fails both comparisons and is refused.
        for (double d : v) ok = ok && d >= 0 && d <= 1;
        if (!ok) return fail(key + " must be three numbers from 0 to 1 [red, green, blue]", lineOf(n));
        out = v;
        return true;
    }

    bool shows(const toml::node& n, PlotState& p) {
        const auto* a = n.as_array();
        // An empty list is accepted and gives no flags.
        if (!a) return fail("show must be a list such as [\"axes\", \"critical\"]", lineOf(n));
        int flags = 0;
        for (const toml::node& e : *a) {
            const auto* s = e.as_string();
            const int item = s ? showFromKeyword(s->get()) : 0;
            if (!item) return fail("show takes axes, unit-square, critical and scale", lineOf(e));
            // The same bit layout that writeDocument uses: item 7 is bit 0.
            flags |= 1 << (item - 7);
        }
        p.show = flags;
        return true;
    }

    bool window(const toml::node& n, PlotState& p) {
        const auto* a = n.as_array();
        std::array<int, 4> v{};
        bool ok = a && a->size() == 4;
        for (std::size_t i = 0; ok && i < 4; ++i) {
            const auto* e = a->get(i)->as_integer();
            // Each entry must be a whole number from -32768 to 32767.
            ok = e && e->get() >= -32768 && e->get() <= 32767;
            if (ok) v[i] = static_cast<int>(e->get());
        }
        // Left must be below right and top below bottom.
        if (!ok || !(v[0] < v[2]) || !(v[1] < v[3]))
            return fail("window must be four whole numbers [left, top, right, bottom] of screen pixels", lineOf(n));
        p.window = v;
        return true;
    }

    // A reference to the caller's result, so the reader must not outlive it.
    DocumentReading& reading_;
};

} // namespace

// Parses the text and fills a DocumentReading: plots and warnings on success, or an error message
// with its line.
DocumentReading readDocument(const std::string& text) {
    DocumentReading r;
    toml::parse_result parsed = toml::parse(text);
    if (!parsed) {
        // On a parse error, toml++'s own description and line are returned, with no plots.
        r.error = std::string(parsed.error().description());
        r.line = static_cast<int>(parsed.error().source().begin.line);
        return r;
    }
    const toml::table& root = parsed.table();
    for (auto&& [k, node] : root) {
        const std::string key(k.str());
        // If format is present it must be the integer 1; a document without a format key is not
        // refused here.
        if (key == "format") {
            const auto* f = node.as_integer();
            if (!f || f->get() != 1) {
                r.error = "this program reads documents of format 1";
                r.line = static_cast<int>(node.source().begin.line);
                return r;
            }
        } else if (key != "plot") {
            r.warnings.push_back("line " + std::to_string(node.source().begin.line) + ": unknown key \"" + key +
                                 "\" skipped");
        }
    }
    // With no plot key, root["plot"] gives an empty view and as_array gives null.
    const toml::array* plots = root["plot"].as_array();
    if (!plots || plots->empty() || !plots->is_array_of_tables()) {
        r.error = "a document holds one or more [[plot]] tables";
        r.line = plots ? static_cast<int>(plots->source().begin.line) : 0;
        return r;
    }
    PlotReader reader(r);
    for (const toml::node& n : *plots) {
        PlotState p;
        // The first plot that fails ends reading, with the fault set and the earlier plots kept in
        // r.plots.
        if (!reader.read(*n.as_table(), static_cast<int>(n.source().begin.line), p)) return r;
        r.plots.push_back(std::move(p));
    }
    // toml++ hands keys over in their sorted order; a reader wants them in the file's.
    std::stable_sort(r.warnings.begin(), r.warnings.end(), [](const std::string& a, const std::string& b) {
        return std::atoi(a.c_str() + 5) < std::atoi(b.c_str() + 5);
    });
    // Set only when every plot has been read.
    r.ok = true;
    return r;
}
