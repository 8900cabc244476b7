#pragma once

// A review brought into the model the way an import does it: the real CSV reader on a small
// export, its result as the base set, the authoring state, exclusions and search cleared.

#include "model/commentediting.h"
#include "model/convertermodel.h"
#include "modeltesting.h"
#include "review/csvreader.h"
#include "review/timecode.h"

#include <QFile>
#include <QTest>

#include <algorithm>

namespace LayerTesting {

/// Ten comments at 24 fps (indexes 0…9; 0 and 1 on frame 10; 2 and 8 done; Ben Okafor wrote
/// 1, 2 and 5); an eleventh row reads only at 25 fps and becomes index 10 there.
inline QString reviewPath()
{
    return QStringLiteral(VELLUMAR_TEST_DATA "/layered_review.csv");
}

inline FrameRate rate(int framesPerSecond)
{
    return FrameRate(Rational(framesPerSecond, 1), QString::number(framesPerSecond));
}

inline CommentSource readReview(const FrameRate &frameRate)
{
    QFile file(reviewPath());
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the test review");
    return CommentParser::parseCSV(file.readAll(), u',', QStringLiteral("layered_review.csv"), frameRate,
                                   std::nullopt, std::nullopt);
}

/// What an import does to the comment state.
inline void importReview(ConverterModel &model, const FrameRate &frameRate = rate(24))
{
    model.editing().setSearch({});
    model.editing().setExcluded({});
    model.editing().resetAuthoring();
    ModelTesting::setBaseSource(model, readReview(frameRate));
    model.rebuildSource();
}

/// What a re-read at another rate does: only the base set is replaced.
inline void rereadReview(ConverterModel &model, const FrameRate &frameRate)
{
    ModelTesting::setBaseSource(model, readReview(frameRate));
    model.rebuildSource();
}

inline QList<qint64> indexes(const QList<ReviewComment> &comments)
{
    QList<qint64> out;
    for (const ReviewComment &comment : comments)
        out.append(comment.index);
    return out;
}

inline QList<qint64> sourceIndexes(const ConverterModel &model)
{
    return model.source() ? indexes(model.source()->comments) : QList<qint64>();
}

/// The comment of the open set with this index; fails the test when there is none.
inline ReviewComment commentAt(const ConverterModel &model, qint64 index)
{
    const QList<ReviewComment> &comments = model.source()->comments;
    const auto it = std::find_if(comments.cbegin(), comments.cend(),
                                 [index](const ReviewComment &c) { return c.index == index; });
    if (it == comments.cend())
        qFatal("no comment with index %lld", static_cast<long long>(index));
    return *it;
}

/// Writes and saves a new comment through the editor.
inline void addComment(ConverterModel &model, qint64 frame, const QString &text)
{
    model.editing().beginNewComment();
    model.editing().setDraftTimecode(timecodeString(frame, model.source()->frameRate));
    model.editing().setDraftText(text);
    model.editing().commitCommentDraft();
}

} // namespace LayerTesting
