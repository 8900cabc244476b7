#pragma once

#include "review/parseerror.h"
#include "review/reviewcomment.h"

#include <QList>
#include <QStringList>
#include <QTest>

#include <cstring>
#include <optional>

// What the reader tests share: the frames and texts of a result, and the error a reading refused
// with.
namespace ReaderTesting {

inline QList<qint64> framesOf(const CommentSource &source)
{
    QList<qint64> frames;
    for (const ReviewComment &comment : source.comments)
        frames.append(comment.frame);
    return frames;
}

inline QStringList textsOf(const CommentSource &source)
{
    QStringList texts;
    for (const ReviewComment &comment : source.comments)
        texts.append(comment.text);
    return texts;
}

/// The ParseError the reading threw, or none when it returned a result.
template <typename Read>
std::optional<ParseError> thrownBy(Read read)
{
    try {
        (void)read();
    } catch (const ParseError &error) {
        return error;
    }
    return std::nullopt;
}

} // namespace ReaderTesting

namespace QTest {
template <>
inline char *toString(const ParseError &error)
{
    return qstrdup(qPrintable(error.message()));
}

template <>
inline char *toString(const std::optional<ParseError> &error)
{
    return error ? toString(*error) : qstrdup("no error, the file was read");
}
} // namespace QTest
