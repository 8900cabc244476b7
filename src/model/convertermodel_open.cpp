#include "model/convertermodel.h"

#include "model/filepickers.h"
#include "model/importsettings.h"
#include "model/messagecenter.h"
#include "model/opensteps.h"
#include "model/webreviewsession.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

using namespace Model;

void ConverterModel::open(const QStringList &paths)
{
    // A read still running belongs to the open before: its set must never land over this one.
    m_imports->cancelFileRead();
    // So does the rest of an earlier hand-off's files.
    auto run = std::make_shared<OpenRun>(OpenRun{paths});
    m_state.currentRun = run;
    OpenSteps::openInOrder(*this, run);
}

void ConverterModel::cancelOpening()
{
    if (!m_state.currentRun)
        return;
    // The file being opened goes on to its end; no later one starts.
    m_state.currentRun.reset();
    setOpeningProgress(0, 0);
}

void ConverterModel::setOpeningProgress(qsizetype number, qsizetype count)
{
    if (m_state.openingFileNumber == number && m_state.openingFileCount == count)
        return;
    m_state.openingFileNumber = number;
    m_state.openingFileCount = count;
    emit openingProgressChanged();
}

void OpenSteps::openNextLater(ConverterModel &model, const std::shared_ptr<OpenRun> &run)
{
    if (model.m_state.currentRun != run || run->next >= run->paths.size()) {
        if (model.m_state.currentRun == run) {
            model.m_state.currentRun.reset();
            model.setOpeningProgress(0, 0);
        }
        return;
    }
    // One file a turn of the event loop: the windows keep answering between files, and Cancel
    // is seen before the next one starts.
    model.setOpeningProgress(run->next + 1, run->paths.size());
    QTimer::singleShot(0, &model, [model = &model, run] {
        if (model->m_state.currentRun == run)
            openInOrder(*model, run);
    });
}

void OpenSteps::clearForOpenedFile(ConverterModel &model, const std::shared_ptr<OpenRun> &run)
{
    if (!run || run->cleared)
        return;
    run->cleared = true;
    model.m_messages->setSuccessNotice(std::nullopt);
    // Every opened file brings all warnings back.
    model.m_messages->setDismissedWarnings({});
}

void OpenSteps::openInOrder(ConverterModel &model, const std::shared_ptr<OpenRun> &run)
{
    if (run->next < run->paths.size()) {
        QString path = run->paths.at(run->next++);
        // A folder may come with a trailing slash, which would leave it no name to be told by.
        while (path.size() > 1 && path.endsWith(u'/'))
            path.chop(1);
        run->inLoop = true;
        run->handedOn = false;
        // Called at once by a file that asked nothing, later by one whose question was
        // answered, never after Cancel.
        Continuation next = [run](ConverterModel &m) {
            if (run->inLoop)
                run->handedOn = true;
            else
                openNextLater(m, run);
        };
        model.m_state.openingRun = run;
        const OpenTarget target = openTarget(path);
        const bool onWorker = target != OpenTarget::media && model.m_imports->readsInBackground(path)
                              && (target != OpenTarget::webReviewReply || model.m_webReview->acceptsReplies());
        // A file read on a worker clears when its read comes back, so that Cancel keeps all.
        if (!onWorker)
            clearForOpenedFile(model, run);
        switch (target) {
        case OpenTarget::commentExport:
            model.importCommentExport(path, std::move(next));
            break;
        case OpenTarget::document:
            model.openDocument(path, std::move(next));
            break;
        case OpenTarget::media:
            model.loadMedia(path, std::nullopt, ReplaceQuestion::ask, MediaRequester::user);
            next(model);
            break;
        case OpenTarget::webReviewReply:
            if (onWorker) {
                startBackgroundReplyRead(model, path, std::move(next));
                break;
            }
            model.m_webReview->importWebReviewReply(path);
            next(model);
            break;
        }
        model.m_state.openingRun.reset();
        run->inLoop = false;
        if (!run->handedOn) {
            // A question or a read holds the run; its answer goes on, Cancel ends it.
            if (model.m_state.currentRun == run)
                model.setOpeningProgress(0, 0);
            return;
        }
    }
    openNextLater(model, run);
}

void OpenSteps::startBackgroundReplyRead(ConverterModel &model, const QString &path, Continuation then)
{
    const QString fileName = QFileInfo(path).fileName();
    model.m_imports->setFileReadRunning(fileName, true);
    const std::shared_ptr<OpenRun> run = model.m_state.openingRun;
    model.m_jobs.start<WebReviewSession::ReplyFileRead>(
        JobKind::fileRead,
        [imports = QPointer<ImportSettings>(model.m_imports.get()), path](const JobContext &job) {
            try {
                return WebReviewSession::readReplyFile(path, ImportSettings::fileReadMonitor(imports, job));
            } catch (const ReadStopped &) {
                // Cancelled: the result is dropped unseen.
                return WebReviewSession::ReplyFileRead();
            }
        },
        [&model, fileName, run, then = std::move(then)](WebReviewSession::ReplyFileRead read) {
            model.m_imports->setFileReadRunning({}, false);
            clearForOpenedFile(model, run);
            model.m_webReview->importReadReply(fileName, std::move(read));
            if (then)
                then(model);
        });
}
