#pragma once

#include "export/pdfreportbuilder.h"
#include "review/csvreader.h"
#include "review/reviewcomment.h"
#include "review/vellumardocument.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

// The small value types of the document model. ConverterModel re-exports each under its own
// name (ConverterModel::ExportTab, …), so the windows spell them as members of the model.
namespace Model {
Q_NAMESPACE

/// What the open review came from.
enum class Origin { empty, commentExport, document, mediaOnly };
Q_ENUM_NS(Origin)

/// The export tabs in strip order; the first four are the editor tabs. Stored by raw value.
enum class ExportTab { finalCutPro, daVinci, premiere, avid, subtitles, report, webReview };
Q_ENUM_NS(ExportTab)

/// How the tab strip labels its tabs. Stored by raw value.
enum class TabLabelDisplay { iconAndText, iconOnly, textOnly };
Q_ENUM_NS(TabLabelDisplay)

/// Where the web review page gets its video.
enum class WebReviewVideoMode { downloadLink, vimeo, localFile };
Q_ENUM_NS(WebReviewVideoMode)

/// Why a file importer is open.
enum class FilePickerKind { commentExport, webReviewReply, media, library, referenceFolder };
Q_ENUM_NS(FilePickerKind)

/// Every tab, in strip order.
[[nodiscard]] const QList<ExportTab> &allExportTabs();
/// The four tabs whose choice is remembered as the last editor.
[[nodiscard]] bool isEditorTab(ExportTab tab);
/// The tab's localized title ("Final Cut Pro", …, "Web Review").
[[nodiscard]] QString title(ExportTab tab);
/// The stored text of the tab: its case name ("finalCutPro", …).
[[nodiscard]] QString rawValue(ExportTab tab);
/// The tab stored as exactly this text; none for any other text.
[[nodiscard]] std::optional<ExportTab> exportTabFromRawValue(QStringView raw);

[[nodiscard]] const QList<TabLabelDisplay> &allTabLabelDisplays();
/// "Icon and Text", "Icon Only", "Text Only".
[[nodiscard]] QString title(TabLabelDisplay display);
[[nodiscard]] QString rawValue(TabLabelDisplay display);
[[nodiscard]] std::optional<TabLabelDisplay> tabLabelDisplayFromRawValue(QStringView raw);

[[nodiscard]] const QList<WebReviewVideoMode> &allWebReviewVideoModes();
[[nodiscard]] QString rawValue(WebReviewVideoMode mode);
[[nodiscard]] std::optional<WebReviewVideoMode> webReviewVideoModeFromRawValue(QStringView raw);

/// A transient confirmation. Deliberately without equality: each notice is new, so every
/// assignment notifies, and a dismissal names the notice by its id.
struct SuccessNotice {
    QUuid id = QUuid::createUuid();
    QString message;
};

/// The column-mapping form's editable choice: the header text chosen for each role.
struct PendingCSVMapping {
    std::optional<QString> timeColumn;
    std::optional<QString> textColumn;
    std::optional<QString> fileColumn;
    std::optional<QString> authorColumn;
    std::optional<QString> completedColumn;
    std::optional<QString> annotationColumn;
    std::optional<QString> replyColumn;
    std::optional<QString> typeColumn;

    /// Every column copied from the mapping; all eight none without one.
    [[nodiscard]] static PendingCSVMapping from(const std::optional<CommentParser::CSVColumnMapping> &mapping);
    /// The mapping chosen; none while the time or the text column is unchosen.
    [[nodiscard]] std::optional<CommentParser::CSVColumnMapping> mapping() const;

    bool operator==(const PendingCSVMapping &) const = default;
};

/// A web review reply held back while the user decides about a round that seems imported.
struct PendingWebReviewImport {
    VellumarDocument reply;
    /// The reply file's name with its extension.
    QString fileName;
    qint64 round = 0;
    QString commenter;

    bool operator==(const PendingWebReviewImport &) const = default;
};

/// Everything a PDF report depends on.
struct ReportInput {
    CommentSource source;
    /// The video's absolute path when stills are wanted.
    std::optional<QString> mediaPath;
    QString title;
    PDFReportBuilder::PageSize pageSize;
    IncludeCommenter includeCommenter = IncludeCommenter::yes;

    bool operator==(const ReportInput &) const = default;
};

/// One finished PDF report.
struct ReportArtifact {
    ReportInput input;
    QByteArray data;
    /// The preview copy written under the temporary root; empty when it could not be written.
    QString path;
    /// The file name without extension.
    QString name;
    /// The system's reason when there is no preview copy.
    QString pathFailure;

    bool operator==(const ReportArtifact &) const = default;
};

} // namespace Model
