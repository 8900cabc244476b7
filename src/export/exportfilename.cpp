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
