#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

#include <optional>
#include <vector>

// The objects of a PDF as Qt's writer lays one out: a single revision, the objects one after
// another, then one plain cross-reference table. Objects can be given new bodies; the file is
// then written out again in one piece with its table made anew, so the result stays as plain
// as what Qt wrote.
namespace PDFReportBuilder {

class PdfObjects
{
public:
    /// None when the bytes are not laid out that way.
    [[nodiscard]] static std::optional<PdfObjects> read(QByteArray pdf);

    /// The object numbers, in the order of the file.
    [[nodiscard]] QList<qsizetype> numbers() const;
    /// What stands between "n 0 obj" and "endobj", the new body where one was given; empty
    /// for an object the file does not hold.
    [[nodiscard]] QByteArray body(qsizetype number) const;
    /// The dictionary of a stream object, from "<<" to ">>"; none for other objects.
    [[nodiscard]] std::optional<QByteArray> dictionary(qsizetype number) const;
    /// The data of a stream object, inflated when it is Flate compressed; none for other objects
    /// or data that does not inflate.
    [[nodiscard]] std::optional<QByteArray> streamData(qsizetype number) const;
    /// The page objects in the document's order.
    [[nodiscard]] QList<qsizetype> pages() const;

    /// Gives an object a new body.
    void replace(qsizetype number, QByteArray body);
    /// Makes an object a stream of `data` stored as it is; `entries` go into its dictionary
    /// beside the length.
    void replaceStream(qsizetype number, const QByteArray &entries, const QByteArray &data);
    /// Makes an object a Flate compressed stream of `data`.
    void replaceCompressed(qsizetype number, const QByteArray &data);

    /// The whole file.
    [[nodiscard]] QByteArray written() const;

private:
    struct Extent {
        qsizetype number = 0;
        qsizetype start = 0;
        qsizetype end = 0;
    };

    [[nodiscard]] const Extent *extentOf(qsizetype number) const;

    QByteArray m_pdf;
    /// Objects in file order, each from its "n 0 obj" to the next object or the table.
    std::vector<Extent> m_objects;
    QHash<qsizetype, qsizetype> m_index;
    QHash<qsizetype, QByteArray> m_replaced;
    qsizetype m_size = 0;
    QByteArray m_trailer;
};

/// The value of `key` in a dictionary's text: the token after it, up to the next key or the
/// dictionary's end (an indirect reference is "n 0 R"); empty when the key is missing.
[[nodiscard]] QByteArray entryOf(const QByteArray &dictionary, const QByteArray &key);

/// The number of an indirect reference "n 0 R", or none.
[[nodiscard]] std::optional<qsizetype> referenceNumber(const QByteArray &reference);

} // namespace PDFReportBuilder
