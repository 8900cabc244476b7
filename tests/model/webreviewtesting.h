#pragma once

// What the web review tests share: a project opened through the real CSV import, reply files
// written as the page writes them, and the open set in short lines.

#include "model/importsettings.h"
#include "modelfixture.h"
#include "review/vellumardocument.h"

#include <QFile>
#include <QStringList>

namespace WebReviewTesting {

/// The name, rate and length every project here is opened with.
inline const QString projectName = QStringLiteral("Spot.csv");
inline constexpr qint64 projectFrames = 100;

/// Opens a 24 fps project of `projectFrames` frames through the real import: Ana's comment on
/// frame 10 and Ben's on frame 40.
inline void openProject(ModelFixture &fixture, ConverterModel &model)
{
    QFile file(fixture.path(projectName));
    if (!file.open(QIODevice::WriteOnly)
        || file.write("Timecode,Comment,Author\n00:00:00:10,Warm the sky,Ana\n00:00:01:16,Trim the head,Ben\n") < 0)
        qFatal("cannot write the project");
    file.close();
    model.imports().setDurationFramesText(QString::number(projectFrames));
    model.open({file.fileName()});
    if (!model.source() || model.source()->comments.size() != 2)
        qFatal("the project did not open");
}

struct ReplyComment {
    qint64 frame;
    QString commenter;
};

/// A reply of the project's name and rate, as the page writes it: frame, text and commenter.
inline VellumarDocument reply(std::optional<qint64> round, const QList<ReplyComment> &comments)
{
    VellumarDocument document;
    document.name = projectName;
    document.totalFrames = projectFrames;
    document.roundNumber = round;
    if (round) {
        document.roundNote = QStringLiteral("  first pass\t");
        document.roundDate = QStringLiteral("2025-01-02T10:00:00Z");
    }
    for (qsizetype i = 0; i < comments.size(); ++i) {
        VellumarDocument::StoredComment comment;
        comment.frame = comments[i].frame;
        comment.text = QStringLiteral("reply %1").arg(i + 1);
        comment.commenter = comments[i].commenter;
        document.comments.append(comment);
    }
    return document;
}

inline QString writeFile(const ModelFixture &fixture, const QString &name, const QByteArray &bytes)
{
    QFile file(fixture.path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
    return file.fileName();
}

inline QString writeReply(const ModelFixture &fixture, const VellumarDocument &document,
                          const QString &name = QStringLiteral("Spot_R01_Zoe.vellumarreview"))
{
    return writeFile(fixture, name, document.encoded());
}

/// The open set as "index frame round commenter" lines, in its order.
inline QStringList shown(const ConverterModel &model)
{
    QStringList lines;
    if (!model.source())
        return lines;
    for (const ReviewComment &c : model.source()->comments) {
        lines.append(QStringLiteral("%1 %2 %3 %4")
                         .arg(c.index)
                         .arg(c.frame)
                         .arg(c.reviewRound() ? QString::number(*c.reviewRound()) : QStringLiteral("-"), c.commenter));
    }
    return lines;
}

} // namespace WebReviewTesting
