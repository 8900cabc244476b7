#pragma once

#include <QByteArray>
#include <QString>

class QXmlStreamReader;

// What an XML reader hands the stream reader of a document from outside. The stream reader
// decodes its whole input before the first event, so one undecodable byte would lose every
// record; and it compares every attribute of a start tag with every other, so one tag with a
// huge number of attributes takes time quadratic in its size.
namespace XmlInput {

/// Start tags with more attributes than this end the document where they begin.
inline constexpr qsizetype maxAttributesPerTag = 64;

/// The part of a document the stream reader is given: up to its first undecodable sequence (a
/// UTF-8 document) and its first start tag with more than maxAttributesPerTag attributes, also
/// one written inside an entity of its internal subset (then the document ends before its type
/// declaration). The reader ends there as at any other error. It is handed over in pieces, so
/// that the reader never holds the whole document decoded at once.
class ReadablePart
{
public:
    /// `data` must outlive this.
    explicit ReadablePart(const QByteArray &data);

    /// Adds the next piece to the reader; false when everything has been added.
    [[nodiscard]] bool feedNext(QXmlStreamReader &reader);

private:
    QByteArray m_bytes; // a UTF-8 document, not copied
    QString m_text;     // a document in another encoding, decoded
    bool m_asText = false;
    qsizetype m_fed = 0;
};

} // namespace XmlInput
