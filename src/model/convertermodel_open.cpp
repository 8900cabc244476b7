#include "model/convertermodel.h"

#include "media/librarytarget.h"
#include "model/exportsettings.h"
#include "model/librarylookup.h"
#include "model/messagecenter.h"
#include "model/webreviewsession.h"

using namespace Model;

void ConverterModel::setActivePicker(const std::optional<Model::FilePickerKind> &value)
{
    assign(m_state.activePicker, value, &ConverterModel::activePickerChanged);
    // The completion still needs the kind after the importer has cleared the request.
    if (value)
        m_state.pendingPicker = value;
}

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

void ConverterModel::presentPicker(FilePickerKind kind)
{
    if (m_state.activePicker || m_exports->isExporting())
        return;
    // The not-in-library alert would compete with the picker.
    m_library->setMediaNotInLibrary(false);
    setActivePicker(kind);
}

void ConverterModel::handlePickedFiles(const PickerResult &result)
{
    const std::optional<FilePickerKind> kind = std::exchange(m_state.pendingPicker, std::nullopt);
    setActivePicker(std::nullopt);
    if (result.outcome == PickerResult::Outcome::failed)
        m_messages->setErrorMessage(result.failure);
    if (!kind || result.outcome != PickerResult::Outcome::chosen || result.paths.isEmpty())
        return;
    switch (*kind) {
    case FilePickerKind::commentExport:
    case FilePickerKind::webReviewReply:
        open(result.paths);
        break;
    case FilePickerKind::media:
        m_library->setLocatedEvent(std::nullopt);
        m_library->setMediaNotInLibrary(false);
        loadMedia(result.paths.first(), std::nullopt, ReplaceQuestion::ask, MediaRequester::user);
        break;
    case FilePickerKind::library:
        m_library->chooseLibrary(result.paths.first());
        break;
    case FilePickerKind::referenceFolder:
        if (LibraryTarget::addSearchFolder(m_inputs.settings, result.paths.first())) {
            m_library->reloadReferenceFolders();
        }
        break;
    }
}
