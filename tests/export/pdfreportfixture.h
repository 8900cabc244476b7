#pragma once

#include "review/reviewcomment.h"

#include <QString>
#include <QStringList>

// Comments shared by the report's layout and document tests.

inline ReviewComment comment(qint64 frame, qint64 index, const QString &text, const QString &commenter = {})
{
    ReviewComment c;
    c.frame = frame;
    c.index = index;
    c.text = text;
    c.commenter = commenter;
    return c;
}

/// Forty two-sentence paragraphs: more than a page of text in any column.
inline QString longText()
{
    QStringList paragraphs;
    for (int i = 0; i < 40; ++i)
        paragraphs.append(u"Paragraph %1 asks for a slower cut, a warmer grade and a cleaner sound mix."_qs.arg(i));
    return paragraphs.join(u'\n');
}
