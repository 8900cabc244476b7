#include "review/xmlinput.h"

#include "review/utf8.h"

#include <QStringConverter>
#include <QStringDecoder>
#include <QStringView>
#include <QXmlStreamReader>

#include <algorithm>
#include <string>

namespace XmlInput {

namespace {

// The length of the longest prefix that is well-formed UTF-8: no overlong form, no surrogate,
// nothing beyond U+10FFFF, no sequence cut off at the end.
qsizetype validUTF8Length(QByteArrayView bytes)
{
    const char *const begin = bytes.data();
    const char *const end = begin + bytes.size();
    for (const char *p = begin; p < end;) {
        const char *const next = UTF8::pastCharacter(p, end);
        if (!next)
            return p - begin;
        p = next;
    }
    return bytes.size();
}

// The encoding named in the XML declaration, empty without one.
QByteArray declaredEncoding(QByteArrayView data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    if (!data.startsWith("<?xml"))
        return {};
    const qsizetype end = data.indexOf("?>");
    const QByteArrayView declaration = end < 0 ? data : data.first(end);
    qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return {};
    at += 8;
    while (at < declaration.size() && (declaration[at] == ' ' || declaration[at] == '=' || declaration[at] == '\t'
                                       || declaration[at] == '\r' || declaration[at] == '\n'))
        ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\''))
        return {};
    const qsizetype close = declaration.indexOf(declaration[at], at + 1);
    return close < 0 ? QByteArray() : declaration.sliced(at + 1, close - at - 1).toByteArray();
}

// UTF-8 unless a byte-order mark, the layout of a leading "<" or the declaration says otherwise,
// as the stream reader decides.
bool isUTF8Document(QByteArrayView data)
{
    const auto detected = QStringConverter::encodingForData(data, u'<');
    if (detected && *detected != QStringConverter::Utf8)
        return false;
    const QByteArray declared = declaredEncoding(data).toLower();
    return declared.isEmpty() || declared == "utf-8" || declared == "utf8";
}

// The markup scan below works on UTF-8 bytes and on UTF-16 text alike: it only looks at ASCII.
template <typename Unit>
class TagScanner
{
public:
    TagScanner(const Unit *text, qsizetype size) : m_text(text), m_size(size) {}

    /// Where the first crowded start tag begins, or the text's size without one. A crowded tag
    /// inside an entity value counts as one at the type declaration that holds it.
    [[nodiscard]] qsizetype firstCrowdedTag() const
    {
        qsizetype i = 0;
        while (true) {
            while (i < m_size && m_text[i] != Unit('<'))
                ++i;
            if (i >= m_size)
                return m_size;
            const qsizetype tag = i;
            if (startsWith(i, "<!--")) {
                i = after(i + 4, "-->");
            } else if (startsWith(i, "<![CDATA[")) {
                i = after(i + 9, "]]>");
            } else if (startsWith(i, "<?")) {
                i = after(i + 2, "?>");
            } else if (startsWith(i, "<!")) {
                bool crowded = false;
                i = afterDeclaration(i + 2, crowded);
                if (crowded)
                    return tag;
            } else if (startsWith(i, "</")) {
                i = after(i + 2, ">");
            } else {
                bool crowded = false;
                i = afterStartTag(i + 1, m_size, crowded);
                if (crowded)
                    return tag;
            }
        }
    }

private:
    [[nodiscard]] bool startsWith(qsizetype at, const char *ascii) const
    {
        for (qsizetype k = 0; ascii[k] != 0; ++k) {
            if (at + k >= m_size || m_text[at + k] != Unit(ascii[k]))
                return false;
        }
        return true;
    }

    // Just after the next occurrence of the ASCII text, or the end.
    [[nodiscard]] qsizetype after(qsizetype from, const char *ascii) const
    {
        for (qsizetype i = from; i < m_size; ++i) {
            if (startsWith(i, ascii))
                return i + qsizetype(std::char_traits<char>::length(ascii));
        }
        return m_size;
    }

    // Just after the closing quote of a quoted value starting at `from`, bounded by `end`.
    [[nodiscard]] qsizetype afterQuoted(qsizetype from, qsizetype end) const
    {
        const Unit quote = m_text[from];
        qsizetype i = from + 1;
        while (i < end && m_text[i] != quote)
            ++i;
        return i < end ? i + 1 : end;
    }

    // Counts the attributes of a start tag from just after its "<" to its ">" (at most `end`).
    [[nodiscard]] qsizetype afterStartTag(qsizetype from, qsizetype end, bool &crowded) const
    {
        qsizetype attributes = 0;
        qsizetype i = from;
        while (i < end && m_text[i] != Unit('>')) {
            if (m_text[i] == Unit('"') || m_text[i] == Unit('\'')) {
                i = afterQuoted(i, end);
                continue;
            }
            // Outside quoted values an equals sign stands only between a name and its value.
            if (m_text[i] == Unit('=') && ++attributes > maxAttributesPerTag) {
                crowded = true;
                return i;
            }
            ++i;
        }
        return i < end ? i + 1 : end;
    }

    // A declaration such as the document type, with its internal subset: quoted literals, comments
    // and brackets are stepped over, and every literal is searched for crowded tags, since an
    // entity's markup is parsed wherever the entity is used.
    [[nodiscard]] qsizetype afterDeclaration(qsizetype from, bool &crowded) const
    {
        qsizetype depth = 0;
        qsizetype i = from;
        while (i < m_size) {
            const Unit c = m_text[i];
            if (c == Unit('"') || c == Unit('\'')) {
                const qsizetype end = afterQuoted(i, m_size);
                if (crowdedIn(i + 1, end))
                    crowded = true;
                i = end;
            } else if (startsWith(i, "<!--")) {
                i = after(i + 4, "-->");
            } else if (c == Unit('[')) {
                ++depth;
                ++i;
            } else if (c == Unit(']')) {
                --depth;
                ++i;
            } else if (c == Unit('>') && depth <= 0) {
                return i + 1;
            } else {
                ++i;
            }
        }
        return m_size;
    }

    [[nodiscard]] bool crowdedIn(qsizetype from, qsizetype end) const
    {
        for (qsizetype i = from; i < end; ++i) {
            if (m_text[i] != Unit('<'))
                continue;
            bool crowded = false;
            i = afterStartTag(i + 1, end, crowded) - 1;
            if (crowded)
                return true;
        }
        return false;
    }

    const Unit *m_text;
    qsizetype m_size;
};

} // namespace

ReadablePart::ReadablePart(const QByteArray &data)
{
    if (isUTF8Document(data)) {
        const qsizetype decodable = validUTF8Length(data);
        const qsizetype end = TagScanner<char>(data.constData(), decodable).firstCrowdedTag();
        m_bytes = QByteArray::fromRawData(data.constData(), end);
        return;
    }
    // Another encoding: decoded here as the stream reader would, and handed over as text.
    const auto detected = QStringConverter::encodingForData(data, u'<');
    QStringDecoder decoder = detected ? QStringDecoder(*detected) : QStringDecoder(declaredEncoding(data).constData());
    if (!decoder.isValid()) {
        m_bytes = data; // an encoding the reader refuses at once as well
        return;
    }
    m_text = decoder.decode(data);
    m_text.truncate(TagScanner<char16_t>(QStringView(m_text).utf16(), m_text.size()).firstCrowdedTag());
    m_asText = true;
}

bool ReadablePart::feedNext(QXmlStreamReader &reader)
{
    // Pieces of a megabyte: the reader decodes what it is given before reading on.
    constexpr qsizetype piece = 1 << 20;
    const qsizetype size = m_asText ? m_text.size() : m_bytes.size();
    if (m_fed >= size)
        return false;
    const qsizetype length = std::min(piece, size - m_fed);
    if (m_asText)
        reader.addData(m_text.sliced(m_fed, length));
    else
        reader.addData(QByteArray::fromRawData(m_bytes.constData() + m_fed, length));
    m_fed += length;
    return true;
}

} // namespace XmlInput
