#pragma once

#include <QByteArrayView>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>

#include <functional>
#include <optional>

namespace JSONTokenizer {

/// Thrown for bytes that QJsonDocument::fromJson would refuse.
struct Malformed {};

enum class Kind { object, array, string, number, boolean, null };

// Walks a JSON document value by value over its UTF-8 bytes, so that a large export is read
// without a tree of it and can stop between values. It accepts exactly what
// QJsonDocument::fromJson accepts (the reader gave those results before and still must): 1024
// levels of nesting, any byte escaped by a backslash standing for itself, a number read by
// QByteArray::toDouble, strict UTF-8, a byte-order mark first, and text as Qt gives it (a string
// without escapes loses a leading byte-order mark). Qt takes only an object or an array at the
// root: the caller checks the root's kind. Every value read or skipped is checked; a document is
// good only once end() returned.
class Reader
{
public:
    explicit Reader(QByteArrayView json);

    /// The kind of the value that starts here. Throws Malformed at the end of the bytes.
    [[nodiscard]] Kind peek();

    /// Enters the object that starts here; nextMember() then walks its members.
    void beginObject();
    /// Reads the next member's name and colon; false (and out of the object) at its end.
    bool nextMember();
    /// Whether the name of the member read last is this one.
    [[nodiscard]] bool nameIs(QLatin1StringView name) const
    {
        return m_nameEscaped ? QStringView(m_name) == name : m_rawName == QByteArrayView(name.data(), name.size());
    }
    [[nodiscard]] QString name() const;

    /// Enters the array that starts here; nextElement() then walks its elements.
    void beginArray();
    /// True when another element starts here; false (and out of the array) at its end.
    bool nextElement();

    // The value that starts here, of that kind; a value of another kind throws Malformed.
    [[nodiscard]] QString string();
    /// As QJsonValue::toDouble gives it.
    [[nodiscard]] double number();
    [[nodiscard]] bool boolean();
    void null();
    /// Passes over the value that starts here, checking it.
    void skip();
    /// The value that starts here as Qt's tree; for the small parts of a document.
    [[nodiscard]] QJsonValue value();

    /// Only white space may follow the root value.
    void end();

    /// Bytes not read yet.
    [[nodiscard]] qsizetype remaining() const { return m_end - m_at; }
    /// Bytes read so far.
    [[nodiscard]] qsizetype position() const { return m_at - m_begin; }
    /// Called every few thousand values that skip() or value() pass, so that a caller can stop
    /// a read inside a large part it does not look at (by throwing).
    void setPulse(std::function<void()> pulse) { m_pulse = std::move(pulse); }

private:
    bool skipSpace();
    char token();
    void open();
    void close() { --m_depth; }
    // A string's body and closing quote, m_at just past the opening one. Without an escape the
    // bytes are returned as they stand (*ascii tells whether all are ASCII); with one they are
    // decoded into *decoded, when given, and none is returned.
    std::optional<QByteArrayView> body(QString *decoded, bool *ascii);
    void escapedBody(const char *start, QString *decoded);
    void literal(const char *word, qsizetype length);
    void pulse();

    const char *m_begin;
    const char *m_at;
    const char *m_end;
    int m_depth = 0;
    // Set when a container was just entered: its first element needs no separator.
    bool m_opened = false;
    QByteArrayView m_rawName;
    bool m_nameEscaped = false;
    QString m_name;
    int m_untilPulse = 4096;
    std::function<void()> m_pulse;
};

} // namespace JSONTokenizer
