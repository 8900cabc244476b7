#pragma once

#include <QString>
#include <QStringList>

#include <exception>

/// Why a comment export cannot be read at all. Readers throw it; the model shows message().
class ParseError : public std::exception
{
public:
    enum class Kind { unsupportedFormat, notReadable, malformedJSON, noComments, unrecognizedCSV };

    explicit ParseError(Kind kind, QString extension = {})
        : m_kind(kind), m_extension(std::move(extension)) {}

    /// The extension is the one handed over (the import passes it lower-cased), without a dot.
    [[nodiscard]] static ParseError unsupportedFormat(const QString &extension)
    {
        return ParseError(Kind::unsupportedFormat, extension);
    }
    [[nodiscard]] static ParseError notReadable() { return ParseError(Kind::notReadable); }
    [[nodiscard]] static ParseError malformedJSON() { return ParseError(Kind::malformedJSON); }
    /// `skipped` holds the warnings of what the reader skipped, which then is why no comment is
    /// left (every marker drop frame, every row a chapter): the message says them too.
    [[nodiscard]] static ParseError noComments(QStringList skipped = {})
    {
        ParseError error(Kind::noComments);
        error.m_skipped = std::move(skipped);
        return error;
    }
    [[nodiscard]] static ParseError unrecognizedCSV() { return ParseError(Kind::unrecognizedCSV); }

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const QString &extension() const { return m_extension; }
    /// The warnings of the records a reader skipped before it found no comment left.
    [[nodiscard]] const QStringList &skipped() const { return m_skipped; }
    /// The user-visible description.
    [[nodiscard]] QString message() const;
    const char *what() const noexcept override;

    bool operator==(const ParseError &other) const
    {
        return m_kind == other.m_kind && m_extension == other.m_extension && m_skipped == other.m_skipped;
    }

private:
    Kind m_kind;
    QString m_extension;
    QStringList m_skipped;
};
