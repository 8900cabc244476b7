#pragma once

#include <QString>

#include <exception>

/// Why a file cannot be probed. The probe throws it; the model shows message().
class MediaError : public std::exception
{
public:
    enum class Kind {
        /// The file holds no video track (a cover picture does not count).
        noVideoTrack,
        /// FFmpeg could not open or read the file; the detail is FFmpeg's own description.
        unreadable,
    };

    MediaError(Kind kind, QString fileName, QString detail = {})
        : m_kind(kind), m_fileName(std::move(fileName)), m_detail(std::move(detail)) {}

    /// The file name is the last path component, extension included.
    [[nodiscard]] static MediaError noVideoTrack(const QString &fileName)
    {
        return MediaError(Kind::noVideoTrack, fileName);
    }
    [[nodiscard]] static MediaError unreadable(const QString &fileName, const QString &detail)
    {
        return MediaError(Kind::unreadable, fileName, detail);
    }

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const QString &fileName() const { return m_fileName; }
    [[nodiscard]] const QString &detail() const { return m_detail; }
    /// The user-visible description.
    [[nodiscard]] QString message() const;
    const char *what() const noexcept override;

    bool operator==(const MediaError &) const = default;

private:
    Kind m_kind;
    QString m_fileName;
    QString m_detail;
};
