// Build tool: scales the program's own picture of a plot down to a square desktop icon.
// usage: ilvaron-icon-scale IN.png OUT.png SIZE
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The plot's thin lines would fade to nothing under a plain average, so each channel's
// darkness is raised towards its square root: a line a quarter of a pixel wide keeps half
// its ink.
unsigned char keepInk(double mean) {
    double dark = 1.0 - mean / 255.0;
    if (dark < 0) dark = 0;
    return static_cast<unsigned char>(std::lround(255.0 * (1.0 - std::sqrt(dark))));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s IN.png OUT.png SIZE\n", argv[0]);
        return 2;
    }
    char* end = nullptr;
    long size = std::strtol(argv[3], &end, 10);
    if (*end || size < 1 || size > 4096) {
        std::fprintf(stderr, "%s: bad size %s\n", argv[0], argv[3]);
        return 2;
    }

    png_image in;
    std::memset(&in, 0, sizeof in);
    in.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&in, argv[1])) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], in.message);
        return 1;
    }
    in.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> src(PNG_IMAGE_SIZE(in));
    if (!png_image_finish_read(&in, nullptr, src.data(), 0, nullptr)) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], in.message);
        return 1;
    }

    // The centred square of the picture, each output pixel the area it covers.
    const int w = int(in.width), h = int(in.height);
    const int side = w < h ? w : h;
    const int x0 = (w - side) / 2, y0 = (h - side) / 2;
    const int n = int(size);
    const double step = double(side) / n;
    std::vector<png_byte> out(std::size_t(n) * n * 4);
    for (int oy = 0; oy < n; ++oy) {
        for (int ox = 0; ox < n; ++ox) {
            double top = oy * step, bottom = top + step, left = ox * step, right = left + step;
            double sum[3] = {0, 0, 0}, area = 0;
            for (int sy = int(top); sy < bottom && sy < side; ++sy) {
                double wy = std::fmin(bottom, sy + 1.0) - std::fmax(top, double(sy));
                for (int sx = int(left); sx < right && sx < side; ++sx) {
                    double wx = std::fmin(right, sx + 1.0) - std::fmax(left, double(sx));
                    const png_byte* p = &src[(std::size_t(y0 + sy) * w + (x0 + sx)) * 4];
                    for (int c = 0; c < 3; ++c) sum[c] += wx * wy * p[c];
                    area += wx * wy;
                }
            }
            png_byte* q = &out[(std::size_t(oy) * n + ox) * 4];
            for (int c = 0; c < 3; ++c) q[c] = keepInk(area > 0 ? sum[c] / area : 255.0);
            q[3] = 255;
        }
    }

    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(n);
    img.height = png_uint_32(n);
    img.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&img, argv[2], 0, out.data(), 0, nullptr)) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[2], img.message);
        return 1;
    }
    return 0;
}
