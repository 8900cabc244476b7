/*
 * Keeps the dialogs of one window matched to requests held in the model. A changed request, or the
 * window being shown, leads to scheduleSync(), which folds a burst of changes into one sync() on
 * the next event-loop turn. That pass closes a dialog whose request is gone and opens one whose
 * request stands unanswered. Answers travel the other way: the finished signal runs a closure that
 * changes the model. The window's title and file path skip this queue and are written at once.
 */
#include "window/documentpresentations.h"

#include "model/commentediting.h"
#include "model/convertermodel.h"
#include "model/exportsettings.h"
#include "model/librarylookup.h"
#include "model/webreviewsession.h"
#include "model/windowrequests.h"
#include "views/commenteditorsheet.h"
#include "views/dialogrules.h"
#include "views/filepickerpresenter.h"
#include "views/helpdialog.h"
#include "window/csvcolumnmappingform.h"

#include <QEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace Window {

namespace {

// sync() walks this list, so a question left out of it would never open or close. The enum value
// also serves as the index into m_questions, which has room for four: a fifth question needs an
// entry here, a larger array and a case in the switches below.
constexpr std::array questions{DocumentPresentations::Question::notInLibrary,
                               DocumentPresentations::Question::mediaReplacement,
                               DocumentPresentations::Question::bulkDelete,
                               DocumentPresentations::Question::webReviewDuplicate};

// These names are fixed and untranslated, so a box can be found among the window's children in any
// language.
QString objectNameOf(DocumentPresentations::Question which)
{
    switch (which) {
    case DocumentPresentations::Question::notInLibrary:
        return u"notInLibraryQuestion"_qs;
    case DocumentPresentations::Question::mediaReplacement:
        return u"mediaReplacementQuestion"_qs;
    case DocumentPresentations::Question::bulkDelete:
        return u"bulkDeleteQuestion"_qs;
    case DocumentPresentations::Question::webReviewDuplicate:
        return u"webReviewDuplicateQuestion"_qs;
    }
    return {};
}

} // namespace

// The model is held by reference and used from the slots and answers, so it must outlive this
// object.
DocumentPresentations::DocumentPresentations(ConverterModel &model, QWidget &window)
    : QObject(&window), m_model(model), m_window(window)
{
    setObjectName(u"documentPresentations"_qs);
    // File pickers, the CSV columns and help show here while a review is open; the Welcome
    // window shows them otherwise.
    m_filePickers =
        new FilePickerPresenter(m_model.requests(), m_window, FilePickerPresenter::PresentsWhen::reviewOpen);
    m_csvColumns = new CSVColumnMappingPresenter(m_model, m_window, CSVColumnMappingPresenter::PresentsWhen::reviewOpen);
    m_help = new Views::HelpPresenter(m_model.requests(), m_window, Views::HelpPresenter::PresentsWhen::reviewOpen);

    // A running load asks for no dialog itself, but holds() keeps the not-in-library question back
    // during one, so the end of a load has to cause another sync.
    for (auto signal : {&ConverterModel::pendingMediaReplacementChanged, &ConverterModel::isLoadingMediaChanged})
        connect(&m_model, signal, this, &DocumentPresentations::scheduleSync);
    for (auto signal : {&Model::CommentEditing::commentDraftChanged, &Model::CommentEditing::isConfirmingBulkDeleteChanged})
        connect(&m_model.editing(), signal, this, &DocumentPresentations::scheduleSync);
    connect(&m_model.library(), &Model::LibraryLookup::mediaNotInLibraryChanged, this,
            &DocumentPresentations::scheduleSync);
    connect(&m_model.webReview(), &Model::WebReviewSession::pendingWebReviewImportChanged, this,
            &DocumentPresentations::scheduleSync);
    // The bulk-delete title names the comments Delete would remove, as they are now.
    for (auto signal : {&Model::CommentEditing::visibleCommentsChanged, &Model::CommentEditing::isFilteringChanged})
        connect(&m_model.editing(), signal, this, [this] {
            // Rewrites a box that is already up, at once and without a sync. Opening and closing
            // it stay with syncQuestion().
            if (QMessageBox *box = question(Question::bulkDelete))
                writeTexts(Question::bulkDelete, *box);
        });
    // A request made while the window is hidden stays in the model, and the Show event caught here
    // is what brings up its dialog later.
    m_window.installEventFilter(this);
    // Picks up requests that were set before the connections above existed.
    scheduleSync();

    const auto title = [this] { updateTitle(); };
    connect(&m_model, &ConverterModel::documentNameChanged, this, title);
    connect(&m_model, &ConverterModel::fileNameChanged, this, title);
    connect(&m_model, &ConverterModel::sourceChanged, this, title);
    connect(&m_model, &ConverterModel::hasUnsavedChangesChanged, this, title);
    connect(&m_model, &ConverterModel::documentURLChanged, this, [this] { updateFilePath(); });
    connect(&m_model, &ConverterModel::mediaChanged, this, [this] { updateFilePath(); });
    // The signals tell only of later changes, so the present values are written once here.
    updateTitle();
    updateFilePath();
}

DocumentPresentations::~DocumentPresentations()
{
    // The dialogs go with the window; their questions stay with the model.
    if (m_editor)
        m_editor->disconnect(this);
    // Without the disconnect, a finished signal during teardown would run the box's handler and
    // answer Cancel in the model.
    for (const QPointer<QMessageBox> &box : m_questions)
        if (box)
            box->disconnect(this);
}

bool DocumentPresentations::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::Show)
        scheduleSync();
    // The base class returns false, so the window still receives the event.
    return QObject::eventFilter(watched, event);
}

// Null while the question is not up. The slot is emptied by an answer or a withdrawal, and the
// QPointer clears itself if the box is deleted.
QMessageBox *DocumentPresentations::question(Question which) const
{
    return m_questions[static_cast<std::size_t>(which)];
}

void DocumentPresentations::scheduleSync()
{
    // On the next turn, once the model has finished the change that raised the request, and
    // while the window is up.
    if (m_syncScheduled)
        return;
    // Three signals in one turn find the flag set after the first and so give a single sync().
    m_syncScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the sync, so a change raised during it books another turn instead of
        // being lost.
        m_syncScheduled = false;
        sync();
    });
}

// The editor and the questions are handled independently, so more than one can be up at a time.
void DocumentPresentations::sync()
{
    syncEditor();
    for (Question which : questions)
        syncQuestion(which);
}

// Quiet only because callers disconnect this object first. Otherwise closing a question would emit
// finished and run its Cancel action, though nobody answered.
void DocumentPresentations::closeQuietly(QWidget *dialog)
{
    dialog->close();
}

// If the editor shows draft A and the model now holds draft B, the first block closes A's editor
// and the rest opens one for B in the same pass. With no draft it only closes.
void DocumentPresentations::syncEditor()
{
    const std::optional<CommentDraft> &draft = m_model.editing().commentDraft();
    // A new draft is a new editor; edits in place only refresh the one on screen.
    if (m_editor && (!draft || draft->id != m_editor->draftID())) {
        Views::CommentEditorSheet *old = m_editor;
        // Emptied before closing, so the check below finds no editor and can go on to open the
        // next one.
        m_editor = nullptr;
        old->disconnect(this);
        closeQuietly(old);
    }
    if (!draft || m_editor || !m_window.isVisible())
        return;
    m_editor = new Views::CommentEditorSheet(m_model, draft->id, &m_window);
    // If the same draft were still set after the editor finished, the next sync would open an
    // editor for it again.
    connect(m_editor, &QDialog::finished, this, [this] { m_editor = nullptr; });
    Views::openForModel(m_editor, &m_window);
}

// Reads the model's state and changes nothing. The result decides both when a box opens and when
// it is withdrawn.
bool DocumentPresentations::holds(Question which) const
{
    switch (which) {
    // A load that starts while this box is up therefore closes it unanswered, and it returns
    // afterwards if the flag is still set.
    case Question::notInLibrary:
        // A video on its way in may be the missing one: the question waits for it.
        return m_model.library().mediaNotInLibrary() && !m_model.isLoadingMedia();
    case Question::mediaReplacement:
        return m_model.pendingMediaReplacement().has_value();
    case Question::bulkDelete:
        return m_model.editing().isConfirmingBulkDelete();
    case Question::webReviewDuplicate:
        return m_model.webReview().pendingWebReviewImport().has_value();
    }
    return false;
}

void DocumentPresentations::syncQuestion(Question which)
{
    // A reference to the slot itself, so that assigning null below empties the member.
    QPointer<QMessageBox> &box = m_questions[static_cast<std::size_t>(which)];
    if (!holds(which)) {
        if (box) {
            QMessageBox *old = box;
            box = nullptr;
            old->disconnect(this);
            closeQuietly(old);
        }
        return;
    }
    // A box already up is left alone and keeps the texts it was opened with. Only the bulk-delete
    // box is rewritten while open.
    if (!box && m_window.isVisible())
        present(which);
}

// With 3 comments the title is "Delete the 3 comments shown?" under a filter and "Delete all 3
// comments?" without one. A count of 1 has its own wording in both cases, and 0 would take the
// plural form.
QString DocumentPresentations::bulkDeleteTitle(bool filtering, qsizetype shown)
{
    if (filtering)
        return shown == 1 ? tr("Delete the comment shown?") : tr("Delete the %1 comments shown?").arg(shown);
    return shown == 1 ? tr("Delete the only comment?") : tr("Delete all %1 comments?").arg(shown);
}

void DocumentPresentations::writeTexts(Question which, QMessageBox &box) const
{
    QString title;
    QString message;
    switch (which) {
    case Question::notInLibrary: {
        // The model's optional values may be empty, so the texts here have a general wording to
        // fall back on.
        const QString name = m_model.source() ? m_model.source()->name : tr("The video");
        if (const std::optional<QString> library = m_model.library().libraryName()) {
            title = tr("\u201C%1\u201D isn't in this library").arg(name);
            message = tr("No event in \u201C%1\u201D holds this file. You can generate a reference timeline with "
                         "the markers alone, or point at where the video is.")
                          .arg(*library);
        } else {
            // No library was chosen: naming one would point at a place the user never picked.
            title = tr("Where is \u201C%1\u201D?").arg(name);
            message = tr("Neither the export's folder nor the reference folders hold this file. You can generate a "
                         "reference timeline with the markers alone, or point at where the video is.");
        }
        break;
    }
    case Question::mediaReplacement: {
        const std::optional<QString> &pending = m_model.pendingMediaReplacement();
        title = tr("Replace \u201C%1\u201D?").arg(m_model.media() ? m_model.media()->name : tr("the current video"));
        // The pending value is a path, of which only the last part is shown.
        message = tr("\u201C%1\u201D will replace the video for this document. Existing comments keep their frame "
                     "numbers, which may no longer line up with what's on screen.")
                      .arg(pending ? QFileInfo(*pending).fileName() : tr("This video"));
        break;
    }
    case Question::bulkDelete:
        title = bulkDeleteTitle(m_model.editing().isFiltering(), m_model.editing().visibleComments().size());
        message = tr("They can be brought back with Undo (%1).")
                      .arg(QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText));
        break;
    case Question::webReviewDuplicate: {
        // A box is opened only while an import is pending, so the empty name, round 0 and the
        // other fallbacks merely keep the dereferences valid.
        const std::optional<Model::PendingWebReviewImport> &pending = m_model.webReview().pendingWebReviewImport();
        const QString commenter = pending ? pending->commenter : QString();
        const qint64 round = pending ? pending->round : 0;
        title = tr("Round %1 from %2 is already here").arg(round).arg(commenter);
        message = tr("This project already has comments from %1 for round %2. Importing %3 again would add its %4 "
                     "comments a second time.")
                      .arg(commenter)
                      .arg(round)
                      .arg(pending ? pending->fileName : tr("this file"))
                      .arg(pending ? pending->reply.comments.size() : 0);
        break;
    }
    }
    box.setText(title);
    box.setInformativeText(message);
    Views::showPlainTexts(box);
}

// The order matters to present(): buttons appear in it, the first answer becomes the default
// unless it is destructive, and Cancel stands last in each list.
QList<DocumentPresentations::Answer> DocumentPresentations::answers(Question which)
{
    // Capturing this local reference binds the closures to the model itself, so they stay valid
    // after the function returns.
    ConverterModel &model = m_model;
    switch (which) {
    case Question::notInLibrary: {
        // Shared by all three answers, since each of them settles the question. The check avoids
        // setting a flag that is already down.
        const auto lower = [&model] {
            if (model.library().mediaNotInLibrary())
                model.library().setMediaNotInLibrary(false);
        };
        return {{tr("Reference Timeline"), Answer::Role::plain,
                 [&model, lower] {
                     // The markers go to a reference timeline; the chosen library stays.
                     model.exports().setUseBrowserClip(false);
                     lower();
                 }},
                {tr("Locate the File\u2026"), Answer::Role::plain,
                 [&model, lower] {
                     // Lowered before the picker is requested, so a later sync does not find the
                     // question still standing beside the picker.
                     lower();
                     model.requests().presentPicker(Model::FilePickerKind::media);
                 }},
                {tr("Cancel"), Answer::Role::cancel, lower}};
    }
    case Question::mediaReplacement:
        return {{tr("Replace"), Answer::Role::destructive,
                 [&model] { model.answerMediaReplacement(Model::MediaReplacementAnswer::replace); }},
                {tr("Cancel"), Answer::Role::cancel,
                 [&model] { model.answerMediaReplacement(Model::MediaReplacementAnswer::cancel); }}};
    case Question::bulkDelete:
        return {{tr("Delete"), Answer::Role::destructive, [&model] { model.editing().deleteShownComments(); }},
                {tr("Cancel"), Answer::Role::cancel, [&model] {
                     if (model.editing().isConfirmingBulkDelete())
                         model.editing().setIsConfirmingBulkDelete(false);
                 }}};
    case Question::webReviewDuplicate:
        return {{tr("Import Again"), Answer::Role::plain,
                 [&model] {
                     // A copy, because the next step empties the model's value while the reply is
                     // still needed for the merge.
                     const std::optional<Model::PendingWebReviewImport> pending = model.webReview().pendingWebReviewImport();
                     if (!pending)
                         return;
                     // Cleared before the merge, so the question no longer holds while the
                     // comments are being added.
                     model.webReview().setPendingWebReviewImport(std::nullopt);
                     model.webReview().mergeWebReviewReply(pending->reply);
                 }},
                {tr("Cancel"), Answer::Role::cancel, [&model] { model.webReview().setPendingWebReviewImport(std::nullopt); }}};
    }
    return {};
}

// Expects an empty slot and a visible window, which syncQuestion() checks. Opening a second box
// for the same question would overwrite the pointer to the first.
void DocumentPresentations::present(Question which)
{
    auto *box = new QMessageBox(&m_window);
    box->setObjectName(objectNameOf(which));
    box->setIcon(QMessageBox::Warning);
    writeTexts(which, *box);
    const QList<Answer> list = answers(which);
    QList<QPushButton *> buttons;
    // Starts at the last answer in case none has the cancel role. For the three answers of
    // notInLibrary, both this and the loop give index 2.
    qsizetype cancel = list.size() - 1;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const Answer &answer = list[i];
        QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
        if (answer.role == Answer::Role::destructive)
            role = QMessageBox::DestructiveRole;
        else if (answer.role == Answer::Role::cancel) {
            role = QMessageBox::RejectRole;
            cancel = i;
        }
        // Added once per answer, so buttons[i] belongs to list[i]; the finished handler depends on
        // the two sharing their indexes.
        buttons.append(box->addButton(answer.title, role));
    }
    // Return, like Escape and the title bar, answers Cancel where the first answer destroys.
    box->setDefaultButton(list.first().role == Answer::Role::destructive ? buttons[cancel] : buttons.first());
    box->setEscapeButton(buttons[cancel]);
    // The answers are captured by value, because the handler runs long after this function's own
    // list is gone.
    connect(box, &QDialog::finished, this, [this, which, box, buttons, list, cancel] {
        // Emptied before the answer acts, so if the question holds again after the model changes,
        // a sync can open a new box.
        m_questions[static_cast<std::size_t>(which)] = nullptr;
        // A box rejected under it (its window closing) counts as Cancel too.
        const qsizetype chosen = buttons.indexOf(static_cast<QPushButton *>(box->clickedButton()));
        // With no button found, indexOf gives -1. For bulkDelete that selects index 1, Cancel, and
        // nothing is deleted.
        list[chosen >= 0 ? chosen : cancel].act();
    });
    // Filled before the box opens, so a sync from then on finds it and does not present the
    // question twice.
    m_questions[static_cast<std::size_t>(which)] = box;
    Views::openForModel(box, &m_window);
}

// The first name present wins: the document's, then the file's, then the source's, and the
// application's own if there is none. A document named Cut 2 with unsaved changes reads "Cut 2 —
// Edited".
void DocumentPresentations::updateTitle()
{
    QString name = QStringLiteral("Vellumar");
    if (const std::optional<QString> document = m_model.documentName())
        name = *document;
    else if (m_model.fileName())
        name = *m_model.fileName();
    else if (m_model.source())
        name = m_model.source()->name;
    // X11 title bars have no subtitle line: the edited state follows the name.
    if (m_model.hasUnsavedChanges())
        name += QStringLiteral(" \u2014 ") + tr("Edited");
    // Several signals can follow from one model change, and the comparison skips writes that would
    // alter nothing.
    if (m_window.windowTitle() != name)
        m_window.setWindowTitle(name);
}

// The saved document's path comes before that of the media. With neither, the path is cleared, and
// a media URL that is not a local file also gives an empty one.
void DocumentPresentations::updateFilePath()
{
    QString path;
    if (m_model.documentURL())
        path = *m_model.documentURL();
    else if (m_model.media())
        path = m_model.media()->url.toLocalFile();
    if (m_window.windowFilePath() != path)
        m_window.setWindowFilePath(path);
}

} // namespace Window
