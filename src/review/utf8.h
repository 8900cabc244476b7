#pragma once

#include <QtGlobal>

namespace UTF8 {

/// Past the well-formed UTF-8 character that starts at p (p < end), or null when none does: no
/// overlong form, no surrogate, nothing beyond U+10FFFF, no sequence cut off by the end.
[[nodiscard]] inline const char *pastCharacter(const char *p, const char *end)
{
    const auto byte = [p](qsizetype i) { return static_cast<unsigned char>(p[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return p + 1;
    qsizetype length = 0;
    unsigned char low = 0x80; // the second byte's range narrows for a few leads
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return nullptr;
    }
    if (end - p < length || byte(1) < low || byte(1) > high)
        return nullptr;
    for (qsizetype i = 2; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return nullptr;
    }
    return p + length;
}

/// Writes the code point of `c` (and of its low surrogate at `next`, which is then taken) as
/// UTF-8 at `out`; returns the end. A surrogate without its partner is written as "?".
inline char *put(char16_t c, const char16_t *&next, const char16_t *end, char *out)
{
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0xD800 || c > 0xDFFF) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0xDC00 && next != end && *next >= 0xDC00 && *next <= 0xDFFF) {
        const char32_t u = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(*next++) - 0xDC00);
        *out++ = static_cast<char>(0xF0 | (u >> 18));
        *out++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (u & 0x3F));
    } else {
        *out++ = '?';
    }
    return out;
}

} // namespace UTF8
