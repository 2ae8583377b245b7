/*
 * Runs the scenario driver named by ILVARON_SCRIPT as a shell command, with the script written to
 * a temporary directory, and collects its standard output lines, standard error and exit status
 * into a ScenarioResult. The member functions and plotTitle then pick lines apart by their
 * prefixes, such as `pixel:`, `item:` and `window: plot `. probe builds the `pixel` lines whose
 * answers pixel and anyNear read back. readPng loads `shot` pictures through libpng's simplified
 * API as RGBA bytes, and differingPixels compares them.
 */
#include "Scenario.h"

#include <cstdio>
#include <png.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// Lines shorter than the prefix compare unequal and are skipped; the output keeps the lines in the
// order the driver printed them.
std::vector<std::string> ScenarioResult::withPrefix(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l.substr(prefix.size()));
    return out;
}

// The key ends in a space, so a request for (1, 2) cannot match a line for (1, 23). The first
// matching line wins. The result is false when no line matches or its three numbers do not parse.
bool ScenarioResult::pixel(int x, int y, Rgb& out) const {
    std::string key = "pixel: " + std::to_string(x) + " " + std::to_string(y) + " ";
    for (const std::string& l : lines) {
        if (l.compare(0, key.size(), key) != 0) continue;
        std::istringstream in(l.substr(key.size()));
        return static_cast<bool>(in >> out.r >> out.g >> out.b);
    }
    return false;
}

bool ScenarioResult::dialogSays(const std::string& text) const {
    for (const std::string& item : withPrefix("item: "))
        if (item.find(text) != std::string::npos) return true;
    return false;
}

// A radius r gives (2r+1)² lines, row by row; for example, radius 2 gives 25 lines.
std::string probe(int x, int y, int radius) {
    std::string s;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            s += "pixel " + std::to_string(x + dx) + " " + std::to_string(y + dy) + "\n";
    return s;
}

// If mkdtemp fails, the result keeps status -1 and has no lines. Each option is wrapped in single
// quotes on the shell command line.
ScenarioResult runScenario(const std::string& script, const std::vector<std::string>& options) {
    char dir[] = "/tmp/ilvaron-scenario-XXXXXX";
    ScenarioResult result;
    if (!mkdtemp(dir)) return result;
    std::string in = std::string(dir) + "/in", out = std::string(dir) + "/out",
                err = std::string(dir) + "/err";
    std::ofstream(in) << script;
    std::string command = std::string(ILVARON_SCRIPT);
    for (const std::string& o : options) command += " '" + o + "'";
    // A hung program must not hang the suite; a long script under the sanitizers on a
    // busy machine may take minutes.
    command = "timeout 600 " + command + " <" + in + " >" + out + " 2>" + err;
    int raw = std::system(command.c_str());
    // A shell that ends by a signal gives status -1.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream o(out);
    for (std::string line; std::getline(o, line);) result.lines.push_back(line);
    std::ifstream e(err);
    std::stringstream ss;
    ss << e.rdbuf();
    result.errors = ss.str();
    std::remove(in.c_str());
    std::remove(out.c_str());
    std::remove(err.c_str());
    rmdir(dir);
    return result;
}

bool readPng(const std::string& path, Image& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format must be set before PNG_IMAGE_SIZE and finish_read, so that each pixel is four
    // bytes, as Image::at expects. The stride 0 means the rows are packed.
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    bool ok = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

bool takePng(const std::string& path, Image& out) {
    bool ok = readPng(path, out);
    std::remove(path.c_str());
    return ok;
}

// The rectangle is half-open, and it must lie inside both images.
int differingPixels(const Image& a, const Image& b, int left, int top, int right, int bottom) {
    int differing = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            Rgb p = a.at(x, y), q = b.at(x, y);
            differing += p.r != q.r || p.g != q.g || p.b != q.b;
        }
    return differing;
}

std::string plotTitle(const ScenarioResult& r, std::size_t index) {
    std::vector<std::string> w = r.withPrefix("window: plot ");
    if (index >= w.size()) return "";
    std::size_t q = w[index].find('"');
    // The title keeps its quotes and runs to the end of the line.
    return q == std::string::npos ? "" : w[index].substr(q);
}
