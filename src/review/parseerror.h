#pragma once

#include <QString>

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
    [[nodiscard]] static ParseError noComments() { return ParseError(Kind::noComments); }
    [[nodiscard]] static ParseError unrecognizedCSV() { return ParseError(Kind::unrecognizedCSV); }

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const QString &extension() const { return m_extension; }
    /// The user-visible description.
    [[nodiscard]] QString message() const;
    const char *what() const noexcept override;

    bool operator==(const ParseError &other) const
    {
        return m_kind == other.m_kind && m_extension == other.m_extension;
    }

private:
    Kind m_kind;
    QString m_extension;
};
