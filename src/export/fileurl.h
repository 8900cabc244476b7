#pragma once

#include <QString>
#include <QUrl>

/// A file URL as the editing applications read it: fully percent-encoded, square brackets too
/// (Qt leaves them bare, and a strict URL parser refuses them outside a host).
[[nodiscard]] inline QString encodedFileURL(const QUrl &url)
{
    QString text = url.toString(QUrl::FullyEncoded);
    text.replace(u'[', u"%5B"_qs).replace(u']', u"%5D"_qs);
    return text;
}
