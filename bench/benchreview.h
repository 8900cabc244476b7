#pragma once

#include "review/framerate.h"
#include "review/mediareference.h"
#include "review/reviewcomment.h"
#include "review/vellumardocument.h"

#include <benchmark/benchmark.h>

// The comment counts every size benchmark runs at, so that growth from one to the next shows.
inline void reviewSizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
}

/// A long review at 29.97 fps: `count` commented frames twelve frames apart, every tenth
/// holding a reply too, texts long enough to be shortened, a few characters that need escaping,
/// some on two lines and some with a marker name.
inline CommentSource longReview(qint64 count)
{
    CommentSource source;
    source.name = QStringLiteral("Feature & Trailer.csv");
    source.frameRate = FrameRate(Rational(30000, 1001), QStringLiteral("29.97"));
    source.totalFrames = count * 12;
    source.comments.reserve(count + count / 10 + 1);
    for (qint64 i = 0; i < count; ++i) {
        ReviewComment comment;
        comment.index = source.comments.size();
        comment.frame = i * 12;
        comment.commenter = QStringLiteral("Reviewer %1").arg(i % 7);
        comment.text = QStringLiteral("Note %1: lift the shadows <a touch> & keep the skin tones warm\nsee ref").arg(i);
        comment.completed = i % 3 == 0;
        comment.hasAnnotation = i % 5 == 0;
        if (i % 5 == 0)
            comment.setMarkerName(QStringLiteral("Grade %1").arg(i));
        source.comments.append(comment);
        if (i % 10 == 0) {
            comment.index = source.comments.size();
            comment.isReply = true;
            comment.text = QStringLiteral("Agreed — done");
            comment.setMarkerName(std::nullopt);
            source.comments.append(comment);
        }
    }
    return source;
}

/// The video of a long review of `count` comments, for the writers that name their media.
inline MediaReference featureTrailer(qint64 count)
{
    MediaReference media;
    media.url = QUrl::fromLocalFile(QStringLiteral("/media/Feature/Feature Trailer.mov"));
    media.name = QStringLiteral("Feature Trailer");
    media.frameRate = FrameRate(Rational(30000, 1001), QStringLiteral("29.97"));
    media.totalFrames = count * 12;
    media.hasAudio = true;
    return media;
}

/// A document of the review's name, rate and length, without comments.
inline VellumarDocument documentOf(const CommentSource &review)
{
    VellumarDocument document;
    document.name = review.name;
    document.frameRateNumerator = review.frameRate.framesPerSecond().numerator();
    document.frameRateDenominator = review.frameRate.framesPerSecond().denominator();
    document.frameRateLabel = review.frameRate.label();
    document.totalFrames = review.totalFrames;
    return document;
}

/// Counters that show the size and the cost of one comment of the run.
inline void reportPerComment(benchmark::State &state, qsizetype outputSize)
{
    state.counters["size"] = static_cast<double>(outputSize);
    state.counters["us/comment"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
