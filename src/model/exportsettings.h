#pragma once

#include "export/avidtxtbuilder.h"
#include "export/edlbuilder.h"
#include "export/fcpxmlbuilder.h"
#include "model/exportdocument.h"
#include "model/exporttabs.h"
#include "model/modeltypes.h"
#include "review/framerate.h"
#include "review/mediareference.h"
#include "review/reviewcomment.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

struct ExportSettingsTesting;

namespace Model {

class LibraryLookup;
class MessageCenter;
class ReportJob;
class WebReviewSession;
struct ModelInputs;
struct ModelSeams;

/// What the exports need of the open review and its video; the areas that own them answer.
struct ExportSources {
    /// The open set; null without one.
    std::function<const CommentSource *()> openSet;
    /// The open set with only the comments going out; none without a set.
    std::function<std::optional<CommentSource>()> exportedComments;
    /// Included comments of the whole set, whatever the filters show.
    std::function<qint64()> includedCommentCount;
    /// The loaded video; none without one.
    std::function<const std::optional<MediaReference> &()> media;
    std::function<bool()> isLoadingMedia;
    /// The import's rate: start timecodes are read at it while no set is open.
    std::function<FrameRate()> frameRate;
};

/// The export tabs and their settings: which tab is selected, the stored settings of each
/// destination, whether the selected tab can export now and why not, the files built from the
/// settings, and the save panel they are offered in.
class ExportSettings final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Model::ExportTab selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(Model::ExportTab lastSelectedEditor READ lastSelectedEditor WRITE setLastSelectedEditor NOTIFY lastSelectedEditorChanged)
    Q_PROPERTY(Model::TabLabelDisplay tabLabelDisplay READ tabLabelDisplay WRITE setTabLabelDisplay NOTIFY tabLabelDisplayChanged)
    Q_PROPERTY(bool useBrowserClip READ useBrowserClip WRITE setUseBrowserClip NOTIFY useBrowserClipChanged)
    Q_PROPERTY(bool includeTitles READ includeTitles WRITE setIncludeTitles NOTIFY includeTitlesChanged)
    Q_PROPERTY(bool includeCommenter READ includeCommenter WRITE setIncludeCommenter NOTIFY includeCommenterChanged)
    Q_PROPERTY(MarkerType markerType READ markerType WRITE setMarkerType NOTIFY markerTypeChanged)
    Q_PROPERTY(QString clipSuffix READ clipSuffix WRITE setClipSuffix NOTIFY clipSuffixChanged)
    Q_PROPERTY(EDLBuilder::MarkerColor davinciColor READ davinciColor WRITE setDavinciColor NOTIFY davinciColorChanged)
    Q_PROPERTY(QString davinciStartTimecodeText READ davinciStartTimecodeText WRITE setDavinciStartTimecodeText NOTIFY davinciStartTimecodeTextChanged)
    Q_PROPERTY(QString premiereSequenceName READ premiereSequenceName WRITE setPremiereSequenceName NOTIFY premiereSequenceNameChanged)
    Q_PROPERTY(QString premiereStartTimecodeText READ premiereStartTimecodeText WRITE setPremiereStartTimecodeText NOTIFY premiereStartTimecodeTextChanged)
    Q_PROPERTY(AvidTXTBuilder::MarkerColor avidColor READ avidColor WRITE setAvidColor NOTIFY avidColorChanged)
    Q_PROPERTY(QString avidTrack READ avidTrack WRITE setAvidTrack NOTIFY avidTrackChanged)
    Q_PROPERTY(QString avidStartTimecodeText READ avidStartTimecodeText WRITE setAvidStartTimecodeText NOTIFY avidStartTimecodeTextChanged)
    Q_PROPERTY(qint64 subtitleDuration READ subtitleDuration WRITE setSubtitleDuration NOTIFY subtitleDurationChanged)
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY isExportingChanged)
    // Names of the browser clip.
    Q_PROPERTY(std::optional<QString> suggestedClipName READ suggestedClipName NOTIFY suggestedClipNameChanged)
    Q_PROPERTY(bool clipNameMatchesOriginal READ clipNameMatchesOriginal NOTIFY clipNameMatchesOriginalChanged)
    // Export checks, derived; each notifies after any change of its inputs.
    Q_PROPERTY(Model::MarkerTarget markerTarget READ markerTarget WRITE setMarkerTarget NOTIFY markerTargetChanged)
    Q_PROPERTY(bool canExport READ canExport NOTIFY canExportChanged)
    Q_PROPERTY(std::optional<QString> exportBlocker READ exportBlocker NOTIFY exportBlockerChanged)
    Q_PROPERTY(std::optional<QString> commentsBlocker READ commentsBlocker NOTIFY commentsBlockerChanged)
    Q_PROPERTY(std::optional<Model::ConversionBlocker> conversionBlocker READ conversionBlocker NOTIFY conversionBlockerChanged)
    Q_PROPERTY(bool fcpMarkersNeedMedia READ fcpMarkersNeedMedia NOTIFY fcpMarkersNeedMediaChanged)
    Q_PROPERTY(bool canExportFinalCut READ canExportFinalCut NOTIFY canExportFinalCutChanged)
    Q_PROPERTY(std::optional<qint64> davinciStartFrame READ davinciStartFrame NOTIFY davinciStartFrameChanged)
    Q_PROPERTY(std::optional<qint64> premiereStartFrame READ premiereStartFrame NOTIFY premiereStartFrameChanged)
    Q_PROPERTY(std::optional<qint64> avidStartFrame READ avidStartFrame NOTIFY avidStartFrameChanged)
    Q_PROPERTY(QString saveHelpText READ saveHelpText NOTIFY saveHelpTextChanged)
    Q_PROPERTY(QString sendHelpText READ sendHelpText NOTIFY sendHelpTextChanged)

public:
    /// Reads the stored settings. Everything handed in must outlive it.
    ExportSettings(const ModelInputs &inputs, const ModelSeams &seams, ExportSources sources, MessageCenter &messages,
                   ReportJob &report, WebReviewSession &webReview, const LibraryLookup &library,
                   QObject *parent = nullptr);

    [[nodiscard]] ExportTab selectedTab() const { return m_selectedTab; }
    [[nodiscard]] ExportTab lastSelectedEditor() const { return m_lastSelectedEditor; }
    [[nodiscard]] TabLabelDisplay tabLabelDisplay() const { return m_tabLabelDisplay; }
    [[nodiscard]] bool useBrowserClip() const { return m_useBrowserClip; }
    [[nodiscard]] bool includeTitles() const { return m_includeTitles; }
    [[nodiscard]] bool includeCommenter() const { return m_includeCommenter; }
    [[nodiscard]] MarkerType markerType() const { return m_markerType; }
    [[nodiscard]] const QString &clipSuffix() const { return m_clipSuffix; }
    [[nodiscard]] EDLBuilder::MarkerColor davinciColor() const { return m_davinciColor; }
    [[nodiscard]] const QString &davinciStartTimecodeText() const { return m_davinciStartTimecodeText; }
    [[nodiscard]] const QString &premiereSequenceName() const { return m_premiereSequenceName; }
    [[nodiscard]] const QString &premiereStartTimecodeText() const { return m_premiereStartTimecodeText; }
    [[nodiscard]] AvidTXTBuilder::MarkerColor avidColor() const { return m_avidColor; }
    [[nodiscard]] const QString &avidTrack() const { return m_avidTrack; }
    [[nodiscard]] const QString &avidStartTimecodeText() const { return m_avidStartTimecodeText; }
    [[nodiscard]] qint64 subtitleDuration() const { return m_subtitleDuration; }
    /// An export's save panel is open.
    [[nodiscard]] bool isExporting() const { return m_isExporting; }

    /// The name the Final Cut Pro export gives the browser clip; none without a video.
    [[nodiscard]] std::optional<QString> suggestedClipName() const;
    /// False without a video.
    [[nodiscard]] bool clipNameMatchesOriginal() const;

    /// The selected tab can export now: a set is open and nothing blocks it.
    [[nodiscard]] bool canExport() const;
    /// Why the selected tab cannot export; none when it can, and none without a set.
    [[nodiscard]] std::optional<QString> exportBlocker() const;
    /// The comment-count part of the blocker: none while a comment is included.
    [[nodiscard]] std::optional<QString> commentsBlocker() const;
    [[nodiscard]] std::optional<ConversionBlocker> conversionBlocker() const;
    [[nodiscard]] MarkerTarget markerTarget() const;
    /// Markers go on the browser clip and no video is loaded.
    [[nodiscard]] bool fcpMarkersNeedMedia() const;
    [[nodiscard]] bool canExportFinalCut() const;
    /// Each start text read as it stands (never trimmed) at the export source's rate, or at
    /// the import's rate without a set; none when it does not parse there.
    [[nodiscard]] std::optional<qint64> davinciStartFrame() const;
    [[nodiscard]] std::optional<qint64> premiereStartFrame() const;
    [[nodiscard]] std::optional<qint64> avidStartFrame() const;
    [[nodiscard]] QString saveHelpText() const;
    [[nodiscard]] QString sendHelpText() const;

    /// Selecting an editor's tab makes it the last selected editor.
    void setSelectedTab(ExportTab value);
    void setTabLabelDisplay(TabLabelDisplay value);
    void setUseBrowserClip(bool value);
    void setIncludeCommenter(bool value);
    void setMarkerType(MarkerType value);
    void setClipSuffix(const QString &value);
    void setDavinciColor(EDLBuilder::MarkerColor value);
    void setDavinciStartTimecodeText(const QString &value);
    void setPremiereSequenceName(const QString &value);
    void setPremiereStartTimecodeText(const QString &value);
    void setAvidColor(AvidTXTBuilder::MarkerColor value);
    void setAvidTrack(const QString &value);
    void setAvidStartTimecodeText(const QString &value);
    void setSubtitleDuration(qint64 value);
    /// Writes the two flags the target is read from, as the picker's table says.
    void setMarkerTarget(MarkerTarget value);

    /// An input of the checks outside this area changed: the open set, the inclusions, the
    /// video's load or the import's rate. The checks notify.
    void followReview();
    /// The loaded video changed: the checks, then the clip names notify.
    void followMedia();

    /// The file of a marker tab with the settings as they are now; none without an included
    /// comment, when the tab is blocked, and always for the report and web review tabs.
    [[nodiscard]] std::optional<Export> makeExport(ExportTab tab) const;
    /// The Export command: the blocker's alert, or the selected tab's file offered for saving.
    void exportCurrentTab();
    /// "Can't export yet" with the blocker as its text and one OK button.
    void presentCannotExportAlert(const QString &blocker);

signals:
    void selectedTabChanged();
    void lastSelectedEditorChanged();
    void tabLabelDisplayChanged();
    void useBrowserClipChanged();
    void includeTitlesChanged();
    void includeCommenterChanged();
    void markerTypeChanged();
    void clipSuffixChanged();
    void davinciColorChanged();
    void davinciStartTimecodeTextChanged();
    void premiereSequenceNameChanged();
    void premiereStartTimecodeTextChanged();
    void avidColorChanged();
    void avidTrackChanged();
    void avidStartTimecodeTextChanged();
    void subtitleDurationChanged();
    void isExportingChanged();
    void suggestedClipNameChanged();
    void clipNameMatchesOriginalChanged();
    void markerTargetChanged();
    void canExportChanged();
    void exportBlockerChanged();
    void commentsBlockerChanged();
    void conversionBlockerChanged();
    void fcpMarkersNeedMediaChanged();
    void canExportFinalCutChanged();
    void davinciStartFrameChanged();
    void premiereStartFrameChanged();
    void avidStartFrameChanged();
    void saveHelpTextChanged();
    void sendHelpTextChanged();

private:
    friend struct ::ExportSettingsTesting;

    // Only the tab selection, the marker target and the save panel write these; tests reach
    // them through their seam.
    void setLastSelectedEditor(ExportTab value);
    void setIncludeTitles(bool value);
    void setIsExporting(bool value);

    void readSettings();
    /// Stores a persisted setting's value and writes it under its key.
    template<typename T, typename U>
    void assignPersisted(T &field, U &&value, void (ExportSettings::*changed)(), const QString &key,
                         const QVariant &stored);
    void emitExportChecks();
    void emitClipNames();
    /// The loaded video's clip while markers go on it, else the reference timeline.
    [[nodiscard]] OutputTarget browserClipMedia() const;
    [[nodiscard]] std::optional<qint64> startFrame(const QString &text) const;
    /// Asks where to save the export, unless a save dialog of an export is already open. The
    /// answer writes a copy taken now, so later setting changes cannot alter the file.
    void presentExportPanel(const Export &exported);
    /// Offers the built report for saving; nothing without bytes.
    void presentReportExport(const std::optional<QByteArray> &data, const QString &name);
    void finishExportPanel(const Export &exported, const std::optional<QString> &path);
    /// After a successful write: opens what is opened and says what happened in the status.
    void didSaveExport(const Export &exported, const QString &path);

    const ModelInputs &m_inputs;
    const ModelSeams &m_seams;
    ExportSources m_sources;
    MessageCenter &m_messages;
    ReportJob &m_report;
    WebReviewSession &m_webReview;
    const LibraryLookup &m_library;

    // The settings' values here are their defaults; the stored ones are read over them.
    ExportTab m_selectedTab = ExportTab::webReview;
    ExportTab m_lastSelectedEditor = ExportTab::finalCutPro;
    TabLabelDisplay m_tabLabelDisplay = TabLabelDisplay::iconAndText;
    bool m_useBrowserClip = true;
    bool m_includeTitles = false;
    bool m_includeCommenter = true;
    MarkerType m_markerType = MarkerType::todo;
    QString m_clipSuffix = QStringLiteral("\u2014 Comments");
    EDLBuilder::MarkerColor m_davinciColor = EDLBuilder::MarkerColor::blue;
    QString m_davinciStartTimecodeText = QStringLiteral("01:00:00:00");
    QString m_premiereSequenceName = QStringLiteral("Comments");
    QString m_premiereStartTimecodeText = QStringLiteral("00:00:00:00");
    AvidTXTBuilder::MarkerColor m_avidColor = AvidTXTBuilder::MarkerColor::red;
    QString m_avidTrack = QStringLiteral("V1");
    QString m_avidStartTimecodeText = QStringLiteral("01:00:00:00");
    qint64 m_subtitleDuration = 4;
    bool m_isExporting = false;
};

} // namespace Model
