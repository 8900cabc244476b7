#pragma once

#include "model/assignment.h"
#include "model/exportdocument.h"
#include "model/jobs.h"
#include "model/modelinputs.h"
#include "model/modelstate.h"
#include "model/modeltypes.h"
#include "model/seams.h"
#include "model/webreviewrounds.h"
#include "platform/settingsstore.h"
#include "platform/temporaryfiles.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QUndoStack>
#include <QVariant>

#include <chrono>
#include <concepts>
#include <memory>
#include <vector>

namespace Model {

class CommentEditing;
class ExportSettings;
class ImportSettings;
class LibraryLookup;
struct ExportSources;
struct LookupSources;
class MessageCenter;
struct OpenSteps;
class ReportJob;
class WebReviewSession;
class WindowRequests;

} // namespace Model

struct ModelTesting;

/// The one state object the windows receive: the open review and its read comment set and the
/// background jobs, with the areas that own the rest (`messages()`, `imports()`, `report()`,
/// `webReview()`, `library()`, `exports()`, `editing()`, `requests()`). Lives on the GUI thread
/// from launch to quit. Every observed field notifies only when an assignment changes it, and
/// its handler runs after every assignment, equal values included.
class ConverterModel final : public QObject
{
    Q_OBJECT
    // Review identity.
    Q_PROPERTY(std::optional<QString> fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
    Q_PROPERTY(std::optional<Model::KeptBytes> fileData READ fileData WRITE setFileData NOTIFY fileDataChanged)
    Q_PROPERTY(Model::Origin origin READ origin WRITE setOrigin NOTIFY originChanged)
    Q_PROPERTY(std::optional<QString> documentURL READ documentURL WRITE setDocumentURL NOTIFY documentURLChanged)
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY hasUnsavedChangesChanged)
    // Comment sets and edit layers.
    Q_PROPERTY(std::optional<CommentSource> baseSource READ baseSource WRITE setBaseSource NOTIFY baseSourceChanged)
    Q_PROPERTY(std::optional<CommentSource> source READ source WRITE setSource NOTIFY sourceChanged)
    // Media.
    Q_PROPERTY(std::optional<MediaReference> media READ media WRITE setMedia NOTIFY mediaChanged)
    Q_PROPERTY(std::optional<QString> pendingMediaReplacement READ pendingMediaReplacement WRITE setPendingMediaReplacement NOTIFY pendingMediaReplacementChanged)
    Q_PROPERTY(VideoPlayerController *playerController READ playerController NOTIFY playerControllerChanged)
    Q_PROPERTY(bool isLoadingMedia READ isLoadingMedia WRITE setIsLoadingMedia NOTIFY isLoadingMediaChanged)
    Q_PROPERTY(bool hasVideo READ hasVideo NOTIFY hasVideoChanged)
    // Derived; each notifies after any change of its inputs.
    Q_PROPERTY(bool hasSource READ hasSource NOTIFY hasSourceChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    Q_PROPERTY(std::optional<QString> documentName READ documentName NOTIFY documentNameChanged)
    // Many files handed over: the one opening next and the count.
    Q_PROPERTY(qsizetype openingFileNumber READ openingFileNumber NOTIFY openingProgressChanged)
    Q_PROPERTY(qsizetype openingFileCount READ openingFileCount NOTIFY openingProgressChanged)

public:
    using Origin = Model::Origin;
    using ExportTab = Model::ExportTab;
    using TabLabelDisplay = Model::TabLabelDisplay;
    using WebReviewVideoMode = Model::WebReviewVideoMode;
    using SuccessNotice = Model::SuccessNotice;
    using PendingWebReviewImport = Model::PendingWebReviewImport;

    /// Reads the settings and starts the library lookup in the background; never fails and
    /// never waits for a folder walk.
    ConverterModel(Model::ModelInputs inputs, Model::ModelSeams seams, QObject *parent = nullptr);
    /// Cancels every job and waits for the workers.
    ~ConverterModel() override;

    ConverterModel(const ConverterModel &) = delete;
    ConverterModel &operator=(const ConverterModel &) = delete;

    [[nodiscard]] const Model::ModelInputs &inputs() const { return m_inputs; }
    [[nodiscard]] QUndoStack *undoStack() { return &m_undoStack; }
    [[nodiscard]] Model::Jobs &jobs() { return m_jobs; }

    // The areas, each owning its part of the state.
    [[nodiscard]] Model::MessageCenter &messages() { return *m_messages; }
    [[nodiscard]] const Model::MessageCenter &messages() const { return *m_messages; }
    [[nodiscard]] Model::ImportSettings &imports() { return *m_imports; }
    [[nodiscard]] const Model::ImportSettings &imports() const { return *m_imports; }
    [[nodiscard]] Model::ReportJob &report() { return *m_report; }
    [[nodiscard]] const Model::ReportJob &report() const { return *m_report; }
    [[nodiscard]] Model::WebReviewSession &webReview() { return *m_webReview; }
    [[nodiscard]] const Model::WebReviewSession &webReview() const { return *m_webReview; }
    [[nodiscard]] Model::LibraryLookup &library() { return *m_library; }
    [[nodiscard]] const Model::LibraryLookup &library() const { return *m_library; }
    [[nodiscard]] Model::ExportSettings &exports() { return *m_exports; }
    [[nodiscard]] const Model::ExportSettings &exports() const { return *m_exports; }
    [[nodiscard]] Model::CommentEditing &editing() { return *m_editing; }
    [[nodiscard]] const Model::CommentEditing &editing() const { return *m_editing; }
    [[nodiscard]] Model::WindowRequests &requests() { return *m_requests; }
    [[nodiscard]] const Model::WindowRequests &requests() const { return *m_requests; }

    // Derived values.
    /// A review is open.
    [[nodiscard]] bool hasSource() const { return m_state.source.has_value(); }
    [[nodiscard]] bool canSave() const { return hasSource(); }
    /// The document file's name without its last extension.
    [[nodiscard]] std::optional<QString> documentName() const;
    /// The comments' content differs from the last saved (or opened) one, or a change undo
    /// cannot take back was made since.
    [[nodiscard]] bool hasUnsavedChanges() const;
    /// The player's current frame within the set; 0 without a player or a set.
    [[nodiscard]] qint64 playheadFrame() const;
    /// Changes whenever another review takes the place of the open one (or none does).
    [[nodiscard]] qint64 reviewSerial() const { return m_state.reviewSerial; }

    // Stored fields.
    // Review identity.
    [[nodiscard]] const std::optional<QString> &fileName() const { return m_state.fileName; }
    [[nodiscard]] const std::optional<Model::KeptBytes> &fileData() const { return m_state.fileData; }
    [[nodiscard]] Model::Origin origin() const { return m_state.origin; }
    [[nodiscard]] const std::optional<QString> &documentURL() const { return m_state.documentURL; }
    // Comment sets and edit layers.
    [[nodiscard]] const std::optional<CommentSource> &baseSource() const { return m_state.baseSource; }
    [[nodiscard]] const std::optional<CommentSource> &source() const { return m_state.source; }
    // Media.
    [[nodiscard]] const std::optional<MediaReference> &media() const { return m_state.media; }
    [[nodiscard]] const std::optional<QString> &pendingMediaReplacement() const { return m_state.pendingMediaReplacement; }
    [[nodiscard]] VideoPlayerController *playerController() const { return m_playerController.get(); }
    [[nodiscard]] bool isLoadingMedia() const { return m_state.isLoadingMedia; }
    /// A video is loaded.
    [[nodiscard]] bool hasVideo() const { return m_state.media.has_value(); }
    /// Who asked for the loaded video; none without one.
    [[nodiscard]] const std::optional<Model::MediaRequester> &mediaRequester() const { return m_state.mediaRequester; }
    /// Who asked for the load that is running; none while none runs.
    [[nodiscard]] std::optional<Model::MediaRequester> runningMediaLoad() const;

    // Media.
    /// Loads the local video file as the reviewed video, in the background. With the question
    /// asked, a different video over a set with comments only becomes the pending replacement.
    /// A failed probe shows its error and changes nothing else.
    void loadMedia(const QString &path, const std::optional<QString> &event, Model::ReplaceQuestion question,
                   Model::MediaRequester requester);
    /// The window's answer to the replace question: Replace loads the pending video without asking.
    void answerMediaReplacement(Model::MediaReplacementAnswer answer);

    // Document.
    /// Forgets the open review and returns to the empty state; settings, the library and the
    /// window triggers stay. Cancels the jobs of the closed review, so nothing of it comes back.
    void resetDocument();
    /// Runs after an open step is done with its file; not at all when the user cancelled.
    using OpenContinuation = std::function<void(ConverterModel &)>;
    /// Called once with true when the document was written, else false.
    using SaveCompletion = std::function<void(bool)>;
    /// The open review as a document to save; none without a comment set.
    [[nodiscard]] std::optional<VellumarDocument> makeDocument() const;
    /// Writes the document whole or not at all: on any failure the old file stays as it was.
    /// The failure's description, or none when written (or when there was nothing to write).
    [[nodiscard]] std::optional<QString> writeDocument(const QString &path) const;
    /// Writes to the document file, or asks for one first when there is none.
    void save(SaveCompletion completion = {});
    /// Asks for a location on the next turn of the event loop, then writes there.
    void saveDocumentAs(SaveCompletion completion = {});
    /// Reads the document, asks before unsaved work is replaced, then opens it in place of the
    /// open review. A file that cannot be read only sets the error and leaves the review.
    void openDocument(const QString &path, OpenContinuation then = {});
    /// Runs `replace` (then `then`) at once when nothing unsaved would be lost; otherwise only
    /// after the user chose Don't Save, or Save and the save succeeded. Cancel runs neither.
    /// `replace` learns whether the question was asked.
    void replaceReviewAsking(std::function<void(ConverterModel &, bool asked)> replace, OpenContinuation then = {});

    // Dialogs. The answer reaches the model only while it exists; without a dialog service
    // (a model built without windows) the panel counts as cancelled.
    void askForSaveLocation(const Model::SaveLocationRequest &request,
                            std::function<void(ConverterModel &, std::optional<QString>)> answer);
    void showAlert(const Model::AlertRequest &request, std::function<void(ConverterModel &, qsizetype)> answer);

    // Opening files and comment exports.
    /// Routes each file by its extension, in order; each hand-off ends (or starts its job)
    /// before the next file. The first file opens at once, each later one on a later turn of
    /// the event loop. A later open ends the run and cancels its read.
    void open(const QStringList &paths);
    /// Opens no further file of the running hand-off.
    void cancelOpening();
    /// The file of a hand-off opening next (from 1) and the hand-off's file count; 0 and 0 when
    /// none is waiting to open.
    [[nodiscard]] qsizetype openingFileNumber() const { return m_state.openingFileNumber; }
    [[nodiscard]] qsizetype openingFileCount() const { return m_state.openingFileCount; }
    /// Reads the file and, once unsaved work may go, makes it the open review; a failure only
    /// sets the error text. `then` runs when done with the file, not after a Cancel. A file
    /// larger than the background read size is read on a worker first.
    void importCommentExport(const QString &path, OpenContinuation then = {});
    /// Opens the column-mapping form on the kept .csv export.
    void chooseCSVColumns();
    /// Puts the form's choice in force when it names a time and a text column.
    void applyPendingCSVMapping();

    // Shared steps of the areas.
    /// Reads the imported comment export again with the current reading settings.
    void reparseCommentExport();
    /// The visible set: the base set with the edit layers applied.
    void rebuildSource();

signals:
    // Review identity.
    void fileNameChanged();
    void fileDataChanged();
    void originChanged();
    void documentURLChanged();
    void hasUnsavedChangesChanged();
    // Comment sets and edit layers.
    void baseSourceChanged();
    void sourceChanged();
    // Media.
    void mediaChanged();
    void pendingMediaReplacementChanged();
    void playerControllerChanged();
    void isLoadingMediaChanged();
    void hasVideoChanged();

    void hasSourceChanged();
    void canSaveChanged();
    void documentNameChanged();
    void openingProgressChanged();

private:
    friend struct ::ModelTesting;
    // The steps of opening a file; declared in model/opensteps.h, for the model's sources only.
    friend struct Model::OpenSteps;

    // Written by the model's own operations only.
    void setFileName(const std::optional<QString> &value);
    void setFileData(const std::optional<Model::KeptBytes> &value);
    /// Lets the kept records go, their comments' ids kept in the table first.
    void dropKeptRecords();
    void setOrigin(Model::Origin value);
    void setDocumentURL(const std::optional<QString> &value);
    void setBaseSource(const std::optional<CommentSource> &value);
    void setSource(const std::optional<CommentSource> &value);
    void setMedia(const std::optional<MediaReference> &value);
    void setPendingMediaReplacement(const std::optional<QString> &value);
    /// Takes the player over; the one it replaces is invalidated. Notifies on every assignment.
    void setPlayerController(std::unique_ptr<VideoPlayerController> value);
    void setIsLoadingMedia(bool value);
    void setOpeningProgress(qsizetype number, qsizetype count);

    template<typename T, typename U>
    bool assign(T &field, U &&value, void (ConverterModel::*changed)(), Model::Notify notify = Model::Notify::onChange)
    {
        return Model::assign(*this, field, std::forward<U>(value), changed, notify);
    }
    /// Writes to the path; once written it is the document file, clean. True when written.
    bool saveChosenDocument(const QString &path);
    void emitSourceDerived();
    /// Removes the report previews and shared copies the open review made.
    void removeReviewFiles();

    /// Stores `source` and runs its handler (the shown list, the report).
    /// `facts` are the value's when known; otherwise the editing area finds them when asked.
    void storeSource(const std::optional<CommentSource> &value, std::optional<Model::CommentListFacts> facts = {});
    /// Hooks the export checks to their inputs outside the export area.
    void connectExportChecks();
    /// The export area's view of the open review and its video.
    [[nodiscard]] Model::ExportSources exportSources();
    /// The open set with only the comments going out; none without a set.
    [[nodiscard]] std::optional<CommentSource> exportedComments() const;

    // What the library lookup asks of the video.
    /// The lookup's view of the open review and its loads.
    [[nodiscard]] Model::LookupSources lookupSources();
    /// An automatic lookup may load its hit: no load of the user's runs, and the video loaded,
    /// if any, came from an earlier lookup.
    [[nodiscard]] bool lookupMayLoad() const;
    /// A running lookup load stops, and a video a lookup loaded goes; the user's video stays.
    /// True when a video went.
    bool unloadLookupVideo();
    /// A load runs that was started while the open review was already open.
    [[nodiscard]] bool loadsForThisReview() const;

    Model::ModelInputs m_inputs;
    Model::ModelSeams m_seams;
    /// Report previews and shared copies; what a review made goes when the review closes.
    Platform::TemporaryFiles m_temporaryFiles;
    Model::ModelState m_state;
    std::unique_ptr<VideoPlayerController> m_playerController;
    QUndoStack m_undoStack;
    /// `source` is the rebuild of the base set and the layers as they stand; any other write
    /// of either clears it.
    bool m_sourceFollowsLayers = false;
    Model::Jobs m_jobs;
    // The areas; each may use those above it.
    std::unique_ptr<Model::MessageCenter> m_messages;
    std::unique_ptr<Model::ImportSettings> m_imports;
    std::unique_ptr<Model::CommentEditing> m_editing;
    std::unique_ptr<Model::ReportJob> m_report;
    std::unique_ptr<Model::WebReviewSession> m_webReview;
    std::unique_ptr<Model::LibraryLookup> m_library;
    std::unique_ptr<Model::ExportSettings> m_exports;
    std::unique_ptr<Model::WindowRequests> m_requests;
};
