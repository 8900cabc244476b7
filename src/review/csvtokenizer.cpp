#include "review/csvtokenizer.h"

#include "review/graphemes.h"
#include "review/parseerror.h"
#include "review/textrules.h"

#include <algorithm>

namespace {

constexpr char16_t quote = u'"';
constexpr char16_t lineFeed = u'\n';

bool isLineBreak(char16_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// True when the code unit at i is a user-perceived character on its own. A quote or a comma
// followed by a combining mark (or preceded by a prepended mark) is part of a larger character
// and so is ordinary text. Control characters (tab, line breaks) always stand alone.
bool standsAlone(QStringView text, qsizetype i)
{
    const qsizetype n = text.size();
    // Below U+0300 there is neither a combining nor a prepended mark.
    const bool plainBefore = i == 0 || text[i - 1].unicode() < 0x300;
    const bool plainAfter = i + 1 >= n || text[i + 1].unicode() < 0x300;
    if (plainBefore && plainAfter)
        return true;
    // Nothing joins a control character: a tab or line break before a mark still ends the field.
    if (text[i].category() == QChar::Other_Control)
        return true;
    // Neighbouring characters are all the context a boundary next to a quote or separator needs.
    qsizetype from = i;
    if (i > 0) {
        from = i - 1;
        if (from > 0 && text[from].isLowSurrogate() && text[from - 1].isHighSurrogate())
            --from;
    }
    qsizetype to = i + 1;
    if (to < n) {
        ++to;
        if (to < n && text[to - 1].isHighSurrogate() && text[to].isLowSurrogate())
            ++to;
    }
    const QStringView window = text.sliced(from, to - from);
    return Graphemes::isBoundary(window, i - from) && Graphemes::isBoundary(window, i + 1 - from);
}

} // namespace

namespace CSVTokenizer {

bool isStandaloneQuote(QStringView text, qsizetype i)
{
    return i < text.size() && text[i] == quote && standsAlone(text, i);
}

RowReader::RowReader(QStringView text, char16_t separator, Part part)
    : m_text(text), m_separator(separator), m_atEnd(part == Part::whole || part == Part::end)
{
    const bool atStart = part == Part::whole || part == Part::start;
    if (atStart && !m_text.isEmpty() && m_text[0] == QChar(0xFEFF))
        m_next = 1;
}

QStringList RowReader::toStringList() const
{
    QStringList cells;
    cells.reserve(size());
    for (qsizetype j = 0; j < size(); ++j)
        cells.append((*this)[j].toString());
    return cells;
}

// Code units that may change the state; everything else is taken in runs. Most text lies
// above the quote and below NEL, where only the separator is special.
bool RowReader::isSpecial(char16_t c) const
{
    if (c == m_separator)
        return true;
    if (c > quote && c < 0x85)
        return false;
    return c == quote || isLineBreak(c);
}

bool RowReader::fieldIsEmpty() const
{
    return m_fieldInScratch < 0 ? m_runSize == 0 : m_scratch.size() == m_fieldInScratch;
}

void RowReader::append(qsizetype from, qsizetype to)
{
    if (m_fieldInScratch < 0) {
        if (m_runSize == 0)
            m_runFrom = from;
        if (m_runSize == 0 || m_runFrom + m_runSize == from) {
            m_runSize += to - from;
            return;
        }
        moveFieldToScratch();
    }
    m_scratch.append(m_text.sliced(from, to - from));
}

// A line break inside quotes is kept as one LF.
void RowReader::appendLineFeed(qsizetype at, qsizetype length)
{
    if (length == 1 && m_text[at] == lineFeed)
        return append(at, at + 1);
    if (m_fieldInScratch < 0)
        moveFieldToScratch();
    m_scratch.append(QChar(lineFeed));
}

void RowReader::moveFieldToScratch()
{
    m_fieldInScratch = m_scratch.size();
    m_scratch.append(m_text.sliced(m_runFrom, m_runSize));
}

void RowReader::endField()
{
    if (m_fieldInScratch < 0)
        m_cells.append({m_runFrom, m_runSize, false});
    else
        m_cells.append({m_fieldInScratch, m_scratch.size() - m_fieldInScratch, true});
    m_runFrom = 0;
    m_runSize = 0;
    m_fieldInScratch = -1;
}

// A row of one empty field is a blank line: no row.
bool RowReader::endRow()
{
    if (m_cells.isEmpty() && fieldIsEmpty())
        return false;
    endField();
    return true;
}

bool RowReader::next()
{
    m_cells.resize(0);
    m_scratch.resize(0);
    const qsizetype rowStart = m_next;
    const QStringView text = m_text;
    const qsizetype n = text.size();
    qsizetype i = m_next;
    while (i < n) {
        const char16_t c = text[i].unicode();
        if (!isSpecial(c)) {
            qsizetype j = i + 1;
            while (j < n && !isSpecial(text[j].unicode()))
                ++j;
            append(i, j);
            i = j;
            continue;
        }
        if (isLineBreak(c)) {
            const qsizetype length = c == u'\r' && i + 1 < n && text[i + 1] == lineFeed ? 2 : 1;
            if (m_quoted) {
                appendLineFeed(i, length);
            } else if (endRow()) {
                m_next = i + length;
                return true;
            }
            i += length;
            continue;
        }
        if (!standsAlone(text, i)) {
            append(i, i + 1);
            ++i;
            continue;
        }
        if (m_quoted) {
            if (c == quote) {
                if (isStandaloneQuote(text, i + 1)) {
                    append(i, i + 1);
                    i += 2;
                } else {
                    // The next character, if any, is read as outside the quotes.
                    m_quoted = false;
                    ++i;
                }
            } else {
                append(i, i + 1); // the separator inside quotes
                ++i;
            }
            continue;
        }
        if (c == m_separator)
            endField();
        else if (fieldIsEmpty())
            m_quoted = true;
        else
            append(i, i + 1); // a quote inside a field is ordinary text
        ++i;
    }
    if (!m_atEnd) {
        // The row goes on in text not given yet: it is read again from its start with it.
        m_next = rowStart;
        m_cells.resize(0);
        m_quoted = false;
        m_runFrom = 0;
        m_runSize = 0;
        m_fieldInScratch = -1;
        return false;
    }
    m_next = n;
    if (m_ended)
        return false;
    m_ended = true;
    return endRow();
}

qsizetype rowsAtMost(QStringView text)
{
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (isLineBreak(c) && !(c == u'\r' && i + 1 < text.size() && text[i + 1] == lineFeed))
            ++breaks;
    }
    return breaks + 1;
}

qsizetype rowsAtMost(QByteArrayView utf8)
{
    // The line breaks of the text: LF, VT, FF, CR (a CR LF once), NEL (C2 85), LINE and
    // PARAGRAPH SEPARATOR (E2 80 A8, E2 80 A9).
    qsizetype breaks = 0;
    const qsizetype n = utf8.size();
    const auto at = [&utf8](qsizetype i) { return static_cast<unsigned char>(utf8[i]); };
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = at(i);
        if (c >= 0x0A && c <= 0x0D)
            breaks += !(c == '\r' && i + 1 < n && at(i + 1) == '\n');
        else if (c == 0x85 && i > 0 && at(i - 1) == 0xC2)
            ++breaks;
        else if ((c == 0xA8 || c == 0xA9) && i > 1 && at(i - 1) == 0x80 && at(i - 2) == 0xE2)
            ++breaks;
    }
    return breaks + 1;
}

ByteRowReader::ByteRowReader(QByteArrayView bytes, char16_t separator, qsizetype blockSize)
    : m_bytes(bytes), m_separator(separator), m_blockSize(std::max<qsizetype>(blockSize, 1))
{
    decodeBlock();
}

bool ByteRowReader::decodeBlock()
{
    if (m_rows && m_decoded >= m_bytes.size())
        return false;
    // Blocks end after a LF byte, which never lies inside a UTF-8 sequence or between CR and LF.
    qsizetype end = std::min(m_bytes.size(), m_decoded + m_blockSize);
    if (end < m_bytes.size()) {
        const qsizetype lineFeedAt = m_bytes.indexOf('\n', end);
        end = lineFeedAt < 0 ? m_bytes.size() : lineFeedAt + 1;
    }
    const bool first = !m_rows;
    if (!first) {
        // The row the last block cut off moves to the front of the text, and the next block is
        // decoded after it into the same buffer: a long file reuses one buffer for all its blocks.
        const qsizetype from = m_rows->position();
        const qsizetype kept = m_text.size() - from;
        m_rows.reset();
        // A row longer than a block is read again with every block: the blocks grow with it.
        if (kept > m_blockSize / 4)
            m_blockSize *= 2;
        QChar *const text = m_text.data();
        std::copy(text + from, text + from + kept, text);
        m_text.truncate(kept);
    }
    if (!TextRules::appendStrictUTF8(m_text, m_bytes.sliced(m_decoded, end - m_decoded), TextRules::ByteOrderMark::keep))
        throw ParseError::notReadable();
    m_decoded = end;
    const bool last = end >= m_bytes.size();
    using Part = RowReader::Part;
    m_rows.emplace(m_text, m_separator, first ? (last ? Part::whole : Part::start) : (last ? Part::end : Part::middle));
    return true;
}

bool ByteRowReader::next()
{
    while (!m_rows->next()) {
        if (!decodeBlock())
            return false;
    }
    return true;
}

double ByteRowReader::progress() const
{
    return m_bytes.isEmpty() ? 1.0 : double(m_decoded) / double(m_bytes.size());
}

void ByteRowReader::checkRest() const
{
    if (!m_bytes.sliced(m_decoded).isValidUtf8())
        throw ParseError::notReadable();
}

} // namespace CSVTokenizer

QList<QStringList> parseCSVRows(QStringView text, QChar separator)
{
    QList<QStringList> rows;
    CSVTokenizer::RowReader reader(text, separator.unicode());
    while (reader.next())
        rows.append(reader.toStringList());
    return rows;
}
