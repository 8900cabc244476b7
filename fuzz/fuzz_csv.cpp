// Reads arbitrary bytes as a comma- and a tab-separated comment export, with and without a
// column mapping, and as a preview. The only failure allowed is a ParseError; a result must keep
// the reader's promise: frames inside the length, numbered uniquely and ascending in file order, sorted by frame.
#include "review/csvreader.h"
#include "review/parseerror.h"

#include <QSet>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

void checkPromise(const CommentSource &source)
{
    check(!source.comments.isEmpty());
    check(source.totalFrames >= 1);
    QSet<qint64> indexes;
    for (qsizetype i = 0; i < source.comments.size(); ++i) {
        const ReviewComment &c = source.comments[i];
        check(c.frame >= 0 && c.frame < source.totalFrames);
        check(c.index >= 0);
        indexes.insert(c.index);
        if (i > 0) {
            const ReviewComment &before = source.comments[i - 1];
            check(before.frame < c.frame || (before.frame == c.frame && before.index < c.index));
        }
    }
    check(indexes.size() == source.comments.size());
}

// A mapping over the header's own cells, so that odd headers get read too.
std::optional<CommentParser::CSVColumnMapping> mappingFor(const QStringList &headers)
{
    if (headers.size() < 2)
        return std::nullopt;
    CommentParser::CSVColumnMapping m;
    m.timeColumn = headers[0];
    m.textColumn = headers[1];
    const auto at = [&](qsizetype i) -> std::optional<QString> {
        return i < headers.size() ? std::optional<QString>(headers[i]) : std::nullopt;
    };
    m.authorColumn = at(2);
    m.replyColumn = at(3);
    m.typeColumn = at(4);
    m.completedColumn = at(5);
    m.fileColumn = at(6);
    m.annotationColumn = at(0);
    return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const FrameRate &rate = FrameRate::all()[static_cast<qsizetype>(size % 8)];
    const std::optional<qint64> known =
        size % 3 == 0 ? std::nullopt : std::optional<qint64>(static_cast<qint64>(size % 1000) - 10);

    std::optional<CommentParser::CSVColumnMapping> mapped;
    try {
        const CommentParser::CSVPreview preview = CommentParser::csvPreview(bytes, 3);
        check(preview.sampleRows.size() <= 3);
        mapped = mappingFor(preview.headers);
    } catch (const ParseError &) {
    }

    for (QChar separator : {QChar(u','), QChar(u'\t')}) {
        for (const auto &mapping : {std::optional<CommentParser::CSVColumnMapping>(), mapped}) {
            try {
                checkPromise(CommentParser::parseCSV(bytes, separator, QStringLiteral("fuzz.csv"), rate, known, mapping));
            } catch (const ParseError &) {
            }
        }
    }

    const QString text = QString::fromUtf8(bytes);
    const QList<QStringList> rows = parseCSVRows(text, u',');
    check(parseCSVRecords(text, u',').size() == std::max<qsizetype>(rows.size() - 1, 0));
    for (const QStringList &row : rows)
        check(!(row.size() == 1 && row.first().isEmpty()));
    return 0;
}
