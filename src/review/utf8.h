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

} // namespace UTF8
