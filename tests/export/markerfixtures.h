#pragma once

// Comment sets shared by the marker file writer tests.

#include "review/framerate.h"
#include "review/reviewcomment.h"

#include <QFile>
#include <QString>
#include <QTest>

namespace MarkerFixtures {

inline ReviewComment comment(qint64 frame, const QString &text, const QString &commenter = {})
{
    ReviewComment c;
    c.frame = frame;
    c.text = text;
    c.commenter = commenter;
    return c;
}

inline FrameRate rate(const QString &label)
{
    for (const FrameRate &r : FrameRate::all()) {
        if (r.label() == label)
            return r;
    }
    qFatal("no standard rate labelled %s", qPrintable(label));
}

inline CommentSource sourceWith(QList<ReviewComment> comments, const QString &rateLabel = u"25"_qs,
                                qint64 totalFrames = 1000)
{
    CommentSource source;
    source.name = u"Client review"_qs;
    source.frameRate = rate(rateLabel);
    source.totalFrames = totalFrames;
    for (qsizetype i = 0; i < comments.size(); ++i)
        comments[i].index = i;
    source.comments = std::move(comments);
    return source;
}

/// The set behind the golden files: two comments on one frame, a reply with a drawing on two
/// lines, a commented-on comment without text or commenter, a bar inside a text.
inline CommentSource representative()
{
    QList<ReviewComment> comments{
        comment(50, u"Check the logo"_qs, u"Ann"_qs),
        comment(50, u"Fix colour"_qs, u" Bob "_qs),
        comment(125, u"Agreed,\nwarmer please and keep the grain in the shadows"_qs, u"Ann"_qs),
        comment(400, QString()),
        comment(975, u"Credits | roll faster"_qs, u"Cleo"_qs),
    };
    comments[0].setMarkerName(u"Logo"_qs);
    comments[2].isReply = true;
    comments[2].hasAnnotation = true;
    comments[3].hasReplies = true;
    comments[3].completed = true;
    return sourceWith(comments);
}

inline QByteArray golden(const QString &fileName)
{
    QFile file(QStringLiteral(VELLUMAR_TEST_DATA "/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing golden file %s", qPrintable(fileName));
    return file.readAll();
}

} // namespace MarkerFixtures
