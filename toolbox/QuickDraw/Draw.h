// Pixel-level drawing into a port's store, shared by QuickDraw, window frames and the compositor.
#pragma once

#include "QuickDraw/Port.h"

#include <cstdint>

namespace tb::qd {

OpaqueGrafPtr* currentPort();

// Anything that changes what a person could see, other than pixels of a window's port,
// calls this so the whole screen is composed again.
void screenChanged();
// Pixels l..r x t..b (half-open, the port's local coordinates) of a port changed; the
// drawing primitives call it themselves. Marks the screen under it when the port is a
// window's content.
void damage(const OpaqueGrafPtr* port, int l, int t, int r, int b);
// A part of the screen changed, in global coordinates (a window moved from or to there).
void damageScreen(const Rect& global);
// Whether anything was damaged since the last takeDamage.
bool damaged();
// The damaged part of a screen of width x height since the last call, and forgets it;
// false when nothing there changed.
bool takeDamage(int width, int height, Rect& area);
// Limits every primitive's writes into `port` to `area` (nullptr: no limit). One port
// at a time: the compositor limits the screen to its damaged part.
void setClip(const OpaqueGrafPtr* port, const Rect* area);

inline std::uint8_t channel(UInt16 c) { return std::uint8_t(c >> 8); }

// All coordinates are the port's local ones; everything is clipped to the port's store.
void fillRect(OpaqueGrafPtr* port, const Rect& r, RGBColor color);
void frameRect(OpaqueGrafPtr* port, const Rect& r, RGBColor color);
void drawLine(OpaqueGrafPtr* port, Point from, Point to, RGBColor color);
void setPixel(OpaqueGrafPtr* port, int h, int v, RGBColor color);
// Draws MacRoman text with its baseline at v starting at h; returns the advance.
int drawText(OpaqueGrafPtr* port, int h, int v, short font, short size, short face,
             RGBColor color, const unsigned char* text, int length);
// Scales src's srcRect into dstRect of dst (nearest pixel); the source is not synced here.
// Rectangles of the same size are copied row by row.
void blit(const OpaqueGrafPtr* src, const Rect& srcRect, OpaqueGrafPtr* dst, const Rect& dstRect);
// blit's per-pixel path for any scale; the same pixels as blit gives.
void blitScaled(const OpaqueGrafPtr* src, const Rect& srcRect, OpaqueGrafPtr* dst, const Rect& dstRect);
// Scales an RGBA image (top row first) into dstRect of dst; alpha 0 pixels are skipped
// when `keyed`, otherwise copied as opaque.
void blitImage(const std::uint8_t* rgba, int width, int height, OpaqueGrafPtr* dst,
               const Rect& dstRect, bool keyed);

short effectiveSize(short size);

} // namespace tb::qd
