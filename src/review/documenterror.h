#pragma once

#include <QString>
#include <QtGlobal>

#include <exception>

/// Why a saved document or a web review reply cannot be opened. The decoder throws it; the
/// model shows message().
class DocumentError : public std::exception
{
public:
    enum class Kind { tooNew, unreadable };

    /// A file written by a later format version; `version` is the one the file names.
    [[nodiscard]] static DocumentError tooNew(qint64 version) { return DocumentError(Kind::tooNew, version); }
    /// Not JSON, not this schema, or damaged.
    [[nodiscard]] static DocumentError unreadable() { return DocumentError(Kind::unreadable, 0); }

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// The file's version for tooNew, 0 for unreadable.
    [[nodiscard]] qint64 version() const { return m_version; }
    /// The user-visible description.
    [[nodiscard]] QString message() const;
    const char *what() const noexcept override;

    bool operator==(const DocumentError &other) const
    {
        return m_kind == other.m_kind && m_version == other.m_version;
    }

private:
    DocumentError(Kind kind, qint64 version) : m_kind(kind), m_version(version) {}

    Kind m_kind;
    qint64 m_version;
};
