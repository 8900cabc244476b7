#pragma once

#include "review/framerate.h"
#include "review/readertext.h"
#include "review/reviewcomment.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

class QXmlStreamAttributes;

namespace CommentParser {

/// True when the first non-empty line has five or more tab-separated fields and a timecode-shaped
/// second field: such a .txt export is read as Avid locator text rather than as a table.
[[nodiscard]] bool looksLikeAvidLocatorText(QStringView text);

/// The locators of Avid locator text (lines of five or more tab-separated fields) before a rate and
/// start timecode apply; each record's index is its locator's place among them.
[[nodiscard]] ReaderText::TimelineRecords avidLocatorTextRecords(QStringView text);

/// Avid locator text (user, timecode, track, colour, comment, 1, marker name; tab-separated).
/// Frames count from the start timecode (00:00:00:00 when it is not valid). Throws
/// ParseError::noComments when no line holds a locator with a valid timecode.
[[nodiscard]] CommentSource parseAvidLocatorText(QStringView text, const QString &fallbackName, const FrameRate &rate,
                                                 std::optional<qint64> knownTotal, QStringView startTimecode);

/// The locators of Avid locator XML, read as parseAvidLocatorXML reads them, before a rate and
/// start timecode apply.
[[nodiscard]] ReaderText::TimelineRecords avidLocatorXMLRecords(const QByteArray &data);

/// Avid locator XML; malformed XML yields the records completed before the error, and so do an
/// undecodable byte and a start tag with an absurd number of attributes. No DTD or
/// external entity is ever loaded. Throws ParseError::noComments when no record has a valid timecode.
[[nodiscard]] CommentSource parseAvidLocatorXML(const QByteArray &data, const QString &fallbackName,
                                                const FrameRate &rate, std::optional<qint64> knownTotal,
                                                QStringView startTimecode);

} // namespace CommentParser

namespace AvidLocatorXMLReader {

/// One locator record: the values of the attributes the reader uses, as the XML pairs them.
/// Other attributes are not kept; they only make the record count as one.
struct Record {
    std::optional<QString> timecode; // _ATN_CRM_TC
    QString comment;                 // _ATN_CRM_COM
    QString markerName;              // _ATN_CRM_MARKNAME
    QString user;                    // _ATN_CRM_USER
    bool hasAttributes = false;

    bool operator==(const Record &) const = default;
};

/// Collects the attribute pairs of every top-level AvClass element. Fed by the stream reader's
/// start, character and end events; a fresh one per file.
class Delegate
{
public:
    void startElement(QStringView name, const QXmlStreamAttributes &attributes);
    void characters(QStringView text);
    void endElement(QStringView name);

    [[nodiscard]] const QList<Record> &locators() const { return m_locators; }

private:
    void store(const QString &key, const QString &value);

    QList<Record> m_locators;
    Record m_current;
    qint64 m_avClassDepth = 0;
    std::optional<QString> m_pendingKey;
    std::optional<QString> m_currentPropName;
    QString m_textBuffer;
};

/// Runs the stream reader over the bytes and returns the records completed before the end or the
/// first error.
[[nodiscard]] QList<Record> collect(const QByteArray &data);

} // namespace AvidLocatorXMLReader
