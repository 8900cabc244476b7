#include "model/convertermodel.h"

#include "model/filepickers.h"
#include "model/messagecenter.h"
#include "model/opensteps.h"
#include "model/webreviewsession.h"

using namespace Model;

void ConverterModel::open(const QStringList &paths)
{
    m_messages->setSuccessNotice(std::nullopt);
    // Every opened file brings all warnings back.
    m_messages->setDismissedWarnings({});
    OpenSteps::openInOrder(*this, std::make_shared<OpenRun>(OpenRun{paths}));
}

void OpenSteps::openInOrder(ConverterModel &model, const std::shared_ptr<OpenRun> &run)
{
    while (run->next < run->paths.size()) {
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
                openInOrder(m, run);
        };
        model.m_state.openingRun = run;
        switch (openTarget(path)) {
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
            model.m_webReview->importWebReviewReply(path);
            next(model);
            break;
        }
        model.m_state.openingRun.reset();
        run->inLoop = false;
        if (!run->handedOn)
            return;
    }
}
