// A window's content as a picture file, for a program that exports what a window shows.
#include "QuickDraw/Port.h"
#include "Scrap/Png.h"
#include "Windows/WindowRecord.h"

#include "tb/Windows.h"

std::vector<std::uint8_t> tb::contentPng(WindowRef window) {
    if (!window) return {};
    // What GL drew reaches the port's pixels only when they are synchronised.
    tb::syncPort(&window->port);
    return tb::png::encode(window->port.pixels.data(), window->port.width, window->port.height);
}
