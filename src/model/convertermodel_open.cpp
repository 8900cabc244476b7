#include "model/convertermodel.h"

#include "media/librarytarget.h"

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
    setSuccessNotice(std::nullopt);
    // Every opened file brings all warnings back.
    setDismissedWarnings({});
    openInOrder(paths);
}

void ConverterModel::openInOrder(QStringList paths)
{
    if (paths.isEmpty())
        return;
    const QString path = paths.takeFirst();
    // While a file asks before replacing unsaved work, the rest of the call waits for the
    // answer; Cancel drops it.
    OpenContinuation next = [rest = std::move(paths)](ConverterModel &model) { model.openInOrder(rest); };
    switch (openTarget(path)) {
    case OpenTarget::commentExport:
        importCommentExport(path, std::move(next));
        return;
    case OpenTarget::document:
        openDocument(path, std::move(next));
        return;
    case OpenTarget::media:
        loadMedia(path, std::nullopt, ReplaceQuestion::ask, MediaRequester::user);
        break;
    case OpenTarget::webReviewReply:
        importWebReviewReply(path);
        break;
    }
    next(*this);
}

void ConverterModel::presentPicker(FilePickerKind kind)
{
    if (m_state.activePicker || m_state.isExporting)
        return;
    // The not-in-library alert would compete with the picker.
    setMediaNotInLibrary(false);
    setActivePicker(kind);
}

void ConverterModel::handlePickedFiles(const PickerResult &result)
{
    const std::optional<FilePickerKind> kind = std::exchange(m_state.pendingPicker, std::nullopt);
    setActivePicker(std::nullopt);
    if (result.outcome == PickerResult::Outcome::failed)
        setErrorMessage(result.failure);
    if (!kind || result.outcome != PickerResult::Outcome::chosen || result.paths.isEmpty())
        return;
    switch (*kind) {
    case FilePickerKind::commentExport:
    case FilePickerKind::webReviewReply:
        open(result.paths);
        break;
    case FilePickerKind::media:
        setLocatedEvent(std::nullopt);
        setMediaNotInLibrary(false);
        loadMedia(result.paths.first(), std::nullopt, ReplaceQuestion::ask, MediaRequester::user);
        break;
    case FilePickerKind::library:
        chooseLibrary(result.paths.first());
        break;
    case FilePickerKind::referenceFolder:
        if (LibraryTarget::addSearchFolder(m_inputs.settings, result.paths.first())) {
            setReferenceFolders(LibraryTarget::searchFolders(m_inputs.settings));
            refreshDiscoveredLibraries();
        }
        break;
    }
}
