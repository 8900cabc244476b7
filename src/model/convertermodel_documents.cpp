/*
 * Saves the open review to a document file and opens such files again. Saving gathers the comment
 * source, the video, the web review rounds and the library location into one document and writes
 * it to the known path or to one the user picks. Opening reads and decodes the file at once or on
 * a background job, and both ways then go through replaceReviewAsking, which may first offer to
 * save unsaved comments. The continuation of an open runs after the replacement or a failed read,
 * but not when the user cancels the question or the save it leads to isn't written.
 */
#include "model/convertermodel.h"

#include "export/exportfilename.h"
#include "model/commentediting.h"
#include "model/documentfiles.h"
#include "model/importsettings.h"
#include "model/librarylookup.h"
#include "model/messagecenter.h"
#include "model/opensteps.h"
#include "model/webreviewrounds.h"
#include "model/webreviewsession.h"
#include "platform/filebookmark.h"
#include "review/documenterror.h"

#include <QFileInfo>
#include <QTimer>

using namespace Model;

void ConverterModel::setDocumentURL(const std::optional<QString> &value)
{
    if (assign(m_state.documentURL, value, &ConverterModel::documentURLChanged))
        emit documentNameChanged();
}

std::optional<VellumarDocument> ConverterModel::makeDocument() const
{
    if (!m_state.source)
        return std::nullopt;
    const CommentSource &source = *m_state.source;
    VellumarDocument document;
    document.version = VellumarDocument::currentVersion;
    document.name = source.name;
    // The rate is stored as a fraction, so one such as 30000/1001 (about 29.97) comes back exactly
    // and not rounded.
    document.frameRateNumerator = source.frameRate.framesPerSecond().numerator();
    document.frameRateDenominator = source.frameRate.framesPerSecond().denominator();
    document.frameRateLabel = source.frameRate.label();
    document.totalFrames = source.totalFrames;
    document.width = source.width;
    document.height = source.height;
    // Both the path and a bookmark are stored, because openDocumentVideo hands the two to
    // storedLocation to find the file again.
    if (m_state.media) {
        const QString videoPath = m_state.media->url.toLocalFile();
        document.videoPath = videoPath;
        document.videoBookmark = bookmarkData(videoPath);
    }
    document.importedFrom = m_state.fileName;
    // An empty list is left out of the document; on opening, an absent entry reads as no rounds.
    if (!m_webReview->webReviewRounds().isEmpty())
        document.webReviewRounds = m_webReview->webReviewRounds();
    // Round numbers counted by an older document were sent out already: keeping the count
    // means they are never issued again.
    if (m_webReview->legacyWebReviewRoundFloor() > 0)
        document.webReviewRoundsGenerated = m_webReview->legacyWebReviewRoundFloor();
    if (m_library->libraryLocation()) {
        document.libraryPath = *m_library->libraryLocation();
        document.libraryBookmark = bookmarkData(*m_library->libraryLocation());
    }
    document.comments = storedComments(source.comments);
    return document;
}

// The result is the reason of a failed write: a set optional means failure, not success.
std::optional<QString> ConverterModel::writeDocument(const QString &path) const
{
    const std::optional<VellumarDocument> document = makeDocument();
    if (!document)
        return std::nullopt;
    // Lives until the method returns, so the access covers the whole write.
    const Platform::ScopedAccess access(path);
    return writeFileAtomically(path, document->encoded());
}

void ConverterModel::save(SaveCompletion completion)
{
    // Holds completion by reference, so it must not be called once completion has been moved on to
    // saveDocumentAs; that branch returns straight away.
    const auto complete = [&completion](bool written) {
        if (completion)
            completion(written);
    };
    if (!m_state.source) {
        complete(false);
        return;
    }
    if (!m_state.documentURL) {
        saveDocumentAs(std::move(completion));
        return;
    }
    // A copy, because saveChosenDocument passes the path on to setDocumentURL, which assigns to
    // the very optional it would otherwise refer into.
    const QString path = *m_state.documentURL;
    complete(saveChosenDocument(path));
}

void ConverterModel::saveDocumentAs(SaveCompletion completion)
{
    if (!m_state.source) {
        if (completion)
            completion(false);
        return;
    }
    // The name is taken now, from the review the command was given for.
    SaveLocationRequest request;
    request.proposedName = proposedDocumentName(m_state.documentURL, m_state.source->name);
    request.suffix = documentSuffix();
    request.nameFilter = tr("Vellumar Document (*.%1)").arg(documentSuffix());
    request.message = tr("Save Review");
    request.acceptLabel = tr("Save");
    // The panel comes up from the event loop, not from inside the caller's own handler.
    QTimer::singleShot(0, [model = QPointer<ConverterModel>(this), request = std::move(request),
                           completion = std::move(completion)]() mutable {
        // The model can be gone by the time the event loop gets here; the caller is still told
        // that nothing was written.
        if (!model) {
            if (completion)
                completion(false);
            return;
        }
        model->askForSaveLocation(request, [completion = std::move(completion)](ConverterModel &m,
                                                                                std::optional<QString> path) {
            // No path means no location was chosen: that counts as not written and brings up no
            // error message.
            const bool written = path && m.saveChosenDocument(*path);
            if (completion)
                completion(written);
        });
    });
}

// The review takes the new path and counts as saved only after the write has succeeded. A failure
// leaves both as they were, so unsaved changes still bring up the question before a later open.
bool ConverterModel::saveChosenDocument(const QString &path)
{
    if (const std::optional<QString> failure = writeDocument(path)) {
        m_messages->setErrorMessage(tr("Saving failed: %1").arg(*failure));
        return false;
    }
    setDocumentURL(path);
    m_editing->markSaved();
    m_messages->setStatusMessage(tr("Saved to %1.").arg(QFileInfo(path).fileName()));
    return true;
}

void ConverterModel::openDocument(const QString &path, OpenContinuation then)
{
    // A read still running belongs to an open this one supersedes.
    m_imports->cancelFileRead();
    if (m_imports->readsInBackground(path)) {
        OpenSteps::startBackgroundDocumentOpen(*this, path, std::move(then));
        return;
    }
    const QString fileName = QFileInfo(path).fileName();
    VellumarDocument document;
    {
        // Held just for the read, as the answer to the question below may come much later;
        // openReadDocument takes access of its own.
        const Platform::ScopedAccess access(path);
        const ReadFile read = readWholeFile(path);
        if (!read.data) {
            m_messages->setErrorMessage(tr("Can't open %1: %2").arg(fileName, read.failure));
            // A failed open runs the continuation too, so whatever was to follow this file still
            // happens.
            if (then)
                then(*this);
            return;
        }
        // Decoded before anything is asked, so a file that can't be read raises no question about
        // the open review.
        try {
            document = VellumarDocument::decode(*read.data);
        } catch (const DocumentError &error) {
            m_messages->setErrorMessage(tr("Can't open %1: %2").arg(fileName, error.message()));
            if (then)
                then(*this);
            return;
        }
    }
    // The flag for a question having been shown is ignored: the document was decoded without any
    // model setting, so nothing in it goes stale while the user decides. The lambda is mutable
    // because openReadDocument takes the document by non-const reference.
    replaceReviewAsking([path, document = std::move(document)](
                            ConverterModel &model, bool) mutable { OpenSteps::openReadDocument(model, path, document); },
                        std::move(then));
}

namespace {

// What reading and decoding a document on a worker gave.
struct DocumentFileRead {
    // Set only when decoding succeeded. Otherwise failure holds the reason, and after a cancelled
    // read both are empty.
    std::optional<VellumarDocument> document;
    QString failure;
};

} // namespace

// The first function given to the job reads and decodes on the worker; the second applies the
// result to the model. Errors and stops are turned into a result on the worker, so the second
// function only has to look at that.
void OpenSteps::startBackgroundDocumentOpen(ConverterModel &model, const QString &path, Continuation then)
{
    const QString fileName = QFileInfo(path).fileName();
    model.m_imports->setFileReadRunning(fileName, true);
    // Captured at the start, since openingRun may be another one when the read ends and the
    // clearing must be done for the run this open belongs to.
    const std::shared_ptr<OpenRun> run = model.m_state.openingRun;
    model.m_jobs.start<DocumentFileRead>(
        JobKind::fileRead,
        [imports = QPointer<ImportSettings>(model.m_imports.get()), path](const JobContext &job) {
            DocumentFileRead read;
            const ReadMonitor monitor = ImportSettings::fileReadMonitor(imports, job);
            try {
                const Platform::ScopedAccess access(path);
                // Reading has the progress range from 0 to 0.5, so a half-read file stands at
                // about 0.25; decoding takes it from 0.5 to 1.
                const ReadFile file = readWholeFile(path, monitor.part(0, 0.5));
                if (!file.data) {
                    read.failure = file.failure;
                    return read;
                }
                monitor.reached(0.5);
                try {
                    read.document = VellumarDocument::decode(*file.data);
                } catch (const DocumentError &error) {
                    read.failure = error.message();
                }
                monitor.reached(1);
            } catch (const ReadStopped &) {
                // Cancelled: the result is dropped unseen.
                return DocumentFileRead();
            }
            return read;
        },
        [&model, path, fileName, run, then = std::move(then)](DocumentFileRead read) mutable {
            model.m_imports->setFileReadRunning({}, false);
            clearForOpenedFile(model, run);
            if (!read.document) {
                model.m_messages->setErrorMessage(ConverterModel::tr("Can't open %1: %2").arg(fileName, read.failure));
                if (then)
                    then(model);
                return;
            }
            model.replaceReviewAsking([path, document = std::move(*read.document)](
                                          ConverterModel &m, bool) mutable { openReadDocument(m, path, document); },
                                      std::move(then));
        });
}

void OpenSteps::openReadDocument(ConverterModel &model, const QString &path, VellumarDocument &document)
{
    // Held for the whole method, the video and library lookups included.
    const Platform::ScopedAccess access(path);
    model.resetDocument();
    model.setOrigin(Origin::document);
    model.setDocumentURL(path);
    // A document without these entries opens with no rounds and a count of 0.
    model.m_webReview->openRounds(document.webReviewRounds.value_or(WebReviewRounds()),
                                  document.webReviewRoundsGenerated.value_or(0));
    // The document's comments are the user's own: no commenter default applies to them. Frames
    // outside the video would reach every writer as markers before or after it; the file itself
    // changes only when the user saves.
    CommentSource source = document.takeCommentSource();
    const std::optional<QString> moved = frameMovesStatus(moveFramesInside(source.comments, source.totalFrames));
    model.setBaseSource(source);
    model.rebuildSource();
    // Set before openDocumentVideo, which appends its own note to the message already there.
    if (moved)
        model.m_messages->setStatusMessage(moved);
    openDocumentVideo(model, document);
    openDocumentLibrary(model, document);
    // Comes last, so that the scan runs with the library the document may just have chosen.
    model.m_library->scanLibrary();
}

void OpenSteps::openDocumentVideo(ConverterModel &model, const VellumarDocument &document)
{
    if (const std::optional<QString> video =
            storedLocation(document.videoBookmark, document.videoPath, StoredKind::file)) {
        // The video saved with the document is the user's own choice: nothing to ask.
        model.loadMedia(*video, std::nullopt, ReplaceQuestion::skip, MediaRequester::user);
        return;
    }
    // A document saved without a video path has nothing to miss, so nothing is said.
    if (document.videoPath) {
        const QString missing =
            ConverterModel::tr("The video isn't where this document left it (%1): locate it to see the picture "
                               "again.")
                .arg(QFileInfo(*document.videoPath).fileName());
        // Said after whatever the opening has said already.
        const std::optional<QString> &said = model.m_messages->statusMessage();
        // The reference leads to the stored message, but the joined text is built before the
        // setter replaces it.
        model.m_messages->setStatusMessage(said ? *said + u' ' + missing : missing);
    }
}

void OpenSteps::openDocumentLibrary(ConverterModel &model, const VellumarDocument &document)
{
    // Without one the chosen library and its stored key stay as they are.
    if (const std::optional<QString> library =
            storedLocation(document.libraryBookmark, document.libraryPath, StoredKind::anything)) {
        model.m_library->chooseLibrary(*library);
    }
}

// Passes true to replace if a question was shown first, so that it can rebuild what may have gone
// stale during the wait. On Cancel, or a save that isn't written, neither replace nor then is
// called.
void ConverterModel::replaceReviewAsking(std::function<void(ConverterModel &, bool)> replace, OpenContinuation then)
{
    // One question per hand-off: its answer stands for every later file of it.
    const std::shared_ptr<OpenRun> run = m_state.openingRun;
    // Without a run, each open over unsaved changes asks. Within one, if the first of three files
    // asked, the other two go straight through with false.
    if (!hasUnsavedChanges() || (run && run->asked)) {
        replace(*this, false);
        if (then)
            then(*this);
        return;
    }
    // Captures copies, since the alert and the save keep goOn in callbacks that can run after this
    // method has returned.
    const auto goOn = [replace, then](ConverterModel &model) {
        replace(model, true);
        if (then)
            then(model);
    };
    if (run)
        run->asked = true;
    AlertRequest question;
    question.title = tr("Save the comments first?");
    question.informativeText = tr("Comments written in Vellumar are lost unless they're saved to a document.");
    // The case numbers below are positions in this list: Save is 0, Don't Save is 1 and Cancel is
    // 2, so reordering the buttons means changing the switch as well.
    question.buttons = {{tr("Save"), AlertButton::Role::accept},
                        {tr("Don't Save"), AlertButton::Role::destructive},
                        {tr("Cancel"), AlertButton::Role::reject}};
    showAlert(question, [goOn](ConverterModel &model, qsizetype button) {
        switch (button) {
        case 0:
            // A save that fails or is cancelled keeps the review, as Cancel does.
            model.save([model = QPointer<ConverterModel>(&model), goOn](bool written) {
                if (written && model)
                    goOn(*model);
            });
            break;
        case 1:
            goOn(model);
            break;
        default:
            break;
        }
    });
}
