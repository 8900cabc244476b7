#include "export/xmllines.h"

#include "review/utf8.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The entity of each of the five characters XML reserves; empty for any other.
constexpr std::u16string_view entityOf(char16_t c)
{
    switch (c) {
    case u'"':
        return u"&quot;";
    case u'&':
        return u"&amp;";
    case u'\'':
        return u"&apos;";
    case u'<':
        return u"&lt;";
    case u'>':
        return u"&gt;";
    default:
        return {};
    }
}

// Most of any text is plain ASCII, copied as it is: printable but the reserved five.
constexpr auto plainAscii = [] {
    std::array<bool, 128> plain{};
    for (char16_t c = 0x20; c < 0x7F; ++c)
        plain[c] = entityOf(c).empty();
    return plain;
}();

bool isPlainAscii(char16_t c)
{
    return c < 0x80 && plainAscii[c];
}

// Copies the plain ASCII run at the start of the text to `out`, eight code units at a time where
// the processor allows; returns its length.
qsizetype copyPlainAscii(const char16_t *text, qsizetype size, char *out)
{
    qsizetype n = 0;
#ifdef __SSE2__
    const __m128i belowSpace = _mm_set1_epi16(0x1F);
    const __m128i belowDelete = _mm_set1_epi16(0x7E);
    const __m128i zero = _mm_setzero_si128();
    for (; n + 8 <= size; n += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + n));
        // Saturating subtraction compares unsigned: zero at or below the bound.
        __m128i special = _mm_cmpeq_epi16(_mm_subs_epu16(units, belowSpace), zero);
        special = _mm_or_si128(special,
                               _mm_xor_si128(_mm_cmpeq_epi16(_mm_subs_epu16(units, belowDelete), zero),
                                             _mm_cmpeq_epi16(zero, zero)));
        for (const char16_t c : {u'"', u'&', u'\'', u'<', u'>'})
            special = _mm_or_si128(special, _mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(c))));
        if (_mm_movemask_epi8(special) != 0)
            break;
        // Every unit is below 0x80 here, so packing keeps each one as its byte.
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + n), _mm_packus_epi16(units, units));
    }
#endif
    for (; n < size && isPlainAscii(text[n]); ++n)
        out[n] = static_cast<char>(text[n]);
    return n;
}

} // namespace

void XmlLines::appendAttributeValue(QStringView value)
{
    // "&#9;" for a tab is the longest replacement; no code unit takes more than three bytes.
    ensure(4 * value.size());
    char *out = m_cursor;
    const char16_t *next = value.utf16();
    const char16_t *const end = next + value.size();
    while (next != end) {
        const char16_t c = *next++;
        if (c == u'\t')
            out = std::copy_n("&#9;", 4, out);
        else
            out = UTF8::put(c, next, end, out);
    }
    m_cursor = out;
}

void XmlLines::appendEscaped(QStringView text, bool tabAsReference)
{
    // "&quot;" is the longest replacement of one code unit.
    ensure(6 * text.size());
    char *out = m_cursor;
    const auto put = [&out](std::string_view replacement) {
        out = std::copy(replacement.begin(), replacement.end(), out);
    };
    const char16_t *const data = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const qsizetype plain = copyPlainAscii(data + i, size - i, out);
        out += plain;
        i += plain;
        if (i == size)
            break;
        const char16_t c = data[i];
        if (const std::u16string_view entity = entityOf(c); !entity.empty()) {
            for (const char16_t unit : entity)
                *out++ = static_cast<char>(unit);
        } else if (c == u'\t') {
            put(tabAsReference ? "&#9;" : "\t");
        } else if (c < 0x20) {
            // Other control characters cannot stand in XML 1.0.
            *out++ = ' ';
        } else if (QChar::isHighSurrogate(c)) {
            if (i + 1 < size && QChar::isLowSurrogate(data[i + 1])) {
                const char16_t *next = data + i + 1;
                out = UTF8::put(c, next, data + size, out);
                ++i;
            }
            // An unpaired surrogate is dropped.
        } else if (!QChar::isLowSurrogate(c) && c != u'\uFFFE' && c != u'\uFFFF') {
            // U+FFFE and U+FFFF are not characters XML can carry.
            const char16_t *next = data + i + 1;
            out = UTF8::put(c, next, data + size, out);
        }
    }
    m_cursor = out;
}
