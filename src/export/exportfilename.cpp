#include "export/exportfilename.h"

#include <QChar>
#include <QList>
#include <QStringView>

QString nameWithoutExtension(const QString &name)
{
    const qsizetype componentStart = name.lastIndexOf(u'/') + 1;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= componentStart)
        return name;
    return name.left(dot);
}

namespace {

bool isUnsafeInFileName(char32_t c)
{
    switch (c) {
    case U'\\': case U'/': case U':': case U'*': case U'?': case U'"': case U'<': case U'>': case U'|':
        return true;
    default:
        break;
    }
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

} // namespace

QString sanitizedFileName(const QString &name)
{
    const QString trimmed = nameWithoutExtension(name).trimmed();
    QString cleaned;
    cleaned.reserve(trimmed.size());
    // Walk code points, not UTF-16 units, so format characters outside the basic plane
    // (tag characters, musical formatting marks) are caught too.
    for (const char32_t c : trimmed.toUcs4()) {
        if (isUnsafeInFileName(c))
            cleaned += u'-';
        else
            cleaned += QStringView(QChar::fromUcs4(c));
    }
    // A name starting with a dot would be a hidden file the user cannot find.
    qsizetype dots = 0;
    while (dots < cleaned.size() && cleaned[dots] == u'.')
        ++dots;
    cleaned.remove(0, dots);
    return cleaned.isEmpty() ? QStringLiteral("Comments") : cleaned;
}

QString sharedFileName(const QString &name)
{
    // A mail client may get the file's path re-split at quotes, commas and equal signs: only
    // signs no such splitting reads are kept. Marks stay with the letters they belong to.
    const auto kept = [](char32_t c) {
        return QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == U' ' || c == U'-' || c == U'_' || c == U'.'
            || c == U'(' || c == U')';
    };
    QString shared;
    shared.reserve(name.size());
    for (const char32_t c : QStringView(name).toUcs4()) {
        if (kept(c))
            shared.append(QString::fromUcs4(&c, 1));
        else
            shared.append(u'_');
    }
    return shared;
}
