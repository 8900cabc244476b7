#pragma once

// What the media tests share: waiting for a load to end, and comment exports written at test
// time whose comments sit on chosen frames of a video.

#include "model/convertermodel.h"
#include "review/timecode.h"

#include <QFile>
#include <QTest>

namespace MediaTesting {

/// Probes, players and still renders on a loaded machine can take a while.
constexpr int waitMs = 20000;

/// Waits until no load runs; false when one is still running at the timeout.
[[nodiscard]] inline bool waitForLoad(const ConverterModel &model)
{
    return QTest::qWaitFor([&] { return !model.isLoadingMedia(); }, waitMs);
}

/// Loads the file as the user does and waits for the load to end.
[[nodiscard]] inline bool load(ConverterModel &model, const QString &path,
                               Model::ReplaceQuestion question = Model::ReplaceQuestion::skip)
{
    model.loadMedia(path, std::nullopt, question, Model::MediaRequester::user);
    return waitForLoad(model);
}

/// Writes a CSV export with one comment per frame, timed at the rate and named "frame N".
[[nodiscard]] inline bool writeExport(const QString &path, const QList<qint64> &frames, const FrameRate &rate)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = "Timecode,Comment\n";
    for (const qint64 frame : frames)
        text += (timecodeString(frame, rate) + u",frame "_qs + QString::number(frame) + u'\n').toUtf8();
    return file.write(text) == text.size();
}

/// The first comment of the open set on the frame; fails the test when there is none.
[[nodiscard]] inline ReviewComment commentOn(const ConverterModel &model, qint64 frame, qsizetype skip = 0)
{
    for (const ReviewComment &comment : model.source()->comments) {
        if (comment.frame == frame && skip-- == 0)
            return comment;
    }
    qFatal("no comment on frame %lld", static_cast<long long>(frame));
}

} // namespace MediaTesting
