#include "FoldCollation.h"

#include <QChar>
#include <cstdint>
#include <cstring>

namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

unsigned char FoldAscii(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

char32_t NextFolded(const unsigned char*& p, const unsigned char* end) {
    if (*p < 0x80)
        return FoldAscii(*p++);
    return QChar::toCaseFolded(NextCodePoint(p, end));
}

} // namespace

char32_t NextCodePoint(const unsigned char*& p, const unsigned char* end) {
    const unsigned char lead = *p++;
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (extra == 0 || end - p < extra)
        return lead;
    char32_t cp = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if (!IsContinuation(p[i]))
            return lead;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    p += extra;
    return cp;
}

// Keys share long prefixes (a folder's list key, escaped marks and all, before every child's), so the bytes are first
// compared as they stand. Only where the two differ beyond ASCII case is a code point decoded, from the start of the
// one that holds the difference: every byte that is no continuation byte starts a code point, so that start is
// where a decoding from the beginning would be too, and the order is the same as decoding everything.
int FoldCompare(void*, int n1, const void* p1, int n2, const void* p2) {
    auto* a = static_cast<const unsigned char*>(p1);
    auto* b = static_cast<const unsigned char*>(p2);
    const unsigned char* endA = a + n1;
    const unsigned char* endB = b + n2;
    for (;;) {
        const unsigned char* runStart = a;
        // Eight bytes at a time while they are the same, then byte by byte.
        for (std::uint64_t x, y; endA - a >= 8 && endB - b >= 8; a += 8, b += 8) {
            std::memcpy(&x, a, 8);
            std::memcpy(&y, b, 8);
            if (x != y)
                break;
        }
        while (a < endA && b < endB && (*a == *b || (*a < 0x80 && *b < 0x80 && FoldAscii(*a) == FoldAscii(*b)))) {
            ++a;
            ++b;
        }
        const auto starts = [](const unsigned char* p, const unsigned char* end) {
            return p == end || !IsContinuation(*p);
        };
        while (a > runStart && !(starts(a, endA) && starts(b, endB))) {
            --a;
            --b;
        }
        if (a == endA || b == endB)
            return a < endA ? 1 : b < endB ? -1 : 0;
        const char32_t x = NextFolded(a, endA);
        const char32_t y = NextFolded(b, endB);
        if (x != y)
            return x < y ? -1 : 1;
    }
}
