#include "review/csvreader.h"

#include "review/checkedmath.h"
#include "review/commentparser.h"
#include "review/parseerror.h"
#include "review/textrules.h"
#include "review/timecode.h"

#include <QLatin1StringView>
#include <QStringTokenizer>
#include <QTextBoundaryFinder>

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

namespace {

constexpr char16_t quote = u'"';
constexpr char16_t lineFeed = u'\n';

bool isLineBreak(char16_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// "White space" of the cell rules: spaces (any space separator) and tabs, not line breaks.
bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t' || (c.unicode() > 0x7F && c.category() == QChar::Separator_Space);
}

QStringView trimmedSpaces(QStringView s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && isSpaceOrTab(s[from]))
        ++from;
    while (to > from && isSpaceOrTab(s[to - 1]))
        --to;
    return s.sliced(from, to - from);
}

// Lower-cased s equals the (lower-case ASCII) word. Unicode lower-casing of the whole text, as
// a cell like "COMMENT" written with the Kelvin sign still lower-cases to ASCII.
bool lowerEquals(QStringView s, QLatin1StringView word)
{
    bool ascii = true;
    for (QChar c : s) {
        if (c.unicode() > 0x7F) {
            ascii = false;
            break;
        }
    }
    if (!ascii)
        return s.toString().toLower() == word;
    if (s.size() != word.size())
        return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        char16_t c = s[i].unicode();
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + (u'a' - u'A'));
        if (c != static_cast<unsigned char>(word[i].toLatin1()))
            return false;
    }
    return true;
}

bool isTrueWord(QStringView cell)
{
    static constexpr std::array<QLatin1StringView, 7> words = {
        QLatin1StringView("yes"),  QLatin1StringView("true"),      QLatin1StringView("1"),
        QLatin1StringView("done"), QLatin1StringView("complete"),  QLatin1StringView("completed"),
        QLatin1StringView("resolved")};
    const QStringView trimmed = trimmedSpaces(cell);
    for (QLatin1StringView word : words) {
        if (lowerEquals(trimmed, word))
            return true;
    }
    return false;
}

char32_t codePointAt(QStringView s, qsizetype i)
{
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(s[i], s[i + 1]);
    return s[i].unicode();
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
    if (!plainAfter && QChar::category(codePointAt(text, i + 1)) == QChar::Mark_SpacingCombining)
        return false; // spacing marks extend a cluster too, which the boundary finder misses after punctuation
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
    unsigned char buffer[256];
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data() + from, to - from, buffer,
                               sizeof buffer);
    finder.setPosition(i - from);
    if (!finder.isAtBoundary())
        return false;
    finder.setPosition(i + 1 - from);
    return finder.isAtBoundary();
}

bool isStandaloneQuote(QStringView text, qsizetype i)
{
    return i < text.size() && text[i] == quote && standsAlone(text, i);
}

// A number as the C library reads it ("12", "-0.5", "1e3", "0x1p4", "inf"): the whole text,
// without surrounding spaces. Read in the C locale so a decimal comma setting changes nothing.
std::optional<double> numberInCell(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    std::string ascii;
    ascii.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Spaces (strtod would skip leading ones), NUL and anything beyond ASCII end the number.
        if (u <= 0x20 || u >= 0x7F)
            return std::nullopt;
        ascii.push_back(static_cast<char>(u));
    }
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    char *end = nullptr;
    const double value = strtod_l(ascii.c_str(), &end, cLocale);
    if (end != ascii.c_str() + ascii.size())
        return std::nullopt;
    return value;
}

// All cells of a table back to back in one buffer, so that reading a large export does not
// allocate once per cell. Built by tokenize(); cells are views into it.
class CellTable
{
public:
    class Row
    {
    public:
        Row(const CellTable &table, qsizetype first, qsizetype count)
            : m_table(&table), m_first(first), m_count(count) {}
        [[nodiscard]] qsizetype size() const { return m_count; }
        [[nodiscard]] QStringView operator[](qsizetype j) const { return m_table->cell(m_first + j); }
        [[nodiscard]] QStringList toStringList() const
        {
            QStringList cells;
            cells.reserve(m_count);
            for (qsizetype j = 0; j < m_count; ++j)
                cells.append((*this)[j].toString());
            return cells;
        }

    private:
        const CellTable *m_table;
        qsizetype m_first;
        qsizetype m_count;
    };

    [[nodiscard]] qsizetype rowCount() const { return m_rowEnds.size(); }
    [[nodiscard]] Row row(qsizetype r) const
    {
        const qsizetype first = r == 0 ? 0 : m_rowEnds[r - 1];
        return Row(*this, first, m_rowEnds[r] - first);
    }
    // Filled by the tokenizer.
    void reserve(qsizetype textSize) { m_text.reserve(textSize); }
    void append(QStringView text) { m_text.append(text); }
    [[nodiscard]] bool fieldIsEmpty() const { return m_text.size() == m_fieldStart; }
    void endField()
    {
        m_cellEnds.append(m_text.size());
        m_fieldStart = m_text.size();
    }
    void endRow() { m_rowEnds.append(m_cellEnds.size()); }

private:
    [[nodiscard]] QStringView cell(qsizetype index) const
    {
        const qsizetype from = index == 0 ? 0 : m_cellEnds[index - 1];
        return QStringView(m_text).sliced(from, m_cellEnds[index] - from);
    }

    QString m_text;
    qsizetype m_fieldStart = 0;
    QList<qsizetype> m_cellEnds; // offset in m_text where each cell ends
    QList<qsizetype> m_rowEnds;  // index in m_cellEnds where each row ends
};

// The tokenizer's output as separate strings, for callers that keep the rows.
class RowList
{
public:
    void append(QStringView text) { m_field.append(text); }
    [[nodiscard]] bool fieldIsEmpty() const { return m_field.isEmpty(); }
    void endField()
    {
        m_row.append(std::move(m_field));
        m_field = QString();
    }
    void endRow()
    {
        const qsizetype width = m_row.size();
        m_rows.append(std::move(m_row));
        m_row = QStringList();
        m_row.reserve(width);
    }
    [[nodiscard]] QList<QStringList> take() { return std::move(m_rows); }

private:
    QString m_field;
    QStringList m_row;
    QList<QStringList> m_rows;
};

// Where a column's cell sits in a row: records are keyed by trimmed header names, a later
// column with the same name replacing an earlier one, and a short row lacks the later names.
class Column
{
public:
    Column(const CellTable::Row &headers, const std::optional<QString> &name)
    {
        if (!name)
            return;
        const QStringView key = trimmedSpaces(*name);
        for (qsizetype j = headers.size() - 1; j >= 0; --j) {
            if (trimmedSpaces(headers[j]) == key)
                m_positions.append(j);
        }
    }

    /// The row's cell, or none when the row lacks it.
    [[nodiscard]] std::optional<QStringView> cell(const CellTable::Row &row) const
    {
        // The last position the row reaches; a header of many equal names stays cheap.
        const auto it = std::upper_bound(m_positions.cbegin(), m_positions.cend(), row.size(), std::greater<>());
        if (it == m_positions.cend())
            return std::nullopt;
        return row[*it];
    }

private:
    QList<qsizetype> m_positions; // last first
};

// The repaired text, or none when the text stays as it is.
std::optional<QString> repairedMojibake(QStringView text)
{
    bool beyondASCII = false;
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            return std::nullopt;
        if (c.unicode() > 0x7F)
            beyondASCII = true;
    }
    if (!beyondASCII)
        return std::nullopt; // ASCII decodes to itself
    auto decoded = TextRules::strictUTF8(text.toLatin1(), TextRules::ByteOrderMark::keep);
    if (decoded && *decoded != text)
        return decoded;
    return std::nullopt;
}

QString repairedCell(QStringView cell)
{
    if (auto repaired = repairedMojibake(cell))
        return *std::move(repaired);
    return cell.toString();
}

// A reply cell wrapped in quotes of its own (left over when a tool quotes a field twice).
QStringView withoutWrappingQuotes(QStringView cell)
{
    const qsizetype last = cell.size() - 1;
    if (last >= 1 && isStandaloneQuote(cell, 0) && isStandaloneQuote(cell, last))
        return cell.sliced(1, last - 1);
    return cell;
}

// Splits text into fields and rows for the sink (a CellTable or a RowList). A character is a
// user-perceived one: CR LF is one line break, and a quote or separator that carries a mark is text.
template <class Sink>
void tokenize(QStringView text, char16_t separator, Sink &sink)
{
    const qsizetype n = text.size();
    qsizetype fieldsInRow = 0;
    bool quoted = false;

    const auto endField = [&] {
        sink.endField();
        ++fieldsInRow;
    };
    const auto endRow = [&] {
        // A row of one empty field is a blank line and is dropped.
        if (fieldsInRow > 0 || !sink.fieldIsEmpty()) {
            sink.endField();
            sink.endRow();
        }
        fieldsInRow = 0;
    };
    // Code units that may change the state; everything else is copied in runs.
    const auto isSpecial = [separator](char16_t c) {
        return c == separator || c == quote || isLineBreak(c);
    };

    qsizetype i = 0;
    if (n > 0 && text[0] == QChar(0xFEFF))
        i = 1;
    while (i < n) {
        const char16_t c = text[i].unicode();
        if (!isSpecial(c)) {
            qsizetype j = i + 1;
            while (j < n && !isSpecial(text[j].unicode()))
                ++j;
            sink.append(text.sliced(i, j - i));
            i = j;
            continue;
        }
        if (isLineBreak(c)) {
            const qsizetype length = c == u'\r' && i + 1 < n && text[i + 1] == lineFeed ? 2 : 1;
            if (quoted)
                sink.append(u"\n");
            else
                endRow();
            i += length;
            continue;
        }
        if (!standsAlone(text, i)) {
            sink.append(text.sliced(i, 1));
            ++i;
            continue;
        }
        if (quoted) {
            if (c == quote) {
                if (isStandaloneQuote(text, i + 1)) {
                    sink.append(text.sliced(i, 1));
                    i += 2;
                } else {
                    // The next character, if any, is read as outside the quotes.
                    quoted = false;
                    ++i;
                }
            } else {
                sink.append(text.sliced(i, 1)); // the separator inside quotes
                ++i;
            }
            continue;
        }
        if (c == separator)
            endField();
        else if (sink.fieldIsEmpty())
            quoted = true;
        else
            sink.append(text.sliced(i, 1)); // a quote inside a field is ordinary text
        ++i;
    }
    endRow();
}

// A text export's bytes as a table; throws for bytes that are not UTF-8.
CellTable tokenizeExport(const QByteArray &data, QChar separator)
{
    // The byte-order mark is kept for the tokenizer to drop.
    const auto text = TextRules::strictUTF8(data, TextRules::ByteOrderMark::keep);
    if (!text)
        throw ParseError::notReadable();
    CellTable table;
    table.reserve(text->size());
    tokenize(*text, separator.unicode(), table);
    return table;
}

} // namespace

QList<QStringList> parseCSVRows(QStringView text, QChar separator)
{
    RowList rows;
    tokenize(text, separator.unicode(), rows);
    return rows.take();
}

QList<QHash<QString, QString>> parseCSVRecords(QStringView text, QChar separator)
{
    const QList<QStringList> rows = parseCSVRows(text, separator);
    QList<QHash<QString, QString>> records;
    if (rows.isEmpty())
        return records;
    QStringList names;
    for (const QString &cell : rows.first())
        names.append(trimmedSpaces(cell).toString());
    records.reserve(rows.size() - 1);
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList &row = rows[r];
        QHash<QString, QString> record;
        const qsizetype count = std::min(names.size(), row.size());
        for (qsizetype j = 0; j < count; ++j)
            record.insert(names[j], row[j]);
        records.append(std::move(record));
    }
    return records;
}

QString repairingLatin1Mojibake(const QString &text)
{
    return repairedMojibake(text).value_or(text);
}

namespace CommentParser {

namespace HeaderWords {

const QStringList &time()
{
    static const QStringList words = {u"frame"_qs,   u"timecode"_qs, u"timecode in"_qs, u"time in"_qs, u"time"_qs,
                                      u"in"_qs,      u"in point"_qs, u"start"_qs,       u"start time"_qs,
                                      u"tc"_qs,      u"tc in"_qs,    u"record in"_qs,   u"source in"_qs};
    return words;
}

const QStringList &text()
{
    static const QStringList words = {u"comment"_qs,      u"comments"_qs,    u"text"_qs,
                                      u"note"_qs,         u"notes"_qs,       u"marker notes"_qs,
                                      u"marker note"_qs,  u"description"_qs};
    return words;
}

const QStringList &file()
{
    static const QStringList words = {u"file"_qs, u"filename"_qs, u"file name"_qs, u"asset name"_qs};
    return words;
}

const QStringList &author()
{
    static const QStringList words = {u"commenter"_qs, u"author"_qs,   u"name"_qs,
                                      u"user"_qs,      u"reviewer"_qs, u"marker name"_qs};
    return words;
}

const QStringList &completed()
{
    static const QStringList words = {u"complete"_qs, u"completed"_qs, u"done"_qs, u"resolved"_qs, u"status"_qs};
    return words;
}

const QStringList &annotation()
{
    static const QStringList words = {u"annotation"_qs};
    return words;
}

const QStringList &reply()
{
    static const QStringList words = {u"reply"_qs};
    return words;
}

const QStringList &type()
{
    static const QStringList words = {u"marker type"_qs, u"type"_qs};
    return words;
}

} // namespace HeaderWords

std::optional<QString> firstHeader(const QStringList &words, const QStringList &headers)
{
    for (const QString &header : headers) {
        if (words.contains(trimmedSpaces(header).toString().toLower()))
            return header;
    }
    return std::nullopt;
}

std::optional<CSVColumnMapping> CSVColumnMapping::suggested(const QStringList &headers)
{
    auto time = firstHeader(HeaderWords::time(), headers);
    auto text = firstHeader(HeaderWords::text(), headers);
    if (!time || !text)
        return std::nullopt;
    return CSVColumnMapping{std::move(*time),
                            std::move(*text),
                            firstHeader(HeaderWords::file(), headers),
                            firstHeader(HeaderWords::author(), headers),
                            firstHeader(HeaderWords::completed(), headers),
                            firstHeader(HeaderWords::annotation(), headers),
                            firstHeader(HeaderWords::reply(), headers),
                            firstHeader(HeaderWords::type(), headers)};
}

CSVPreview csvPreview(const QByteArray &data, qsizetype sampleCount)
{
    const CellTable table = tokenizeExport(data, u',');
    if (table.rowCount() == 0)
        throw ParseError::noComments();
    CSVPreview preview;
    preview.headers = table.row(0).toStringList();
    const qsizetype samples = std::min(std::max<qsizetype>(sampleCount, 0), table.rowCount() - 1);
    for (qsizetype r = 1; r <= samples; ++r)
        preview.sampleRows.append(table.row(r).toStringList());
    preview.suggestedMapping = CSVColumnMapping::suggested(preview.headers);
    return preview;
}

std::optional<qint64> frameForTimeCell(QStringView cell, const FrameRate &rate)
{
    const QStringView trimmed = trimmedSpaces(cell);
    const auto pieces = qTokenize(trimmed, u':', Qt::SkipEmptyParts);
    qsizetype count = 0;
    for (auto it = pieces.begin(); it != pieces.end(); ++it)
        ++count;
    if (count == 0)
        return std::nullopt;
    if (count == 4)
        return frameFromTimecode(trimmed, rate);
    double seconds = 0;
    for (QStringView piece : pieces) {
        const auto value = numberInCell(piece);
        if (!value)
            return std::nullopt;
        seconds = seconds * 60 + *value;
    }
    return framesFromSeconds(seconds, rate);
}

FlagCell parseFlagCell(QStringView cell)
{
    const QStringView trimmed = trimmedSpaces(cell);
    if (trimmed.isEmpty() || trimmed == u"--" || lowerEquals(trimmed, QLatin1StringView("no")))
        return {false, std::nullopt};
    if (lowerEquals(trimmed, QLatin1StringView("yes")))
        return {true, std::nullopt};
    return {true, trimmed.toString()};
}

CommentSource parseCSV(const QByteArray &data, QChar separator, const QString &fallbackName, const FrameRate &rate,
                       std::optional<qint64> knownTotal, const std::optional<CSVColumnMapping> &mapping)
{
    const CellTable table = tokenizeExport(data, separator);
    if (table.rowCount() == 0)
        throw ParseError::noComments();
    const CellTable::Row headers = table.row(0);
    const std::optional<CSVColumnMapping> chosen =
        mapping ? mapping : CSVColumnMapping::suggested(headers.toStringList());
    if (!chosen)
        throw ParseError::unrecognizedCSV();

    const Column time(headers, chosen->timeColumn);
    const Column text(headers, chosen->textColumn);
    const Column file(headers, chosen->fileColumn);
    const Column author(headers, chosen->authorColumn);
    const Column completed(headers, chosen->completedColumn);
    const Column annotation(headers, chosen->annotationColumn);
    const Column reply(headers, chosen->replyColumn);
    const Column type(headers, chosen->typeColumn);
    const bool timeIsFrame = lowerEquals(trimmedSpaces(chosen->timeColumn), QLatin1StringView("frame"));

    // Rows without a time are not comments at all; rows of other marker types are counted.
    QList<qsizetype> kept;
    kept.reserve(table.rowCount() - 1);
    qint64 otherTypes = 0;
    for (qsizetype r = 1; r < table.rowCount(); ++r) {
        const CellTable::Row row = table.row(r);
        const auto timeCell = time.cell(row);
        if (!timeCell || trimmedSpaces(*timeCell).isEmpty())
            continue;
        if (const auto typeCell = type.cell(row)) {
            const QStringView kind = trimmedSpaces(*typeCell);
            if (!kind.isEmpty() && !lowerEquals(kind, QLatin1StringView("comment"))) {
                ++otherTypes;
                continue;
            }
        }
        kept.append(r);
    }
    if (kept.isEmpty())
        throw ParseError::noComments();

    CommentSource source;
    source.name = fallbackName;
    if (const auto name = file.cell(table.row(kept.first())); name && !name->isEmpty())
        source.name = repairedCell(*name);
    source.frameRate = rate;

    qint64 frameless = 0;
    source.comments.reserve(kept.size());
    for (qsizetype r : kept) {
        const CellTable::Row row = table.row(r);
        const QStringView timeCell = *time.cell(row);
        std::optional<qint64> frame;
        if (timeIsFrame) {
            if (const auto number = numberInCell(trimmedSpaces(timeCell)))
                frame = Checked::roundToInt64(*number);
        } else {
            frame = frameForTimeCell(timeCell, rate);
        }
        if (!frame) {
            ++frameless;
            continue;
        }

        FlagCell replyFlag;
        if (const auto replyCell = reply.cell(row))
            replyFlag = parseFlagCell(withoutWrappingQuotes(*replyCell));

        ReviewComment comment;
        comment.frame = *frame;
        QStringView body;
        if (replyFlag.text)
            body = *replyFlag.text;
        else if (const auto textCell = text.cell(row))
            body = *textCell;
        comment.text = repairedCell(body.trimmed());
        const auto authorCell = author.cell(row);
        comment.commenter = authorCell && !authorCell->isEmpty() ? repairedCell(*authorCell) : unknownCommenter();
        const auto completedCell = completed.cell(row);
        comment.completed = completedCell && isTrueWord(*completedCell);
        const auto annotationCell = annotation.cell(row);
        comment.hasAnnotation = annotationCell && isTrueWord(*annotationCell);
        comment.isReply = replyFlag.flag;
        source.comments.append(std::move(comment));
    }

    if (otherTypes > 0)
        source.warnings.append(Warnings::otherMarkerTypes(otherTypes));
    if (frameless > 0)
        source.warnings.append(Warnings::commentsWithoutFrame(frameless));
    const TimelineLength length = timelineLength(source.comments, rate, knownTotal);
    source.totalFrames = length.totalFrames;
    if (length.warning)
        source.warnings.append(*length.warning);
    return finalize(std::move(source));
}

} // namespace CommentParser
