#pragma once

#include "export/pdfreportbuilder.h"
#include "export/pdfreporttext.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The report's layout model: entries made from comments and their pagination into pages of
// fragments. Measures follow pdfreporttext.h.
namespace PDFReportBuilder {

/// Whether the report has a still column; it has one as soon as one still was handed in.
enum class StillColumn : bool { none = false, shown = true };

[[nodiscard]] StillColumn stillColumn(const Options &options);
/// The x of the text column: beside the still column when there is one.
[[nodiscard]] qreal textColumnX(StillColumn stills);
[[nodiscard]] qreal textColumnWidth(PageSize pageSize, StillColumn stills);

/// The box a picture of `pixels` is drawn in: fitted into 148 × 130, sides rounded half away
/// from zero; 148 × 130 for a size that is not positive.
[[nodiscard]] QSizeF stillBoxSize(QSizeF pixels);

/// One comment prepared for layout.
struct Entry {
    QString timecode;
    bool isReply = false;
    /// Display words, in order; drawn upper-cased.
    QStringList badges;
    QString meta;
    /// The body text, shared by every piece of the entry.
    std::shared_ptr<const BodyText> framesetter;
    qsizetype bodyLength = 0;
    std::optional<QByteArray> still;
    QSizeF stillSize;
    qreal headBlock = Geometry::entryHead;
};

/// The part of one entry that lies on one page.
struct Fragment {
    qsizetype entry = 0;
    TextRange range;
    qreal bodyHeight = 0;
    bool opensEntry = false;
    bool closesEntry = false;
    /// The vertical space the piece takes, spacing included.
    qreal height = 0;

    bool operator==(const Fragment &) const = default;
};

using Page = QList<Fragment>;

struct HeaderBlock {
    StyledText title;
    StyledText meta;
    qreal height = Geometry::headerHeight;
};

/// The title line (the option's title or the default title) and the facts line of page one.
[[nodiscard]] HeaderBlock headerBlock(const CommentSource &source, const Options &options);

[[nodiscard]] Entry makeEntry(const ReviewComment &comment, const CommentSource &source, const Options &options);

/// Pages of fragments, never none. `firstPageUsed` is the height the header takes on page one.
/// An entry begins on the current page only when at least 29 points remain for its text and,
/// with stills, when its still fits above the footer too.
[[nodiscard]] QList<Page> paginate(const QList<Entry> &entries, StillColumn stills, qreal pageHeight,
                                   qreal textWidth, qreal firstPageUsed);

/// The report's own texts.
namespace Texts {
[[nodiscard]] QString noText();
[[nodiscard]] QString continued(const QString &timecode);
[[nodiscard]] QString exportedFrom(const QString &date);
/// The moment in local time as an abbreviated date with the month as a word and a time
/// without seconds: "Mar 14, 2026, 9:26 AM" in en_US, "14 mar 2026, 09:26" in it_IT.
[[nodiscard]] QString footerDate(const QDateTime &moment, const QLocale &locale);
[[nodiscard]] QString pageOf(qsizetype page, qsizetype count);
} // namespace Texts

} // namespace PDFReportBuilder
