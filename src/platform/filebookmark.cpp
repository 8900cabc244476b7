/*
 * Turns an absolute path into a small versioned JSON record and back. Creating a bookmark demands
 * that its target exists; reading one back does not, so a missing target shows only in resolve,
 * which checks the disk anew on each call.
 */
#include "platform/filebookmark.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace Platform {

namespace {
constexpr int bookmarkVersion = 1;
const QString versionKey = QStringLiteral("version");
const QString pathKey = QStringLiteral("path");

bool itemExists(const QString &path)
{
    // A dangling link is no item.
    return QFileInfo::exists(path);
}
} // namespace

std::optional<FileBookmark> FileBookmark::create(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || !itemExists(path))
        return std::nullopt;
    // Stored in cleaned form: /a/./b/../c becomes /a/c.
    return FileBookmark(QDir::cleanPath(path));
}

std::optional<FileBookmark> FileBookmark::fromData(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // A missing or non-numeric version reads as 0, which differs from 1, so such a record is
    // refused.
    if (object.value(versionKey).toInt() != bookmarkVersion)
        return std::nullopt;
    const QString path = object.value(pathKey).toString();
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return std::nullopt;
    return FileBookmark(QDir::cleanPath(path));
}

QByteArray FileBookmark::data() const
{
    return QJsonDocument(QJsonObject{{versionKey, bookmarkVersion}, {pathKey, m_path}})
        .toJson(QJsonDocument::Compact);
}

FileBookmark::Resolved FileBookmark::resolve() const
{
    return {m_path, itemExists(m_path)};
}

} // namespace Platform
