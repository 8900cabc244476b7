#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

/// Splits comma- or tab-separated text into rows of fields. Fields keep their spaces; a quoted
/// field loses only its quotes, and a line break inside quotes becomes one LF. Blank lines are
/// dropped; a leading byte-order mark is skipped.
[[nodiscard]] QList<QStringList> parseCSVRows(QStringView text, QChar separator);

namespace CSVTokenizer {

// Splits text into fields and rows, one row at a time, so that reading a large export keeps
// no table of it. A character is a user-perceived one: CR LF is one line break, and a quote or
// separator that carries a mark is text. A field that stands whole in the text (most do) is a
// view of it; the others (doubled quotes, a line break other than LF inside quotes, text after
// a closing quote) are put together in a buffer of the row. Cells stay valid until the next row.
class RowReader
{
public:
    /// Where the text stands in the whole: the start (a byte-order mark is dropped there) and
    /// the end (the last row ends with it) or neither.
    enum class Part { whole, middle, start, end };

    RowReader(QStringView text, char16_t separator, Part part = Part::whole);

    /// Reads the next row; false after the last one. Blank lines are passed over. Text that
    /// the whole goes on after stops before a row it does not end: position() is that row's start.
    bool next();
    /// Where the next row starts in the text.
    [[nodiscard]] qsizetype position() const { return m_next; }

    [[nodiscard]] qsizetype size() const { return m_cells.size(); }
    [[nodiscard]] QStringView operator[](qsizetype j) const
    {
        const Cell &cell = m_cells[j];
        return (cell.inScratch ? QStringView(m_scratch) : m_text).sliced(cell.from, cell.size);
    }
    [[nodiscard]] QStringList toStringList() const;

private:
    struct Cell {
        qsizetype from;
        qsizetype size;
        bool inScratch;
    };

    [[nodiscard]] bool isSpecial(char16_t c) const;
    [[nodiscard]] bool fieldIsEmpty() const;
    void append(qsizetype from, qsizetype to);
    void appendLineFeed(qsizetype at, qsizetype length);
    void moveFieldToScratch();
    void endField();
    bool endRow();

    QStringView m_text;
    char16_t m_separator;
    bool m_atEnd = true;
    qsizetype m_next = 0;
    bool m_ended = false;
    bool m_quoted = false;
    // The current field: a run of the text until it needs the scratch buffer.
    qsizetype m_runFrom = 0;
    qsizetype m_runSize = 0;
    qsizetype m_fieldInScratch = -1;
    // Both keep their capacity from row to row.
    QList<Cell> m_cells;
    QString m_scratch;
};

/// An upper bound of the number of rows, for sizing what is built per row once.
[[nodiscard]] qsizetype rowsAtMost(QStringView text);
/// The same bound, counted in UTF-8 bytes.
[[nodiscard]] qsizetype rowsAtMost(QByteArrayView utf8);

/// The rows of UTF-8 bytes, decoded a block at a time, so that a large export never stands
/// whole as UTF-16 text beside its bytes. Gives the rows a RowReader gives of the whole
/// decoded text. Throws ParseError::notReadable on reaching bytes that are not UTF-8.
class ByteRowReader
{
public:
    /// `blockSize`: the bytes decoded at a time, at least; each block ends after a LF byte.
    ByteRowReader(QByteArrayView bytes, char16_t separator, qsizetype blockSize = qsizetype(4) << 20);

    bool next();
    /// The current row; valid until the next one.
    [[nodiscard]] const RowReader &row() const { return *m_rows; }
    /// The share of the bytes decoded so far.
    [[nodiscard]] double progress() const;
    /// Decodes the bytes not read yet, only to learn whether they are UTF-8; throws when not.
    void checkRest() const;

private:
    /// Decodes the next block after what is left of the current one; false at the end.
    bool decodeBlock();

    QByteArrayView m_bytes;
    char16_t m_separator;
    qsizetype m_decoded = 0;
    qsizetype m_blockSize;
    QString m_text;
    std::optional<RowReader> m_rows;
};

/// True when the code unit at i is a quote that is a user-perceived character on its own.
[[nodiscard]] bool isStandaloneQuote(QStringView text, qsizetype i);

} // namespace CSVTokenizer
