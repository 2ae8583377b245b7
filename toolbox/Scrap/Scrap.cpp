/*
 * Implements the current scrap as one process-wide list of flavours kept in step with the host
 * clipboard. Every get and put first calls followHost. When the host text differs from what this
 * process last set or adopted, followHost drops all private flavours and rebuilds a text flavour
 * from the host's text. Putting text writes it to the host as UTF-8. Putting a picture, or text
 * after a picture, offers the picture to the host as an image. A "clipboard" print subject,
 * registered during static initialisation, lists the flavours and the text.
 */
#include "tb/Scrap.h"

#include "Text/MacRoman.h"
#include "tb/Driver.h"
#include "tb/Host.h"
#include "tb/QuickDraw.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <ostream>
#include <string>
#include <vector>

// Only its address matters: GetCurrentScrap hands out &gScrapRef, and the other calls compare
// against it.
struct OpaqueScrapRef {
    int unused = 0;
};

namespace {

struct Flavor {
    ScrapFlavorType type;
    ScrapFlavorFlags flags;
    std::vector<unsigned char> bytes;
};

OpaqueScrapRef gScrapRef;
std::vector<Flavor> gFlavors;  // what this process put, in order
std::string gHostTextWeSet;    // the host clipboard as we last left it
// Starts false, so the first followHost always adopts the host clipboard, even when it is empty.
bool gOwnsHostText = false;

// When someone else changed the host clipboard since our last put, the scrap is theirs:
// our private flavours describe an old clipboard and go.
void followHost() {
    tb::Host* h = tb::host();
    if (!h) return;
    std::string now = h->clipboardText();
    // Host text equal to what we last set or adopted means the flavours still describe the
    // clipboard.
    if (gOwnsHostText && now == gHostTextWeSet) return;
    gFlavors.clear();
    gHostTextWeSet = now;
    gOwnsHostText = true;
    // An empty host clipboard leaves the scrap with no flavours at all.
    if (!now.empty()) {
        std::string mac = tb::text::clipboardTextToMacRoman(now);
        gFlavors.push_back(Flavor{kScrapFlavorTypeText, kScrapFlavorMaskNone,
                                  std::vector<unsigned char>(mac.begin(), mac.end())});
    }
}

// Returns the first flavour of that type, which is the only one, because PutScrapFlavor refuses
// duplicates. The pointer is valid only until gFlavors next changes.
Flavor* find(ScrapFlavorType type) {
    auto it = std::find_if(gFlavors.begin(), gFlavors.end(), [type](const Flavor& f) { return f.type == type; });
    return it == gFlavors.end() ? nullptr : &*it;
}

// The host clipboard shows a picture put here as an image, beside our text.
void offerPicture(const Flavor& picture) {
    tb::Host* h = tb::host();
    if (!h) return;
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    // When the picture's bytes cannot be turned into pixels, the host is left as it is.
    if (tb::pixelsFromPicture(picture.bytes.data(), picture.bytes.size(), rgba, width, height))
        h->setClipboardImage(rgba.data(), width, height);
}

std::string fourCC(ScrapFlavorType t) {
    std::string s;
    // Takes the type's four bytes high byte first; for example, bytes 0x41 0x42 0x43 0x44 give
    // "ABCD".
    for (int shift = 24; shift >= 0; shift -= 8) s += char((t >> shift) & 0xFF);
    return tb::text::macRomanToUtf8(s, false);
}

bool printClipboard(const tb::driver::Words& args, std::ostream& out) {
    // Returns false when given any argument.
    if (!args.empty()) return false;
    followHost();
    // Prints one line per flavour, in put order, with its four-character type and byte count.
    for (const Flavor& f : gFlavors) out << "clipboard: " << fourCC(f.type) << " " << f.bytes.size() << "\n";
    if (const Flavor* text = find(kScrapFlavorTypeText)) {
        // One output line per text line, so multi-line text stays readable.
        std::string utf8 = tb::text::macRomanToUtf8(
            std::string(text->bytes.begin(), text->bytes.end()), true);
        std::size_t start = 0;
        // For "a\nb" this prints "a" then "b". A trailing newline adds no empty line, because
        // start then equals the size.
        while (start < utf8.size()) {
            std::size_t end = utf8.find('\n', start);
            if (end == std::string::npos) end = utf8.size();
            out << "clipboard-text: " << utf8.substr(start, end - start) << "\n";
            start = end + 1;
        }
    }
    return true;
}

// Registers the print subject once, while this file's statics are initialised.
const bool gRegistered = [] {
    tb::driver::registerPrintSubject("clipboard", printClipboard);
    return true;
}();

} // namespace

OSStatus ClearCurrentScrap() {
    (void)gRegistered;
    gFlavors.clear();
    gHostTextWeSet.clear();
    gOwnsHostText = true;
    // Emptying the host too and recording the empty text as ours lets the next followHost keep the
    // empty scrap instead of re-adopting.
    if (tb::Host* h = tb::host()) h->setClipboardText(std::string());
    return noErr;
}

OSStatus GetCurrentScrap(ScrapRef* scrap) {
    if (!scrap) return paramErr;
    followHost();
    *scrap = &gScrapRef;
    return noErr;
}

OSStatus PutScrapFlavor(ScrapRef scrap, ScrapFlavorType flavorType, ScrapFlavorFlags flags,
                        Size flavorSize, const void* flavorData) {
    // Any ScrapRef other than the one GetCurrentScrap hands out is rejected before anything else
    // is checked.
    if (scrap != &gScrapRef) return badScrapRefErr;
    // Zero bytes with null data is accepted and stores an empty flavour.
    if (flavorSize < 0 || (flavorSize > 0 && !flavorData)) return paramErr;
    followHost();
    // followHost runs first, so the duplicate check sees only flavours that still describe the
    // host clipboard.
    if (find(flavorType)) return duplicateScrapFlavorErr;
    const auto* p = static_cast<const unsigned char*>(flavorData);
    Flavor f{flavorType, flags, {}};
    try {
        f.bytes.assign(p, p + flavorSize);
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
    if (flavorType == kScrapFlavorTypeText) {
        // Recording the exact UTF-8 handed to the host lets the next followHost recognise the host
        // text as ours and keep the private flavours.
        gHostTextWeSet = tb::text::macRomanToUtf8(std::string(f.bytes.begin(), f.bytes.end()), true);
        gOwnsHostText = true;
        if (tb::Host* h = tb::host()) h->setClipboardText(gHostTextWeSet);
        // New text replaces the host's whole clipboard: a picture put before goes back on.
        if (const Flavor* picture = find(kScrapFlavorTypePicture)) offerPicture(*picture);
    }
    gFlavors.push_back(std::move(f));
    // The picture is stored before it is offered, so back() is the flavour now held in the list.
    if (flavorType == kScrapFlavorTypePicture) offerPicture(gFlavors.back());
    return noErr;
}

OSStatus GetScrapFlavorSize(ScrapRef scrap, ScrapFlavorType flavorType, Size* byteCount) {
    // After the null check, *byteCount is zeroed first, so every later failure leaves it at 0.
    if (!byteCount) return paramErr;
    *byteCount = 0;
    if (scrap != &gScrapRef) return badScrapRefErr;
    followHost();
    const Flavor* f = find(flavorType);
    if (!f) return noTypeErr;
    *byteCount = Size(f->bytes.size());
    return noErr;
}

OSStatus GetScrapFlavorFlags(ScrapRef scrap, ScrapFlavorType flavorType, ScrapFlavorFlags* flags) {
    if (!flags) return paramErr;
    *flags = 0;
    if (scrap != &gScrapRef) return badScrapRefErr;
    followHost();
    const Flavor* f = find(flavorType);
    if (!f) return noTypeErr;
    *flags = f->flags;
    return noErr;
}

OSStatus GetScrapFlavorData(ScrapRef scrap, ScrapFlavorType flavorType, Size* byteCount,
                            void* destination) {
    if (!byteCount) return paramErr;
    if (scrap != &gScrapRef) { *byteCount = 0; return badScrapRefErr; }
    followHost();
    const Flavor* f = find(flavorType);
    if (!f) { *byteCount = 0; return noTypeErr; }
    // Copies at most the caller's *byteCount bytes, and a negative count counts as zero. For
    // example, asking for 10 bytes of a 4-byte flavour copies 4 and sets *byteCount to 4.
    Size n = std::min<Size>(std::max<Size>(*byteCount, 0), Size(f->bytes.size()));
    // A null destination is an error only when there is something to copy.
    if (n > 0 && !destination) { *byteCount = 0; return paramErr; }
    if (n > 0) std::memcpy(destination, f->bytes.data(), std::size_t(n));
    *byteCount = n;
    return noErr;
}
