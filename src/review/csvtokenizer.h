#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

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
    RowReader(QStringView text, char16_t separator);

    /// Reads the next row; false after the last one. Blank lines are passed over.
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

/// True when the code unit at i is a quote that is a user-perceived character on its own.
[[nodiscard]] bool isStandaloneQuote(QStringView text, qsizetype i);

} // namespace CSVTokenizer
