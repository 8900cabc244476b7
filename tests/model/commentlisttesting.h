#pragma once

// Twelve comments at 24 fps for the comment list: 0 and 1 share frame 10, the rest have a frame
// each; 10 and 11 are left out of the exports, so 10 included comments make 9 markers. Four
// texts name "colour"; every text names "shot". With rounds, comments 2 and 3 came back in
// round 2 and comment 2 is done and drawn on.

#include "model/commentediting.h"
#include "model/convertermodel.h"
#include "modeltesting.h"

namespace CommentListTesting {

enum class Rounds { none, some };

inline CommentSource twelveComments(Rounds rounds = Rounds::none)
{
    CommentSource source;
    source.name = QStringLiteral("twelve.csv");
    source.frameRate = FrameRate(Rational(24, 1), QStringLiteral("24"));
    source.totalFrames = 2400;
    const QList<qint64> frames{10, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110};
    for (qsizetype i = 0; i < frames.size(); ++i) {
        ReviewComment comment;
        comment.index = i;
        comment.frame = frames[i];
        comment.commenter = QStringLiteral("Ana");
        comment.text = (i % 3 == 0 ? QStringLiteral("Warm the colour of shot %1") : QStringLiteral("Trim shot %1"))
                           .arg(i);
        source.comments.append(comment);
    }
    if (rounds == Rounds::some) {
        source.comments[2].setReviewRound(2);
        source.comments[2].completed = true;
        source.comments[2].hasAnnotation = true;
        source.comments[3].setReviewRound(2);
    }
    return source;
}

/// What an import does to the comment state, then 10 and 11 left out.
inline void open(ConverterModel &model, const CommentSource &source)
{
    model.editing().setSearch({});
    model.editing().setSelectedReviewRound(std::nullopt);
    model.editing().setExcluded({});
    model.editing().resetAuthoring();
    ModelTesting::setBaseSource(model, source);
    model.rebuildSource();
    if (source.comments.size() == 12)
        model.editing().setExcluded({10, 11});
}

} // namespace CommentListTesting
