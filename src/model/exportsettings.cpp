/*
 * Keeps the export options, decides whether the chosen destination can export, and turns the open
 * review into a file on disk. Setters update a field and, for persisted settings, the store; their
 * change signals then fan out to the derived checks, which hold no cached values and are
 * recomputed on each read. An export runs from exportCurrentTab through makeExport, or the report
 * job or web review session, to presentExportPanel, finishExportPanel and didSaveExport. The
 * m_isExporting flag spans the time between asking for a path and getting the answer, so one save
 * request is open at a time.
 */
#include "model/exportsettings.h"

#include "export/premierexml.h"
#include "export/srtbuilder.h"
#include "model/assignment.h"
#include "model/documentfiles.h"
#include "model/librarylookup.h"
#include "model/messagecenter.h"
#include "model/modelinputs.h"
#include "model/reportjob.h"
#include "model/storedsettings.h"
#include "model/webreviewsession.h"
#include "review/timecode.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace Model {

using namespace StoredSettings;

namespace {

// Turns a stored raw text into an enum case. The fallback covers both ways this can fail: no text
// is stored, or the text is one that parse does not know. Callers pass the field's current value
// as the fallback, so the default from the header survives a bad entry.
template<typename Enum, typename Parse>
Enum storedCase(const QVariant &stored, Parse parse, Enum fallback)
{
    const std::optional<QString> raw = StoredSettings::text(stored);
    if (!raw)
        return fallback;
    return parse(*raw).value_or(fallback);
}

} // namespace

// The sources are moved into a member, while the other collaborators are kept as references.
ExportSettings::ExportSettings(const ModelInputs &inputs, const ModelSeams &seams, ExportSources sources,
                               MessageCenter &messages, ReportJob &report, WebReviewSession &webReview,
                               const LibraryLookup &library, QObject *parent)
    : QObject(parent), m_inputs(inputs), m_seams(seams), m_sources(std::move(sources)), m_messages(messages),
      m_report(report), m_webReview(webReview), m_library(library)
{
    // Loaded before the connections are made, so restoring the stored values sets off none of the
    // handlers below.
    readSettings();
    // These are the own settings that the derived checks read. A setting missing here, such as the
    // marker type or a color, changes no check. A new setting that feeds exportBlocker or one of
    // the start frames has to be added, or its dependents keep showing the old answer.
    const auto inputsOfChecks = {
        &ExportSettings::useBrowserClipChanged,           &ExportSettings::includeTitlesChanged,
        &ExportSettings::selectedTabChanged,              &ExportSettings::davinciStartTimecodeTextChanged,
        &ExportSettings::premiereStartTimecodeTextChanged, &ExportSettings::avidStartTimecodeTextChanged,
    };
    for (const auto input : inputsOfChecks)
        connect(this, input, this, &ExportSettings::emitExportChecks);
    // The report tab is blocked while a report is being built, so both the start and the end of a
    // build must refresh the checks.
    connect(&m_report, &ReportJob::isBuildingReportChanged, this, &ExportSettings::emitExportChecks);
    // On the web review tab the blocker depends on whether the session has a usable video, which
    // its mode and links affect.
    for (const auto input : {&WebReviewSession::webReviewVideoModeChanged, &WebReviewSession::webReviewVideoLinkChanged,
                             &WebReviewSession::webReviewDownloadLinkChanged})
        connect(&m_webReview, input, this, &ExportSettings::emitExportChecks);
    // The suffix is part of the suggested clip name but of no export check, so only the name
    // signals follow it.
    connect(this, &ExportSettings::clipSuffixChanged, this, &ExportSettings::emitClipNames);
}

// Each read falls back to the member's default, so an empty store leaves the header's values in
// place. The selected tab, the browser clip flag and the marker type are not read here: they start
// from their defaults in each new object.
void ExportSettings::readSettings()
{
    // Plain initial stores: no handler runs and nothing is written.
    const Platform::SettingsStore::Reads stored = m_inputs.settings.reads();
    const auto read = [&stored](const QString &key) { return stored.value(key); };

    // Two tests guard this value: the text must name a tab, and that tab must be an editor's. A
    // stored name of a tab that is not an editor's therefore ends up as Final Cut Pro, just like
    // an unknown one.
    const std::optional<QString> editorText = text(read(lastSelectedEditorKey));
    const std::optional<ExportTab> editor = editorText ? exportTabFromRawValue(*editorText) : std::nullopt;
    m_lastSelectedEditor = editor && isEditorTab(*editor) ? *editor : ExportTab::finalCutPro;
    m_tabLabelDisplay = storedCase(read(tabLabelDisplayKey), tabLabelDisplayFromRawValue, m_tabLabelDisplay);
    m_davinciColor = storedCase(read(davinciColorKey), EDLBuilder::markerColorFromRawValue, m_davinciColor);
    m_avidColor = storedCase(read(avidColorKey), AvidTXTBuilder::markerColorFromRawValue, m_avidColor);

    // Start timecodes are taken over as text without being parsed. One that does not fit the frame
    // rate shows up later as an empty start frame, and so as an export blocker.
    m_davinciStartTimecodeText = text(read(davinciStartTimecodeKey)).value_or(m_davinciStartTimecodeText);
    m_premiereSequenceName = text(read(premiereSequenceNameKey)).value_or(m_premiereSequenceName);
    m_premiereStartTimecodeText = text(read(premiereStartTimecodeKey)).value_or(m_premiereStartTimecodeText);
    m_avidTrack = text(read(avidTrackKey)).value_or(m_avidTrack);
    m_avidStartTimecodeText = text(read(avidStartTimecodeKey)).value_or(m_avidStartTimecodeText);
    m_clipSuffix = text(read(clipSuffixKey)).value_or(m_clipSuffix);

    m_includeTitles = boolean(read(includeTitlesKey)).value_or(m_includeTitles);
    m_includeCommenter = boolean(read(includeCommenterKey)).value_or(m_includeCommenter);
    // The namespace must be spelled out: inside this class the bare name finds the getter of the
    // same name first. This reader returns a plain number rather than an optional, so it settles
    // the missing value itself.
    m_subtitleDuration = StoredSettings::subtitleDuration(read(subtitleDurationKey));
}

// The value goes to the field and the stored form to the settings as separate arguments, because
// enums are written as their raw value while the field keeps the enum. The field is assigned
// first, and the store is written on each call, whatever assign found.
template<typename T, typename U>
void ExportSettings::assignPersisted(T &field, U &&value, void (ExportSettings::*changed)(), const QString &key,
                                     const QVariant &stored)
{
    assign(*this, field, std::forward<U>(value), changed);
    m_inputs.settings.setValue(key, stored);
}

// Setters.

void ExportSettings::setSelectedTab(ExportTab value)
{
    // The tab is assigned before the two follow-ups, so anything they trigger already reads the
    // new selection.
    assign(*this, m_selectedTab, value, &ExportSettings::selectedTabChanged);
    if (isEditorTab(value))
        setLastSelectedEditor(value);
    // Runs on each call with the report tab, including one that selects it again.
    if (value == ExportTab::report)
        m_report.startReportGeneration();
}

void ExportSettings::setLastSelectedEditor(ExportTab value)
{
    assignPersisted(m_lastSelectedEditor, value, &ExportSettings::lastSelectedEditorChanged, lastSelectedEditorKey,
                    rawValue(value));
}

void ExportSettings::setTabLabelDisplay(TabLabelDisplay value)
{
    assignPersisted(m_tabLabelDisplay, value, &ExportSettings::tabLabelDisplayChanged, tabLabelDisplayKey,
                    rawValue(value));
}

// Kept in memory only. Turning it off brings back whichever timeline target the titles flag
// describes.
void ExportSettings::setUseBrowserClip(bool value)
{
    assign(*this, m_useBrowserClip, value, &ExportSettings::useBrowserClipChanged);
}

void ExportSettings::setIncludeTitles(bool value)
{
    assignPersisted(m_includeTitles, value, &ExportSettings::includeTitlesChanged, includeTitlesKey, value);
}

void ExportSettings::setIncludeCommenter(bool value)
{
    assignPersisted(m_includeCommenter, value, &ExportSettings::includeCommenterChanged, includeCommenterKey, value);
    // Comes after the new value is in place, so a report started from here on can read the current
    // choice.
    m_report.invalidateReport();
}

void ExportSettings::setMarkerType(MarkerType value)
{
    assign(*this, m_markerType, value, &ExportSettings::markerTypeChanged);
}

void ExportSettings::setClipSuffix(const QString &value)
{
    assignPersisted(m_clipSuffix, value, &ExportSettings::clipSuffixChanged, clipSuffixKey, value);
}

void ExportSettings::setDavinciColor(EDLBuilder::MarkerColor value)
{
    assignPersisted(m_davinciColor, value, &ExportSettings::davinciColorChanged, davinciColorKey,
                    EDLBuilder::rawValue(value));
}

// Text that does not parse is accepted and stored as typed. Its change signal is among the inputs
// of the checks, so the start frame and the blocker are worked out again from it.
void ExportSettings::setDavinciStartTimecodeText(const QString &value)
{
    assignPersisted(m_davinciStartTimecodeText, value, &ExportSettings::davinciStartTimecodeTextChanged,
                    davinciStartTimecodeKey, value);
}

void ExportSettings::setPremiereSequenceName(const QString &value)
{
    assignPersisted(m_premiereSequenceName, value, &ExportSettings::premiereSequenceNameChanged,
                    premiereSequenceNameKey, value);
}

void ExportSettings::setPremiereStartTimecodeText(const QString &value)
{
    assignPersisted(m_premiereStartTimecodeText, value, &ExportSettings::premiereStartTimecodeTextChanged,
                    premiereStartTimecodeKey, value);
}

void ExportSettings::setAvidColor(AvidTXTBuilder::MarkerColor value)
{
    assignPersisted(m_avidColor, value, &ExportSettings::avidColorChanged, avidColorKey,
                    AvidTXTBuilder::rawValue(value));
}

void ExportSettings::setAvidTrack(const QString &value)
{
    assignPersisted(m_avidTrack, value, &ExportSettings::avidTrackChanged, avidTrackKey, value);
}

void ExportSettings::setAvidStartTimecodeText(const QString &value)
{
    assignPersisted(m_avidStartTimecodeText, value, &ExportSettings::avidStartTimecodeTextChanged,
                    avidStartTimecodeKey, value);
}

void ExportSettings::setSubtitleDuration(qint64 value)
{
    // Written as assigned; only reading back applies the lower bound.
    assignPersisted(m_subtitleDuration, value, &ExportSettings::subtitleDurationChanged, subtitleDurationKey, value);
}

void ExportSettings::setIsExporting(bool value)
{
    assign(*this, m_isExporting, value, &ExportSettings::isExportingChanged);
}

// Two flags give three targets, and the browser clip flag wins. With both flags on, the result is
// browserClip, and the titles flag counts again once the browser clip is switched off.
MarkerTarget ExportSettings::markerTarget() const
{
    if (m_useBrowserClip)
        return MarkerTarget::browserClip;
    return m_includeTitles ? MarkerTarget::referenceTimelineWithTitle : MarkerTarget::referenceTimeline;
}

void ExportSettings::setMarkerTarget(MarkerTarget value)
{
    switch (value) {
    case MarkerTarget::browserClip:
        // The titles stay as they were, for when the timeline is picked again.
        setUseBrowserClip(true);
        return;
    case MarkerTarget::referenceTimeline:
        // Both flags are written, since either may hold a value left over from another target.
        setUseBrowserClip(false);
        setIncludeTitles(false);
        return;
    case MarkerTarget::referenceTimelineWithTitle:
        setUseBrowserClip(false);
        setIncludeTitles(true);
        return;
    }
}

// Names of the browser clip.

std::optional<QString> ExportSettings::suggestedClipName() const
{
    const std::optional<MediaReference> &media = m_sources.media();
    if (!media)
        return std::nullopt;
    return FCPXMLBuilder::clipName(*media, m_clipSuffix);
}

bool ExportSettings::clipNameMatchesOriginal() const
{
    const std::optional<MediaReference> &media = m_sources.media();
    // The media test comes first because it guards the dereference on the right.
    return media && suggestedClipName() == media->name;
}

void ExportSettings::emitClipNames()
{
    emit suggestedClipNameChanged();
    emit clipNameMatchesOriginalChanged();
}

// The checks.

void ExportSettings::followReview()
{
    emitExportChecks();
}

void ExportSettings::followMedia()
{
    emitExportChecks();
    emitClipNames();
}

// Sends every derived check's signal without working out which one changed, so listeners may be
// told about a value that is the same as before. A new derived property needs its signal here, or
// whatever is bound to it goes stale.
void ExportSettings::emitExportChecks()
{
    emit markerTargetChanged();
    emit canExportChanged();
    emit exportBlockerChanged();
    emit commentsBlockerChanged();
    emit conversionBlockerChanged();
    emit fcpMarkersNeedMediaChanged();
    emit canExportFinalCutChanged();
    emit davinciStartFrameChanged();
    emit premiereStartFrameChanged();
    emit avidStartFrameChanged();
    emit saveHelpTextChanged();
    emit sendHelpTextChanged();
}

// exportBlocker returns nothing in two cases: the tab can export, or no set is open. The set is
// tested separately to tell them apart; without that test, having no review open would count as
// ready.
bool ExportSettings::canExport() const
{
    // Every refusal with a set open has its reason, so one test serves both.
    return m_sources.openSet() && !exportBlocker();
}

// Reports one reason at a time, in a fixed order: loading first, since it holds for every tab,
// then what the selected tab needs.
std::optional<QString> ExportSettings::exportBlocker() const
{
    if (!m_sources.openSet())
        return std::nullopt;
    if (m_sources.isLoadingMedia())
        return tr("The video is still loading \u2014 try again in a moment.");
    // Shared by the three timecode destinations. Missing comments are named before a bad timecode:
    // with no comment included and an invalid start text, the user first reads about the comments,
    // and about the timecode once a comment is included.
    const auto startFrameBlocker = [this](const std::optional<qint64> &frame,
                                          const QString &invalid) -> std::optional<QString> {
        if (std::optional<QString> comments = commentsBlocker())
            return comments;
        if (!frame)
            return invalid;
        return std::nullopt;
    };
    switch (m_selectedTab) {
    case ExportTab::finalCutPro:
        // The missing video is named before missing comments, the same order as in
        // conversionBlocker.
        if (fcpMarkersNeedMedia())
            return tr("Markers on a browser clip need the video \u2014 load it, or switch to a reference timeline.");
        return commentsBlocker();
    case ExportTab::daVinci:
        return startFrameBlocker(davinciStartFrame(),
                                 tr("The DaVinci Resolve start timecode isn't valid at this frame rate."));
    case ExportTab::premiere:
        return startFrameBlocker(premiereStartFrame(),
                                 tr("The Premiere Pro start timecode isn't valid at this frame rate."));
    case ExportTab::avid:
        return startFrameBlocker(avidStartFrame(), tr("The Avid start timecode isn't valid at this frame rate."));
    case ExportTab::subtitles:
        return commentsBlocker();
    case ExportTab::report:
        if (m_report.isBuildingReport())
            return tr("A PDF report is already being generated.");
        return commentsBlocker();
    case ExportTab::webReview: {
        // The page collects new comments, so it needs no included one.
        if (m_webReview.hasUsableVideo())
            return std::nullopt;
        return m_webReview.webReviewLinkPrompt();
    }
    }
    // Each case above returns. A new tab needs its own case here, because reaching this macro is
    // undefined behavior in a release build.
    Q_UNREACHABLE();
}

// The included count decides whether there is a blocker; the set only picks the wording. A set of
// five comments with none included reads as nothing selected, while an empty set, or no set, reads
// as nothing to export yet.
std::optional<QString> ExportSettings::commentsBlocker() const
{
    if (m_sources.includedCommentCount() != 0)
        return std::nullopt;
    const CommentSource *set = m_sources.openSet();
    if (set && !set->comments.isEmpty())
        return tr("No comment is selected for export.");
    return tr("There are no comments to export yet.");
}

// Covers only the video and the comment count. An open set and a finished load are tested by
// canExportFinalCut, so an empty result here does not by itself mean the export can run.
std::optional<ConversionBlocker> ExportSettings::conversionBlocker() const
{
    if (fcpMarkersNeedMedia())
        return ConversionBlocker::missingMedia;
    if (m_sources.includedCommentCount() == 0)
        return ConversionBlocker::noCommentSelected;
    return std::nullopt;
}

bool ExportSettings::fcpMarkersNeedMedia() const
{
    return m_useBrowserClip && !m_sources.media();
}

// The fallback also applies when the browser clip is chosen but no video is loaded. makeExport
// does not get that far, since canExportFinalCut refuses first.
OutputTarget ExportSettings::browserClipMedia() const
{
    const std::optional<MediaReference> &media = m_sources.media();
    if (m_useBrowserClip && media)
        return OutputTarget::browserClip(*media);
    return OutputTarget::referenceTimeline();
}

// Does not look at the selected tab, so makeExport can rely on it for Final Cut Pro whichever tab
// is showing.
bool ExportSettings::canExportFinalCut() const
{
    return m_sources.openSet() && !fcpMarkersNeedMedia() && m_sources.includedCommentCount() != 0
        && !m_sources.isLoadingMedia();
}

// The same text can give another frame, or none, once the rate changes. At 25 frames per second,
// 01:00:00:00 is 3600 seconds times 25, frame 90000. This is why followReview must be called when
// the set or the import's rate changes.
std::optional<qint64> ExportSettings::startFrame(const QString &text) const
{
    // The export source keeps the set's rate.
    const CommentSource *set = m_sources.openSet();
    return frameFromTimecode(text, set ? set->frameRate : m_sources.frameRate());
}

std::optional<qint64> ExportSettings::davinciStartFrame() const
{
    return startFrame(m_davinciStartTimecodeText);
}

std::optional<qint64> ExportSettings::premiereStartFrame() const
{
    return startFrame(m_premiereStartTimecodeText);
}

std::optional<qint64> ExportSettings::avidStartFrame() const
{
    return startFrame(m_avidStartTimecodeText);
}

QString ExportSettings::saveHelpText() const
{
    // The namespace is needed: the bare name would find this method, which takes no argument, and
    // would not compile.
    return Model::saveHelpText(m_selectedTab);
}

QString ExportSettings::sendHelpText() const
{
    return Model::sendHelpText(m_selectedTab);
}

// Building.

std::optional<Export> ExportSettings::makeExport(ExportTab tab) const
{
    // Holds only the comments going out, and is kept in a local so that the source reference below
    // stays valid until the file is built.
    const std::optional<CommentSource> exported = m_sources.exportedComments();
    if (!exported || exported->comments.isEmpty())
        return std::nullopt;
    const CommentSource &source = *exported;
    const IncludeCommenter commenter = m_includeCommenter ? IncludeCommenter::yes : IncludeCommenter::no;
    // Works from the tab handed in, not the selected one. Each timecode destination parses its
    // start text again and gives up without a file if it does not parse, so the builders receive a
    // real frame number.
    switch (tab) {
    case ExportTab::finalCutPro: {
        if (!canExportFinalCut())
            return std::nullopt;
        const std::optional<QString> &location = m_library.libraryLocation();
        // Without a known library location the builder is handed no library at all, rather than an
        // empty URL.
        const std::optional<QUrl> library = location ? std::optional<QUrl>(QUrl::fromLocalFile(*location)) : std::nullopt;
        // Titles belong to the reference timeline; a browser clip never carries them.
        const AddTitles titles = !m_useBrowserClip && m_includeTitles ? AddTitles::yes : AddTitles::no;
        QByteArray text = FCPXMLBuilder::buildUtf8({source}, m_markerType, browserClipMedia(), library,
                                                   m_library.effectiveEventName(), m_clipSuffix, commenter, titles);
        return Export::of(ExportDocument::fcpxml(std::move(text)), commentMarkersFileName(source));
    }
    case ExportTab::daVinci: {
        const std::optional<qint64> start = davinciStartFrame();
        if (!start)
            return std::nullopt;
        const QString text = EDLBuilder::build(source, commenter, m_davinciColor, *start);
        return Export::of(ExportDocument::edl(text.toUtf8()), commentMarkersFileName(source));
    }
    case ExportTab::premiere: {
        const std::optional<qint64> start = premiereStartFrame();
        if (!start)
            return std::nullopt;
        // Premiere gets the start both as text and as a frame number; the text has already parsed
        // to that frame.
        QByteArray text = premiereXMLUtf8(source, m_premiereSequenceName, commenter, m_premiereStartTimecodeText,
                                          *start, m_sources.media());
        return Export::of(ExportDocument::premiere(std::move(text)), premiereMarkersFileName(source));
    }
    case ExportTab::avid: {
        const std::optional<qint64> start = avidStartFrame();
        if (!start)
            return std::nullopt;
        const QString text = AvidTXTBuilder::build(source, m_avidColor, m_avidTrack, *start);
        return Export::of(ExportDocument::avid(text.toUtf8()), avidLocatorsFileName(source));
    }
    case ExportTab::subtitles: {
        const QString text = SRTBuilder::build(source, commenter, static_cast<double>(m_subtitleDuration));
        return Export::of(ExportDocument::srt(text.toUtf8()), subtitlesFileName(source));
    }
    case ExportTab::report:
    case ExportTab::webReview:
        // Their files come from the report job and the web page builder.
        return std::nullopt;
    }
    Q_UNREACHABLE();
}

void ExportSettings::exportCurrentTab()
{
    if (!canExport()) {
        // No blocker at this point means that no set is open, and the command then ends without an
        // alert.
        if (const std::optional<QString> blocker = exportBlocker())
            presentCannotExportAlert(*blocker);
        return;
    }
    switch (m_selectedTab) {
    case ExportTab::finalCutPro:
    case ExportTab::daVinci:
    case ExportTab::premiere:
    case ExportTab::avid:
    case ExportTab::subtitles:
        if (const std::optional<Export> exported = makeExport(m_selectedTab))
            presentExportPanel(*exported);
        return;
    case ExportTab::report:
        // The report's bytes arrive through a callback instead of a return value. The save panel
        // is offered from there, so this method may return before any panel is shown.
        m_report.buildReportForExport([this](std::optional<QByteArray> data, QString name) {
            presentReportExport(data, name);
        });
        return;
    case ExportTab::webReview:
        if (const std::optional<Export> exported = m_webReview.makeWebReviewExport())
            presentExportPanel(*exported);
        return;
    }
}

void ExportSettings::presentCannotExportAlert(const QString &blocker)
{
    // Without a dialog service (a model built without windows) there is no one to tell.
    if (!m_seams.dialogs)
        return;
    const AlertRequest alert{tr("Can't export yet"), blocker, {AlertButton{tr("OK"), AlertButton::Role::accept}}};
    // The alert has a single button, so the index of the one pressed is ignored.
    m_seams.dialogs->showAlert(alert, [](qsizetype) {});
}

// Saving.

void ExportSettings::presentExportPanel(const Export &exported)
{
    // A second export during an open save request is dropped without a message.
    if (m_isExporting)
        return;
    // Set before the dialog is asked, because finishExportPanel clears it. If a dialog answered at
    // once and the flag were set afterwards, it would stay on and block every later export.
    setIsExporting(true);
    const SaveLocationRequest request{exported.name, exported.type.suffix, exported.type.nameFilter, exported.message,
                                      tr("Export")};
    // Without a dialog service the panel counts as cancelled.
    if (!m_seams.dialogs) {
        finishExportPanel(exported, std::nullopt);
        return;
    }
    // The answer holds its own copy: what the dialog saves is what was built at the request. It
    // reaches the settings only while they exist.
    m_seams.dialogs->askForSaveLocation(
        request, [self = QPointer<ExportSettings>(this), exported](std::optional<QString> path) {
            if (self)
                self->finishExportPanel(exported, path);
        });
}

void ExportSettings::presentReportExport(const std::optional<QByteArray> &data, const QString &name)
{
    // A report that produced no bytes ends here without opening a panel.
    if (!data)
        return;
    presentExportPanel(Export::of(ExportDocument::pdf(*data), name));
}

void ExportSettings::finishExportPanel(const Export &exported, const std::optional<QString> &path)
{
    // Cleared before any of the exits below, so a cancelled or failed save leaves the next export
    // possible.
    setIsExporting(false);
    // An empty path counts as cancelled, like no path. Both clear the status, so an earlier "Saved
    // as" message does not seem to belong to this attempt.
    if (!path || path->isEmpty()) {
        m_messages.setStatusMessage(std::nullopt);
        return;
    }
    // A returned text means that the write failed. didSaveExport is then skipped: nothing is
    // opened and no web review round is recorded for a file that was not written.
    if (const std::optional<QString> failure = writeFileAtomically(*path, exported.document.fileData())) {
        m_messages.setErrorMessage(tr("Saving failed: %1").arg(*failure));
        return;
    }
    didSaveExport(exported, *path);
}

// Status messages show only the file name: a path ending in /Cut 3.edl reads as "Saved as Cut
// 3.edl."
void ExportSettings::didSaveExport(const Export &exported, const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // The desktop's answer is all we learn; which application took the file stays unknown.
    const auto open = [this, &path] {
        return m_seams.workspace && m_seams.workspace->openInDefaultApplication(path);
    };
    switch (exported.document.kind()) {
    case ExportDocument::Kind::fcpxml:
        m_messages.setStatusMessage(open() ? tr("Saved as %1 and opened with the default application.").arg(name)
                                           : tr("Saved as %1, but no application opened it.").arg(name));
        return;
    case ExportDocument::Kind::webReview:
        // The round is recorded before the page is opened, so it counts even if no application
        // takes the file. An export without a round number is recorded as 0. The case then goes on
        // into the PDF branch, which opens the file and sets the status.
        m_webReview.recordWebReviewRound(exported.document.round().value_or(0), QDateTime::currentDateTimeUtc());
        [[fallthrough]];
    case ExportDocument::Kind::pdf:
        m_messages.setStatusMessage(open() ? tr("Saved as %1 and opened for a look.").arg(name)
                                           : tr("Saved as %1, but no application opened it.").arg(name));
        return;
    case ExportDocument::Kind::srt:
    case ExportDocument::Kind::edl:
    case ExportDocument::Kind::premiere:
    case ExportDocument::Kind::avid:
        // These files are not opened; the status only confirms the save.
        m_messages.setStatusMessage(tr("Saved as %1.").arg(name));
        return;
    }
}

} // namespace Model
