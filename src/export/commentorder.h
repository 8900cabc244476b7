#pragma once

#include "review/reviewcomment.h"

#include <QList>

#include <algorithm>
#include <numeric>
#include <vector>

/// The comments in the order `before` gives, equal ones kept in their order. A list already in
/// order (the usual case) comes back as it is; otherwise the order is found on positions, so no
/// comment is moved more than once.
template<typename Before>
[[nodiscard]] QList<ReviewComment> stablySorted(const QList<ReviewComment> &comments, Before before)
{
    if (std::is_sorted(comments.cbegin(), comments.cend(), before))
        return comments;
    std::vector<qsizetype> order(static_cast<std::size_t>(comments.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return before(comments[a], comments[b]); });
    QList<ReviewComment> sorted;
    sorted.reserve(comments.size());
    for (const qsizetype at : order)
        sorted.append(comments[at]);
    return sorted;
}

namespace PDFReportBuilder {

/// Comments by frame, then by index: the order of the report and of the web review page.
[[nodiscard]] inline QList<ReviewComment> sortComments(const QList<ReviewComment> &comments)
{
    return stablySorted(comments, [](const ReviewComment &a, const ReviewComment &b) {
        return a.frame != b.frame ? a.frame < b.frame : a.index < b.index;
    });
}

} // namespace PDFReportBuilder
