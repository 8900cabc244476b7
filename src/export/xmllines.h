#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The XML writers build their text line by line with fixed indentation in spaces. Values are
// written as given: the caller escapes what comes from outside.
struct XmlAttribute {
    QStringView name;
    QString value;
};

class XmlLines
{
public:
    void line(int indent, QStringView text)
    {
        m_text.append(QString(indent, u' '));
        m_text.append(text);
        m_text.append(u'\n');
    }

    void start(int indent, QStringView name, const QList<XmlAttribute> &attributes = {})
    {
        line(indent, tag(name, attributes, u">"));
    }

    void empty(int indent, QStringView name, const QList<XmlAttribute> &attributes)
    {
        line(indent, tag(name, attributes, u"/>"));
    }

    void end(int indent, QStringView name) { line(indent, QString(u"</" % name % u'>')); }

    /// Start tag, text and end tag on one line.
    void leaf(int indent, QStringView name, QStringView text, const QList<XmlAttribute> &attributes = {})
    {
        line(indent, QString(tag(name, attributes, u">") % text % u"</" % name % u'>'));
    }

    /// Lines written elsewhere, taken as they are.
    void append(const QString &lines) { m_text.append(lines); }

    [[nodiscard]] QString text() && { return std::move(m_text); }

private:
    static QString tag(QStringView name, const QList<XmlAttribute> &attributes, QStringView close)
    {
        QString out = u'<' + name.toString();
        for (const XmlAttribute &attribute : attributes)
            out += u' ' % attribute.name % u"=\"" % attribute.value % u'"';
        out += close;
        return out;
    }

    QString m_text;
};
