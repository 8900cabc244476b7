#include "review/avidlocatorreader.h"

#include "review/commentparser.h"
#include "review/readertext.h"
#include "review/xmlinput.h"

#include <QXmlStreamReader>

namespace {

constexpr QStringView avClass = u"AvClass";
constexpr QStringView avProp = u"AvProp";
constexpr QStringView nameProperty = u"OMFI:ATTB:Name";
constexpr QStringView stringProperty = u"OMFI:ATTB:StringAttribute";
constexpr QStringView intProperty = u"OMFI:ATTB:IntAttribute";

// The comment of one locator, text and XML alike: an empty comment takes the marker name as its
// text, and a locator without a user is "Unknown". `record` is the locator's place in the file.
ReviewComment locatorComment(qint64 record, qint64 frame, const QString &text, const QString &markerName,
                             const QString &user)
{
    ReviewComment comment;
    comment.index = record;
    comment.frame = frame;
    if (text.isEmpty()) {
        comment.text = markerName;
    } else {
        comment.text = text;
        if (!markerName.isEmpty())
            comment.markerName = markerName;
    }
    comment.commenter = user.isEmpty() ? CommentParser::unknownCommenter() : user;
    return comment;
}

} // namespace

namespace CommentParser {

bool looksLikeAvidLocatorText(QStringView text)
{
    const QList<QStringView> lines = ReaderText::nonEmptyLines(text);
    if (lines.isEmpty())
        return false;
    const QList<QStringView> fields = lines.first().split(u'\t');
    return fields.size() >= 5 && ReaderText::looksLikeTimecode(fields[1].trimmed());
}

CommentSource parseAvidLocatorText(QStringView text, const QString &fallbackName, const FrameRate &rate,
                                   std::optional<qint64> knownTotal, QStringView startTimecode)
{
    const qint64 start = ReaderText::startFrame(startTimecode, rate);
    const QList<QStringView> lines = ReaderText::nonEmptyLines(text);
    ReaderText::TimelineComments read;
    read.comments.reserve(lines.size());
    qint64 record = -1;
    for (QStringView line : lines) {
        const QList<QStringView> fields = line.split(u'\t');
        if (fields.size() < 5)
            continue;
        ++record;
        const auto frame = ReaderText::frameFromStart(fields[1].trimmed(), rate, start);
        if (!frame) {
            ++read.unreadable;
            continue;
        }
        const QString markerName = fields.size() >= 7 ? fields[6].trimmed().toString() : QString();
        read.comments.append(locatorComment(record, *frame, fields[4].trimmed().toString(), markerName,
                                            fields[0].trimmed().toString()));
    }
    return ReaderText::finishTimeline(std::move(read), fallbackName, rate, knownTotal);
}

CommentSource parseAvidLocatorXML(const QByteArray &data, const QString &fallbackName, const FrameRate &rate,
                                  std::optional<qint64> knownTotal, QStringView startTimecode)
{
    const QList<AvidLocatorXMLReader::Record> records = AvidLocatorXMLReader::collect(data);
    const qint64 start = ReaderText::startFrame(startTimecode, rate);
    ReaderText::TimelineComments read;
    for (qsizetype position = 0; position < records.size(); ++position) {
        const AvidLocatorXMLReader::Record &record = records[position];
        // The collector has trimmed every value already.
        const auto frame = record.timecode ? ReaderText::frameFromStart(*record.timecode, rate, start) : std::nullopt;
        if (!frame) {
            ++read.unreadable;
            continue;
        }
        read.comments.append(locatorComment(position, *frame, record.comment, record.markerName, record.user));
    }
    return ReaderText::finishTimeline(std::move(read), fallbackName, rate, knownTotal);
}

} // namespace CommentParser

namespace AvidLocatorXMLReader {

void Delegate::startElement(QStringView name, const QXmlStreamAttributes &attributes)
{
    if (name == avClass) {
        if (m_avClassDepth == 0)
            m_current = Record();
        ++m_avClassDepth;
    } else if (name == avProp) {
        m_currentPropName.reset();
        // By hand rather than value(): an empty name="" must still count as present.
        for (const QXmlStreamAttribute &attribute : attributes) {
            if (attribute.qualifiedName() == u"name") {
                m_currentPropName = attribute.value().toString();
                break;
            }
        }
        m_textBuffer.clear();
    }
}

void Delegate::characters(QStringView text)
{
    m_textBuffer.append(text);
}

void Delegate::endElement(QStringView name)
{
    if (name == avProp) {
        if (m_currentPropName) {
            const QString value = m_textBuffer.trimmed();
            if (*m_currentPropName == nameProperty) {
                m_pendingKey = value;
            } else if (*m_currentPropName == stringProperty || *m_currentPropName == intProperty) {
                if (m_pendingKey)
                    store(*m_pendingKey, value);
                m_pendingKey.reset();
            }
        }
        m_currentPropName.reset();
    } else if (name == avClass) {
        if (m_avClassDepth == 1 && m_current.hasAttributes)
            m_locators.append(std::move(m_current));
        // The stream reader refuses unbalanced end tags; the guard only keeps the count sane.
        if (m_avClassDepth > 0)
            --m_avClassDepth;
    }
}

void Delegate::store(const QString &key, const QString &value)
{
    // A later value for the same name replaces an earlier one.
    m_current.hasAttributes = true;
    if (key == u"_ATN_CRM_TC")
        m_current.timecode = value;
    else if (key == u"_ATN_CRM_COM")
        m_current.comment = value;
    else if (key == u"_ATN_CRM_MARKNAME")
        m_current.markerName = value;
    else if (key == u"_ATN_CRM_USER")
        m_current.user = value;
}

QList<Record> collect(const QByteArray &data)
{
    // The stream reader has no entity resolver set, so it never fetches a DTD or an external
    // entity; internal entities are expanded within its expansion limit, and a document that
    // goes beyond it ends like any other malformed one.
    QXmlStreamReader reader;
    reader.setNamespaceProcessing(false);
    XmlInput::ReadablePart input(data);
    (void)input.feedNext(reader);
    Delegate delegate;
    while (true) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            delegate.startElement(reader.qualifiedName(), reader.attributes());
            break;
        case QXmlStreamReader::EndElement:
            delegate.endElement(reader.qualifiedName());
            break;
        case QXmlStreamReader::Characters:
            // Text in CDATA sections is not part of a locator's attributes.
            if (!reader.isCDATA())
                delegate.characters(reader.text());
            break;
        case QXmlStreamReader::Invalid:
            // The end of a piece is no error while more of the document follows.
            if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && input.feedNext(reader))
                break;
            return delegate.locators();
        case QXmlStreamReader::EndDocument:
            return delegate.locators();
        default:
            break;
        }
    }
}

} // namespace AvidLocatorXMLReader
