// A dialog title as the parameter dialog takes it: a length byte, then the text.
#pragma once

#include <cstring>

class PascalTitle {
public:
    explicit PascalTitle(const char* text) {
        std::size_t n = std::strlen(text);
        if (n > 255) n = 255;
        bytes_[0] = static_cast<unsigned char>(n);
        std::memcpy(bytes_ + 1, text, n);
    }
    operator const unsigned char*() const { return bytes_; }

private:
    unsigned char bytes_[256];
};
