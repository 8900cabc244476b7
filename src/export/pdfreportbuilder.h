#pragma once

#include "export/commentorder.h"
#include "export/markerlabels.h"
#include "review/reviewcomment.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <optional>

// The PDF report: the included comments of a review in timecode order, one entry per comment
// with an optional still of its frame, paginated on A4 or US Letter. Everything here is a pure
// function of its arguments and may run on any thread of a QGuiApplication.
namespace PDFReportBuilder {

/// The paper of the report, always portrait. Persisted by its raw value.
class PageSize
{
public:
    enum Kind { a4, usLetter };

    constexpr PageSize(Kind kind = a4) : m_kind(kind) {}

    /// Every page size, in menu order.
    [[nodiscard]] static const QList<PageSize> &all();
    [[nodiscard]] static std::optional<PageSize> fromRawValue(QStringView raw);

    [[nodiscard]] constexpr Kind kind() const { return m_kind; }
    /// "a4" or "usLetter".
    [[nodiscard]] QString rawValue() const;
    /// The display text: "A4" or "US Letter".
    [[nodiscard]] QString label() const;
    /// Width and height in points (1/72 inch), exact: A4 is 595.28 × 841.89.
    [[nodiscard]] QSizeF points() const;

    constexpr bool operator==(const PageSize &) const = default;

private:
    Kind m_kind;
};

size_t qHash(PageSize size, size_t seed = 0) noexcept;

/// The JPEG still of one frame and its size in pixels as the renderer encoded it.
struct Still {
    QByteArray jpeg;
    QSize pixelSize;

    bool operator==(const Still &) const = default;
};

struct Options {
    /// Empty stands for the default title.
    QString title;
    PageSize pageSize;
    IncludeCommenter includeCommenter = IncludeCommenter::yes;
    /// Stills by frame; an empty table means a report without the still column.
    QHash<qint64, Still> stills;
    /// Printed in every footer.
    QDateTime generatedAt;

    bool operator==(const Options &) const = default;
};

/// The name without its last extension, or "Review Notes" when nothing is left.
[[nodiscard]] QString defaultTitle(const QString &name);
[[nodiscard]] inline QString defaultTitle(const CommentSource &source) { return defaultTitle(source.name); }

/// The PDF bytes of the report, or none when the document could not be produced (never an
/// empty document). Needs a QGuiApplication for its fonts; without one it reports none.
[[nodiscard]] std::optional<QByteArray> build(const CommentSource &source, const Options &options);

struct Thumbnail {
    QImage image;
    int pageCount = 0;
};

/// The first page drawn twice as wide as `width` points, with the document's page count; none
/// for bytes that are no PDF or hold no page. In the module vellumar_pdfthumbnail, which links
/// QtPdf: the application reaches it through `vellumarFirstPageThumbnail` when it first previews
/// a report (platform/modules.h); tests and benchmarks link the module.
[[nodiscard]] std::optional<Thumbnail> firstPageThumbnail(const QByteArray &pdf, qreal width);

} // namespace PDFReportBuilder

/// The module's entry: `firstPageThumbnail`, false for none.
extern "C" bool vellumarFirstPageThumbnail(const QByteArray &pdf, qreal width, PDFReportBuilder::Thumbnail &thumbnail);
