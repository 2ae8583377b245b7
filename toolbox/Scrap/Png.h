// PNG files in memory, for pictures that leave the process through the host clipboard.
#pragma once

#include <cstdint>
#include <vector>

namespace tb::png {

// RGBA (top row first) as a PNG file's bytes; empty when it cannot be made.
std::vector<std::uint8_t> encode(const std::uint8_t* rgba, int width, int height);

} // namespace tb::png
