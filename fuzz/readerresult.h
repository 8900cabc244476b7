#pragma once

#include "review/framerate.h"
#include "review/parseerror.h"
#include "review/reviewcomment.h"

#include <QSet>

#include <cstddef>
#include <cstdlib>

// What every reader promises of a result it returns; a broken promise is a crash for the fuzzer.
inline void checkReaderResult(const CommentSource &source)
{
    if (source.comments.isEmpty() || source.totalFrames < 1)
        std::abort();
    QSet<qint64> numbered;
    qint64 previousFrame = 0;
    qint64 previousIndex = -1;
    for (const ReviewComment &comment : source.comments) {
        if (comment.frame < 0 || comment.frame >= source.totalFrames || comment.frame < previousFrame)
            std::abort();
        // Comments on one frame keep their file order.
        if (comment.frame == previousFrame && comment.index <= previousIndex && previousIndex >= 0)
            std::abort();
        // Indexes are record places: unique, never negative, with gaps where records were skipped.
        if (comment.index < 0 || numbered.contains(comment.index))
            std::abort();
        numbered.insert(comment.index);
        previousFrame = comment.frame;
        previousIndex = comment.index;
    }
}

/// Runs one reading: a result must keep the promises, a ParseError is a refusal, and any other
/// exception escapes to the fuzzer as a crash.
template <typename Read>
void readAndCheck(Read read)
{
    try {
        checkReaderResult(read());
    } catch (const ParseError &) {
    }
}

/// The input's size picks the rate, so every standard rate is met without spending input bytes.
inline const FrameRate &rateForSize(std::size_t size)
{
    return FrameRate::all()[static_cast<qsizetype>(size % 8)];
}
