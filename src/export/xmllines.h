#pragma once

#include "export/textout.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <initializer_list>

// The XML writers build their text line by line with fixed indentation in spaces, as the UTF-8
// the file holds. Values are written as given unless a function says it escapes: the caller
// escapes what comes from outside. Only a tab in an attribute value is written as a character
// reference here, since a parser turns a literal one into a space.
struct XmlAttribute {
    QStringView name;
    QString value;
};

class XmlLines : public Utf8Out
{
public:
    void line(int indent, QStringView text)
    {
        appendIndent(indent);
        append(text);
        append(u'\n');
    }

    void start(int indent, QStringView name, const QList<XmlAttribute> &attributes = {})
    {
        openTag(indent, name, attributes);
        endStartTag();
    }

    // Attributes written in place build no list.
    void start(int indent, QStringView name, std::initializer_list<XmlAttribute> attributes)
    {
        openTag(indent, name, attributes);
        endStartTag();
    }

    void empty(int indent, QStringView name, const QList<XmlAttribute> &attributes)
    {
        openTag(indent, name, attributes);
        endEmptyTag();
    }

    void empty(int indent, QStringView name, std::initializer_list<XmlAttribute> attributes)
    {
        openTag(indent, name, attributes);
        endEmptyTag();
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
        append(u'>');
        append(text);
        closeTag(name);
    }

    // The pieces of one tag, for the lines written once per marker: no value is built as a
    // string of its own. A tag is `openTag`, its attributes, then `endStartTag` or `endEmptyTag`.

    /// The indentation, "<" and the name.
    void openTag(int indent, QStringView name)
    {
        appendIndent(indent);
        append(u'<');
        append(name);
    }

    void attribute(QStringView name, QStringView value)
    {
        beginAttribute(name);
        appendAttributeValue(value);
        endAttribute();
    }

    /// ` name="`: the value follows through the append and escape functions, then `endAttribute`.
    void beginAttribute(QStringView name)
    {
        append(u' ');
        append(name);
        append(u"=\"");
    }

    void endAttribute() { append(u'"'); }
    void endStartTag() { append(u">\n"); }
    void endEmptyTag() { append(u"/>\n"); }

    /// "</name>" and the line break.
    void closeTag(QStringView name)
    {
        append(u"</");
        append(name);
        append(u">\n");
    }

    /// Outside text as element content: escaped as `FCPXMLBuilder::xmlEscape` does.
    void escapedText(QStringView text) { appendEscaped(text, false); }

    /// Outside text as an attribute value: escaped, and tabs as character references.
    void escapedAttributeValue(QStringView text) { appendEscaped(text, true); }

private:
    void appendEscaped(QStringView text, bool tabAsReference);

    void appendIndent(int indent)
    {
        const auto count = static_cast<qsizetype>(std::max(indent, 0));
        ensure(count);
        m_cursor = std::fill_n(m_cursor, count, ' ');
    }

    template <typename Attributes>
    void openTag(int indent, QStringView name, const Attributes &attributes)
    {
        openTag(indent, name);
        for (const XmlAttribute &attribute : attributes)
            this->attribute(attribute.name, attribute.value);
    }

    /// The value as given, tabs as character references.
    void appendAttributeValue(QStringView value);
};
