#pragma once

#include "review/reviewcomment.h"

#include <QList>

#include <algorithm>

namespace PDFReportBuilder {

/// Comments by frame, then by index: the order of the report and of the web review page.
[[nodiscard]] inline QList<ReviewComment> sortComments(QList<ReviewComment> comments)
{
    std::stable_sort(comments.begin(), comments.end(), [](const ReviewComment &a, const ReviewComment &b) {
        return a.frame != b.frame ? a.frame < b.frame : a.index < b.index;
    });
    return comments;
}

} // namespace PDFReportBuilder
