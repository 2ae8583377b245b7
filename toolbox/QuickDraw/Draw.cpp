/*
 * Writes pixels into a port's RGBA store and records which part of the screen has changed, so the
 * compositor can redraw only that part. Every primitive first narrows its area with limits or
 * clip, which use the port's store and, for the one port set by setClip, the clip rectangle too.
 * After writing, it reports the local area it touched to damage. damage turns that area into
 * global coordinates only for a window's content port, and grows a single bounding box with it.
 * takeDamage hands that box over, clipped to the screen, and resets it. gDamageAll starts true, so
 * the first composition covers the whole screen.
 */
#include "QuickDraw/Draw.h"

#include "Fonts/FontEngine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tb::qd {
namespace {
// The screen area changed since the last composition, in global coordinates, as one
// bounding box; `gDamageAll` for changes that are not tied to a window's pixels.
bool gDamageAll = true;
// Whether the box below holds anything; its four edges mean nothing until this is set.
bool gDamaged = false;
int gDamageL = 0, gDamageT = 0, gDamageR = 0, gDamageB = 0;

// One port may be limited to a rectangle (the screen, while a damaged part is composed).
const OpaqueGrafPtr* gClipPort = nullptr;
// Used only when limits is asked about gClipPort; every other port may be written across its whole
// store.
Rect gClip{0, 0, 0, 0};

// No bounds check, so callers clip first; with width 100, pixel (2,1) starts at byte (1*100+2)*4 =
// 408.
inline std::uint8_t* at(OpaqueGrafPtr* port, int h, int v) {
    return &port->pixels[(std::size_t(v) * port->width + h) * 4];
}

// The part of the port's store that may be written, as half-open ints.
void limits(const OpaqueGrafPtr* port, int& l, int& t, int& r, int& b) {
    l = 0;
    t = 0;
    r = port->width;
    b = port->height;
    if (port == gClipPort) {
        l = std::max<int>(l, gClip.left);
        t = std::max<int>(t, gClip.top);
        r = std::min<int>(r, gClip.right);
        b = std::min<int>(b, gClip.bottom);
    }
}

// rect clipped to what may be written, as half-open ints.
bool clip(const OpaqueGrafPtr* port, const Rect& rect, int& l, int& t, int& r, int& b) {
    limits(port, l, t, r, b);
    l = std::max<int>(rect.left, l);
    t = std::max<int>(rect.top, t);
    r = std::min<int>(rect.right, r);
    b = std::min<int>(rect.bottom, b);
    // Empty when rect lies outside; for example, left 120 in a 100-wide port gives l=120, r=100.
    return l < r && t < b;
}

inline void put(OpaqueGrafPtr* port, int h, int v, RGBColor color) {
    std::uint8_t* p = at(port, h, v);
    p[0] = channel(color.red);
    p[1] = channel(color.green);
    p[2] = channel(color.blue);
    p[3] = 255;
}
} // namespace

void screenChanged() { gDamageAll = true; }

void damageScreen(const Rect& global) {
    // Empty rectangles return early so they never widen the box.
    if (global.left >= global.right || global.top >= global.bottom) return;
    if (!gDamaged) {
        gDamaged = true;
        gDamageL = global.left, gDamageT = global.top, gDamageR = global.right, gDamageB = global.bottom;
        return;
    }
    // The union is a bounding box: {0,0,10,10} and {50,50,60,60} give 0..60 both ways, which
    // includes the unchanged pixels between them.
    gDamageL = std::min<int>(gDamageL, global.left);
    gDamageT = std::min<int>(gDamageT, global.top);
    gDamageR = std::max<int>(gDamageR, global.right);
    gDamageB = std::max<int>(gDamageB, global.bottom);
}

void damage(const OpaqueGrafPtr* port, int l, int t, int r, int b) {
    // Only a window's content reaches the screen; the screen itself and off-screen
    // ports are composed from, not shown.
    if (!port || !port->window || l >= r || t >= b) return;
    // Ports are at most 4096 wide and origins within +-16000, so this stays in 16 bits.
    damageScreen(Rect{SInt16(t + port->origin.v), SInt16(l + port->origin.h), SInt16(b + port->origin.v),
                      SInt16(r + port->origin.h)});
}

bool damaged() { return gDamageAll || gDamaged; }

// With gDamageAll the whole screen is returned; otherwise the box is clipped to width x height.
bool takeDamage(int width, int height, Rect& area) {
    int l = 0, t = 0, r = width, b = height;
    if (!gDamageAll) {
        if (!gDamaged) return false;
        l = std::max(l, gDamageL);
        t = std::max(t, gDamageT);
        r = std::min(r, gDamageR);
        b = std::min(b, gDamageB);
    }
    // Both flags are cleared even when the clipped area turns out empty, so damage that lies
    // wholly off screen is dropped.
    gDamageAll = gDamaged = false;
    if (l >= r || t >= b) return false;
    area = Rect{SInt16(t), SInt16(l), SInt16(b), SInt16(r)};
    return true;
}

void setClip(const OpaqueGrafPtr* port, const Rect* area) {
    // A null area clears the limit, whatever port is passed.
    gClipPort = area ? port : nullptr;
    if (area) gClip = *area;
}

// Sizes of zero or below become 12; larger ones are capped at 512.
short effectiveSize(short size) { return size <= 0 ? 12 : std::min<short>(size, 512); }

void fillRect(OpaqueGrafPtr* port, const Rect& r, RGBColor color) {
    int l, t, rr, b;
    if (!port || !clip(port, r, l, t, rr, b)) return;
    const std::uint8_t c[4] = {channel(color.red), channel(color.green), channel(color.blue), 255};
    // One row pixel by pixel, the others copied from it.
    std::uint8_t* first = at(port, l, t);
    for (int h = l; h < rr; ++h) std::copy(c, c + 4, first + (h - l) * 4);
    // Each later row is a memcpy of the first row, which was already clipped to the same columns.
    for (int v = t + 1; v < b; ++v) std::memcpy(at(port, l, v), first, std::size_t(rr - l) * 4);
    damage(port, l, t, rr, b);
}

void setPixel(OpaqueGrafPtr* port, int h, int v, RGBColor color) {
    if (!port) return;
    int l, t, r, b;
    limits(port, l, t, r, b);
    if (h < l || v < t || h >= r || v >= b) return;
    put(port, h, v, color);
    damage(port, h, v, h + 1, v + 1);
}

void frameRect(OpaqueGrafPtr* port, const Rect& r, RGBColor color) {
    // Four one-pixel strips; each fillRect clips and damages on its own, so the corners are
    // written twice.
    if (!port || r.right <= r.left || r.bottom <= r.top) return;
    fillRect(port, Rect{r.top, r.left, SInt16(r.top + 1), r.right}, color);
    fillRect(port, Rect{SInt16(r.bottom - 1), r.left, r.bottom, r.right}, color);
    fillRect(port, Rect{r.top, r.left, r.bottom, SInt16(r.left + 1)}, color);
    fillRect(port, Rect{r.top, SInt16(r.right - 1), r.bottom, r.right}, color);
}

void drawLine(OpaqueGrafPtr* port, Point from, Point to, RGBColor color) {
    if (!port) return;
    // Bresenham over both end points, as a one-pixel pen draws it.
    int x0 = from.h, y0 = from.v, x1 = to.h, y1 = to.v;
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // dy is negative, so err balances the two steps; from (0,0) to (3,1) the loop puts (0,0),
    // (1,0), (2,1) and (3,1).
    int err = dx + dy;
    int l, t, r, b;
    limits(port, l, t, r, b);
    for (;;) {
        // Pixels outside the limits are skipped, but the walk still runs the whole line.
        if (x0 >= l && y0 >= t && x0 < r && y0 < b) put(port, x0, y0, color);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
    // The damage is the end points' bounding box (+1 for half-open edges), clipped to the limits.
    damage(port, std::max(l, std::min<int>(from.h, to.h)), std::max(t, std::min<int>(from.v, to.v)),
           std::min(r, std::max<int>(from.h, to.h) + 1), std::min(b, std::max<int>(from.v, to.v) + 1));
}

int drawText(OpaqueGrafPtr* port, int h, int v, short font, short size, short face,
             RGBColor color, const unsigned char* text, int length) {
    if (!text || length <= 0) return 0;
    size = effectiveSize(size);
    const int fr = channel(color.red), fg = channel(color.green), fb = channel(color.blue);
    int pl = 0, pt = 0, pr = 0, pb = 0;
    if (port) limits(port, pl, pt, pr, pb);
    // The ink box starts inverted so the first glyph sets it; if no glyph widens it, it stays
    // empty and damage ignores it.
    int inkL = pr, inkT = pb, inkR = pl, inkB = pt;
    int pen = h;
    for (int i = 0; i < length; ++i) {
        const fonts::Glyph& g = fonts::glyph(font, size, face, text[i]);
        // With a null port nothing is drawn, but the pen still advances, so the call measures the
        // text.
        if (port) {
            int x0 = pen + g.left, y0 = v - g.top;
            inkL = std::min(inkL, x0);
            inkT = std::min(inkT, y0);
            inkR = std::max(inkR, x0 + g.width);
            inkB = std::max(inkB, y0 + g.height);
            for (int y = 0; y < g.height; ++y) {
                int py = y0 + y;
                if (py < pt || py >= pb) continue;
                for (int x = 0; x < g.width; ++x) {
                    int px = x0 + x;
                    if (px < pl || px >= pr) continue;
                    int a = g.coverage[std::size_t(y) * g.width + x];
                    if (!a) continue;
                    std::uint8_t* p = at(port, px, py);
                    // Linear blend towards the colour by coverage a: p=255, fr=0, a=128 gives 255
                    // - 128 = 127.
                    p[0] = std::uint8_t(p[0] + (fr - p[0]) * a / 255);
                    p[1] = std::uint8_t(p[1] + (fg - p[1]) * a / 255);
                    p[2] = std::uint8_t(p[2] + (fb - p[2]) * a / 255);
                    p[3] = 255;
                }
            }
        }
        pen += g.advance;
    }
    // The underline is one row, one pixel below the baseline, from h to the final pen position.
    if (port && (face & fonts::faceUnderline))
        fillRect(port, Rect{SInt16(v + 1), SInt16(h), SInt16(v + 2), SInt16(pen)}, color);
    if (port) damage(port, std::max(pl, inkL), std::max(pt, inkT), std::min(pr, inkR), std::min(pb, inkB));
    // The sum of the glyph advances, whatever was clipped.
    return pen - h;
}

namespace {
// Nearest-pixel scaling of a source of sw x sh (rect sr) into dst's dr.
template <class Sample>
void scaleInto(const Rect& sr, OpaqueGrafPtr* dst, const Rect& dr, Sample sample) {
    int dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    int sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    if (!dst || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    int l, t, r, b;
    if (!clip(dst, dr, l, t, r, b)) return;
    for (int v = t; v < b; ++v) {
        // The offset is taken from dr.top, not from the clipped t, so clipped rows still map to
        // the right source rows; dh=4, sh=2 maps rows 0..3 to 0,0,1,1.
        int sy = sr.top + int((long long)(v - dr.top) * sh / dh);
        for (int h = l; h < r; ++h) {
            int sx = sr.left + int((long long)(h - dr.left) * sw / dw);
            sample(sx, sy, at(dst, h, v));
        }
    }
    damage(dst, l, t, r, b);
}
} // namespace

void blitScaled(const OpaqueGrafPtr* src, const Rect& srcRect, OpaqueGrafPtr* dst, const Rect& dstRect) {
    if (!src || !dst) return;
    scaleInto(srcRect, dst, dstRect, [src](int sx, int sy, std::uint8_t* out) {
        // Source positions outside src leave the destination pixel as it was.
        if (sx < 0 || sy < 0 || sx >= src->width || sy >= src->height) return;
        const std::uint8_t* in = &src->pixels[(std::size_t(sy) * src->width + sx) * 4];
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 255;
    });
}

void blit(const OpaqueGrafPtr* src, const Rect& srcRect, OpaqueGrafPtr* dst, const Rect& dstRect) {
    if (!src || !dst) return;
    // The snapshot has no window and is only read; the recursion ends because &copy differs from
    // dst.
    if (src == dst) { // a copy onto itself reads from a snapshot
        OpaqueGrafPtr copy;
        copy.width = src->width;
        copy.height = src->height;
        copy.pixels = src->pixels;
        blit(&copy, srcRect, dst, dstRect);
        return;
    }
    const int w = dstRect.right - dstRect.left, h = dstRect.bottom - dstRect.top;
    // Rectangles of different sizes take the scaled path; those of equal size, even empty ones,
    // fall through to the size check.
    if (w != srcRect.right - srcRect.left || h != srcRect.bottom - srcRect.top) {
        blitScaled(src, srcRect, dst, dstRect);
        return;
    }
    if (w <= 0 || h <= 0) return;
    // The same size: whole rows are copied. The destination is clipped to what may be
    // written and to where the source has pixels; the rest stays as it was.
    int l, t, r, b;
    if (!clip(dst, dstRect, l, t, r, b)) return;
    const int dx = srcRect.left - dstRect.left, dy = srcRect.top - dstRect.top;
    // This keeps v+dy and l+dx inside the source; srcRect.left -5 against dstRect.left 0 gives
    // dx=-5, so l starts at least at 5.
    l = std::max(l, -dx);
    t = std::max(t, -dy);
    r = std::min(r, src->width - dx);
    b = std::min(b, src->height - dy);
    if (l >= r || t >= b) return;
    for (int v = t; v < b; ++v) {
        std::uint8_t* out = at(dst, l, v);
        std::memcpy(out, &src->pixels[(std::size_t(v + dy) * src->width + (l + dx)) * 4], std::size_t(r - l) * 4);
        // Every fourth byte is alpha, forced opaque as the other primitives write it.
        for (int x = 3; x < (r - l) * 4; x += 4) out[x] = 255;
    }
    damage(dst, l, t, r, b);
}

void blitImage(const std::uint8_t* rgba, int width, int height, OpaqueGrafPtr* dst,
               const Rect& dstRect, bool keyed) {
    if (!rgba || width <= 0 || height <= 0) return;
    // The image as a whole is the source; scaleInto keeps sx and sy within 0..width-1 and
    // 0..height-1.
    Rect sr{0, 0, SInt16(height), SInt16(width)};
    scaleInto(sr, dst, dstRect, [&](int sx, int sy, std::uint8_t* out) {
        const std::uint8_t* in = &rgba[(std::size_t(sy) * width + sx) * 4];
        // When keyed, fully transparent pixels leave the destination as it was.
        if (keyed && in[3] == 0) return;
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 255;
    });
}

} // namespace tb::qd
