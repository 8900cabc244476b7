#include "export/xmllines.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <span>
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

// Most of any text is plain, copied as it is: printable ASCII but the reserved five, and
// everything up to the surrogates.
constexpr auto plainAscii = [] {
    std::array<bool, 128> plain{};
    for (char16_t c = 0x20; c < 0x7F; ++c)
        plain[c] = entityOf(c).empty();
    return plain;
}();

bool isPlain(char16_t c)
{
    return c < 0x80 ? plainAscii[c] : c < 0xD800;
}

// How many code units from the start are plain, eight at a time where the processor allows.
qsizetype plainRun(const char16_t *text, qsizetype size)
{
    qsizetype n = 0;
#ifdef __SSE2__
    const __m128i belowSpace = _mm_set1_epi16(0x1F);
    const __m128i belowSurrogates = _mm_set1_epi16(static_cast<short>(0xD7FF));
    const __m128i zero = _mm_setzero_si128();
    for (; n + 8 <= size; n += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + n));
        // Saturating subtraction compares unsigned: zero at or below the bound.
        __m128i special = _mm_cmpeq_epi16(_mm_subs_epu16(units, belowSpace), zero);
        special = _mm_or_si128(special,
                               _mm_xor_si128(_mm_cmpeq_epi16(_mm_subs_epu16(units, belowSurrogates), zero),
                                             _mm_cmpeq_epi16(zero, zero)));
        for (const char16_t c : {u'"', u'&', u'\'', u'<', u'>'})
            special = _mm_or_si128(special, _mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(c))));
        if (_mm_movemask_epi8(special) != 0)
            break;
    }
#endif
    while (n < size && isPlain(text[n]))
        ++n;
    return n;
}

} // namespace

void XmlLines::appendAttributeValue(QStringView value)
{
    // "&#9;" for a tab is the longest replacement.
    ensure(4 * value.size());
    char16_t *out = m_cursor;
    for (const char16_t c : std::span(value.utf16(), static_cast<size_t>(value.size()))) {
        if (c == u'\t')
            out = std::copy_n(u"&#9;", 4, out);
        else
            *out++ = c;
    }
    m_cursor = out;
}

void XmlLines::appendEscaped(QStringView text, bool tabAsReference)
{
    // "&quot;" is the longest replacement of one code unit.
    ensure(6 * text.size());
    char16_t *out = m_cursor;
    const auto put = [&out](std::u16string_view replacement) {
        out = std::copy(replacement.begin(), replacement.end(), out);
    };
    const char16_t *const data = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const qsizetype plain = plainRun(data + i, size - i);
        out = std::copy_n(data + i, plain, out);
        i += plain;
        if (i == size)
            break;
        const char16_t c = data[i];
        if (const std::u16string_view entity = entityOf(c); !entity.empty()) {
            put(entity);
        } else if (c == u'\t') {
            put(tabAsReference ? u"&#9;" : u"\t");
        } else if (c < 0x20) {
            // Other control characters cannot stand in XML 1.0.
            *out++ = u' ';
        } else if (QChar::isHighSurrogate(c)) {
            if (i + 1 < size && QChar::isLowSurrogate(data[i + 1])) {
                *out++ = c;
                *out++ = data[++i];
            }
            // An unpaired surrogate is dropped.
        } else if (!QChar::isLowSurrogate(c) && c != u'\uFFFE' && c != u'\uFFFF') {
            // U+FFFE and U+FFFF are not characters XML can carry.
            *out++ = c;
        }
    }
    m_cursor = out;
}
