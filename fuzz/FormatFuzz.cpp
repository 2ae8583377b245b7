// The parameter dialog's formats: any text parses within the dialog's seven rows.
#include "setValues.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr short kUnset = -77;

[[noreturn]] void fail(const char* format, const char* what, int row, int value) {
    std::fprintf(stderr, "format \"");
    for (const char* p = format; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') std::fputc(c, stderr);
        else std::fprintf(stderr, "\\x%02X", c);
    }
    std::fprintf(stderr, "\": %s (row %d, %d)\n", what, row, value);
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Exactly the dialog's tables, on the heap, so that a write past them is caught.
    const std::string format(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<unsigned char[][256]> labels(new unsigned char[kMaxDialogItems][256]);
    std::unique_ptr<short[]> kinds(new short[kMaxDialogItems]);
    for (int i = 0; i < kMaxDialogItems; ++i) kinds[i] = kUnset;
    std::memset(labels.get(), 0x11, kMaxDialogItems * 256);

    const char* text = format.c_str();
    const short n = ParseFormat(text, labels.get(), kinds.get());
    if (n < 0 || n > kMaxDialogItems + 1) fail(text, "item count out of range", -1, n);
    // Every item starts at a '%': no '%', no item.
    if ((n == 0) != (std::strchr(text, '%') == nullptr)) fail(text, "items without a '%' or a '%' without one", -1, n);

    const int rows = n < kMaxDialogItems ? n : kMaxDialogItems;
    for (int i = 0; i < kMaxDialogItems; ++i) {
        if (i >= rows) {
            if (kinds[i] != kUnset) fail(text, "a row beyond the items got a kind", i, kinds[i]);
            continue;
        }
        if (kinds[i] < kItemNone || kinds[i] > kItemLastRow) fail(text, "kind out of range", i, kinds[i]);
        // A label is the text before its conversion, without the separators the parser drops.
        for (int k = 1; k <= labels[i][0]; ++k)
            if (labels[i][k] == '%' || labels[i][k] == ',' || labels[i][k] == ';' || labels[i][k] == 0)
                fail(text, "a label holds a character the parser should have taken", i, labels[i][k]);
    }

    // The same format parses the same way into tables that held other bytes: nothing
    // depends on what they held.
    std::unique_ptr<unsigned char[][256]> labels2(new unsigned char[kMaxDialogItems][256]);
    std::unique_ptr<short[]> kinds2(new short[kMaxDialogItems]);
    std::memset(labels2.get(), 0xEE, kMaxDialogItems * 256);
    if (ParseFormat(text, labels2.get(), kinds2.get()) != n) fail(text, "a second parse counted otherwise", -1, n);
    for (int i = 0; i < rows; ++i)
        if (kinds2[i] != kinds[i] || std::memcmp(labels2[i], labels[i], labels[i][0] + 1u) != 0)
            fail(text, "a second parse gave another row", i, kinds2[i]);
    return 0;
}
