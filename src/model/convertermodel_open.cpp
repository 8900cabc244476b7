#include "model/convertermodel.h"

#include "model/messagecenter.h"
#include "model/webreviewsession.h"

using namespace Model;

void ConverterModel::open(const QStringList &paths)
{
    m_messages->setSuccessNotice(std::nullopt);
    // Every opened file brings all warnings back.
    m_messages->setDismissedWarnings({});
    openInOrder(std::make_shared<OpenRun>(OpenRun{paths}));
}

void ConverterModel::openInOrder(const std::shared_ptr<OpenRun> &run)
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
        OpenContinuation next = [run](ConverterModel &model) {
            if (run->inLoop)
                run->handedOn = true;
            else
                model.openInOrder(run);
        };
        m_openingRun = run;
        switch (openTarget(path)) {
        case OpenTarget::commentExport:
            importCommentExport(path, std::move(next));
            break;
        case OpenTarget::document:
            openDocument(path, std::move(next));
            break;
        case OpenTarget::media:
            loadMedia(path, std::nullopt, ReplaceQuestion::ask, MediaRequester::user);
            next(*this);
            break;
        case OpenTarget::webReviewReply:
            m_webReview->importWebReviewReply(path);
            next(*this);
            break;
        }
        m_openingRun.reset();
        run->inLoop = false;
        if (!run->handedOn)
            return;
    }
}
