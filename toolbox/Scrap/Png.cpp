/*
 * Turns a top-row-first RGBA pixel buffer into the bytes of an RGB PNG file through libpng's
 * simplified in-memory write API. The write runs twice: first with a null buffer to learn the
 * size, then into a vector of that size.
 */
#include "Scrap/Png.h"

#include <png.h>

#include <new>

namespace tb::png {

std::vector<std::uint8_t> encode(const std::uint8_t* rgba, int width, int height) {
    std::vector<std::uint8_t> out;
    if (!rgba || width <= 0 || height <= 0) return out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    // The pictures are opaque: RGB keeps the file smaller and every reader happy.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb;
    png_alloc_size_t size = 0;
    try {
        // Any allocation failure, here or in out.resize below, lands in the bad_alloc handler and
        // yields an empty result.
        rgb.resize(std::size_t(width) * std::size_t(height) * 3);
        for (std::size_t i = 0, n = std::size_t(width) * std::size_t(height); i < n; ++i) {
            // Pixel i starts at i*4 in the source and at i*3 in the copy, so the alpha byte at
            // i*4+3 is skipped.
            rgb[i * 3] = rgba[i * 4];
            rgb[i * 3 + 1] = rgba[i * 4 + 1];
            rgb[i * 3 + 2] = rgba[i * 4 + 2];
        }
        // A null output buffer asks only for the size; a row stride of 0 means rows are packed
        // with no padding.
        if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return out;
        out.resize(size);
        if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr)) out.clear();
        else out.resize(size);
    } catch (const std::bad_alloc&) {
        out.clear();
    }
    png_image_free(&image);
    return out;
}

} // namespace tb::png
