#include "review/avidlocatorreader.h"

#include "review/commentparser.h"
#include "review/hugepages.h"
#include "review/readertext.h"
#include "review/textrules.h"
#include "review/xmlinput.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <array>

namespace {

constexpr QStringView avClass = u"AvClass";
constexpr QStringView avProp = u"AvProp";
constexpr QStringView nameProperty = u"OMFI:ATTB:Name";
constexpr QStringView stringProperty = u"OMFI:ATTB:StringAttribute";
constexpr QStringView intProperty = u"OMFI:ATTB:IntAttribute";

// The comment of one locator, text and XML alike: an empty comment takes the marker name as its
// text, and a locator without a user is "Unknown".
ReaderText::TimelineRecord locatorRecord(ReaderText::SharedMarkerNames &names, QStringView timecode, const QString &text,
                                         const QString &markerName, const QString &user)
{
    ReaderText::TimelineRecord record;
    record.timecode = StoredTimecode::read(timecode);
    if (text.isEmpty()) {
        record.text = markerName;
    } else {
        record.text = text;
        if (!markerName.isEmpty())
            record.extras = names.of(markerName);
    }
    record.commenter = user.isEmpty() ? CommentParser::unknownCommenter() : user;
    return record;
}

} // namespace

namespace CommentParser {

bool looksLikeAvidLocatorText(QStringView text)
{
    // Only the first line counts: no list of the file's lines for it.
    qsizetype begin = 0;
    while (begin < text.size() && TextRules::isLineBreak(text[begin]))
        ++begin;
    qsizetype end = begin;
    while (end < text.size() && !TextRules::isLineBreak(text[end]))
        ++end;
    if (end == begin)
        return false;
    const QList<QStringView> fields = text.sliced(begin, end - begin).split(u'\t');
    return fields.size() >= 5 && ReaderText::looksLikeTimecode(fields[1].trimmed());
}

ReaderText::TimelineRecords avidLocatorTextRecords(QStringView text)
{
    ReaderText::TimelineRecords read;
    QList<ReaderText::TimelineRecord> &records = read.records;
    // A locator takes a line; where line feeds end them, that is room for all.
    HugePages::reserve(records, std::count(text.cbegin(), text.cend(), u'\n') + 1);
    // A handful of users and marker names recur on every line: the comments share their strings.
    ReaderText::SharedNames users;
    ReaderText::SharedNames markerNames;
    ReaderText::SharedMarkerNames markerExtras;
    ReaderText::TextStore texts;
    ReaderText::forEachNonEmptyLine(text, [&](QStringView line) {
        // The first seven fields are all that is read; the rest only count.
        std::array<QStringView, 7> fields;
        qsizetype count = 0;
        for (qsizetype begin = 0;; ++count) {
            const qsizetype tab = line.indexOf(u'\t', begin);
            const qsizetype end = tab < 0 ? line.size() : tab;
            if (count < qsizetype(fields.size()))
                fields[std::size_t(count)] = line.sliced(begin, end - begin);
            if (tab < 0)
                break;
            begin = tab + 1;
        }
        ++count;
        if (count < 5)
            return;
        const QString markerName = count >= 7 ? markerNames.of(fields[6].trimmed()) : QString();
        records.append(locatorRecord(markerExtras, fields[1].trimmed(), texts.add(fields[4].trimmed()), markerName,
                                     users.of(fields[0].trimmed())));
    });
    return read;
}

CommentSource parseAvidLocatorText(QStringView text, const QString &fallbackName, const FrameRate &rate,
                                   std::optional<qint64> knownTotal, QStringView startTimecode)
{
    return ReaderText::timelineSource(avidLocatorTextRecords(text), fallbackName, rate, knownTotal, startTimecode);
}

ReaderText::TimelineRecords avidLocatorXMLRecords(const QByteArray &data)
{
    const QList<AvidLocatorXMLReader::Record> locators = AvidLocatorXMLReader::collect(data);
    ReaderText::TimelineRecords read;
    read.records.reserve(locators.size());
    // As in the text form: the records share their users' and marker names' strings and keep
    // their texts in shared blocks, which also makes copying them for a re-read a step per run.
    ReaderText::SharedNames users;
    ReaderText::SharedNames markerNames;
    ReaderText::SharedMarkerNames markerExtras;
    ReaderText::TextStore texts;
    for (const AvidLocatorXMLReader::Record &locator : locators) {
        // The collector has trimmed every value already; a locator without a timecode has no frame.
        read.records.append(locatorRecord(markerExtras, locator.timecode.value_or(QString()),
                                          texts.add(locator.comment), markerNames.of(locator.markerName),
                                          users.of(locator.user)));
    }
    return read;
}

CommentSource parseAvidLocatorXML(const QByteArray &data, const QString &fallbackName, const FrameRate &rate,
                                  std::optional<qint64> knownTotal, QStringView startTimecode)
{
    return ReaderText::timelineSource(avidLocatorXMLRecords(data), fallbackName, rate, knownTotal, startTimecode);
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
