#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <initializer_list>

// The XML writers build their text line by line with fixed indentation in spaces. Values are
// written as given: the caller escapes what comes from outside. Only a tab in an attribute value
// is written as a character reference here, since a parser turns a literal one into a space.
struct XmlAttribute {
    QStringView name;
    QString value;
};

class XmlLines
{
public:
    void line(int indent, QStringView text)
    {
        appendIndent(indent);
        m_text += text;
        m_text += u'\n';
    }

    void start(int indent, QStringView name, const QList<XmlAttribute> &attributes = {})
    {
        openTag(indent, name, attributes);
        m_text += u">\n";
    }

    // Attributes written in place build no list: writers call these once per marker.
    void start(int indent, QStringView name, std::initializer_list<XmlAttribute> attributes)
    {
        openTag(indent, name, attributes);
        m_text += u">\n";
    }

    void empty(int indent, QStringView name, const QList<XmlAttribute> &attributes)
    {
        openTag(indent, name, attributes);
        m_text += u"/>\n";
    }

    void empty(int indent, QStringView name, std::initializer_list<XmlAttribute> attributes)
    {
        openTag(indent, name, attributes);
        m_text += u"/>\n";
    }

    void end(int indent, QStringView name)
    {
        appendIndent(indent);
        closeTag(name);
    }

    /// Start tag, text and end tag on one line.
    void leaf(int indent, QStringView name, QStringView text, std::initializer_list<XmlAttribute> attributes = {})
    {
        openTag(indent, name, attributes);
        m_text += u'>';
        m_text += text;
        closeTag(name);
    }

    /// Lines written elsewhere, taken as they are.
    void append(const QString &lines) { m_text += lines; }

    /// Room for the whole text at once, so that a long document is not moved while it grows.
    void reserve(qsizetype size) { m_text.reserve(size); }

    [[nodiscard]] QString text() && { return std::move(m_text); }

private:
    void appendIndent(int indent)
    {
        static constexpr QStringView spaces = u"                                ";
        for (; indent > spaces.size(); indent -= static_cast<int>(spaces.size()))
            m_text += spaces;
        m_text += spaces.first(indent);
    }

    template <typename Attributes>
    void openTag(int indent, QStringView name, const Attributes &attributes)
    {
        appendIndent(indent);
        m_text += u'<';
        m_text += name;
        for (const XmlAttribute &attribute : attributes) {
            m_text += u' ';
            m_text += attribute.name;
            m_text += u"=\"";
            appendAttributeValue(attribute.value);
            m_text += u'"';
        }
    }

    void appendAttributeValue(QStringView value)
    {
        qsizetype start = 0;
        for (qsizetype tab = value.indexOf(u'\t'); tab >= 0; tab = value.indexOf(u'\t', start)) {
            m_text += value.sliced(start, tab - start);
            m_text += u"&#9;";
            start = tab + 1;
        }
        m_text += value.sliced(start);
    }

    void closeTag(QStringView name)
    {
        m_text += u"</";
        m_text += name;
        m_text += u">\n";
    }

    QString m_text;
};
