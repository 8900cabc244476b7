#include "model/convertermodel.h"

#include "model/documentfiles.h"
#include "model/librarylookup.h"
#include "model/messagecenter.h"
#include "model/reportjob.h"
#include "model/webreviewsession.h"
#include "review/parseerror.h"

#include <QFileInfo>

using namespace Model;

void ConverterModel::setFileName(const std::optional<QString> &value)
{
    assign(m_state.fileName, value, &ConverterModel::fileNameChanged);
}

void ConverterModel::setFileData(const std::optional<QByteArray> &value)
{
    assign(m_state.fileData, value, &ConverterModel::fileDataChanged);
}

void ConverterModel::setOrigin(Model::Origin value)
{
    assign(m_state.origin, value, &ConverterModel::originChanged);
}

void ConverterModel::setFrameRate(const FrameRate &value)
{
    assign(m_state.frameRate, value, &ConverterModel::frameRateChanged);
    reparseCommentExport();
}

void ConverterModel::setDurationFramesText(const QString &value)
{
    assign(m_state.durationFramesText, value, &ConverterModel::durationFramesTextChanged);
    reparseCommentExport();
}

void ConverterModel::setCsvColumnMapping(const std::optional<CommentParser::CSVColumnMapping> &value)
{
    assign(m_state.csvColumnMapping, value, &ConverterModel::csvColumnMappingChanged);
    reparseCommentExport();
}

void ConverterModel::setCsvPreview(const std::optional<CommentParser::CSVPreview> &value)
{
    assign(m_state.csvPreview, value, &ConverterModel::csvPreviewChanged);
}

void ConverterModel::setIsChoosingCSVColumns(bool value)
{
    assign(m_state.isChoosingCSVColumns, value, &ConverterModel::isChoosingCSVColumnsChanged);
    // A file held for the form has no other way in: closing the form lets it go.
    if (!value)
        m_state.heldCSVExport.reset();
}

void ConverterModel::setPendingCSVMapping(const Model::PendingCSVMapping &value)
{
    assign(m_state.pendingCSVMapping, value, &ConverterModel::pendingCSVMappingChanged);
}

void ConverterModel::importCommentExport(const QString &path, OpenContinuation then)
{
    const auto goOn = [&then, this] {
        if (then)
            then(*this);
    };
    const QString fileName = QFileInfo(path).fileName();
    // No byte of a file that no reader takes is read: it may be a video of gigabytes.
    if (const QString extension = lowerCasedExtension(fileName);
        !hasCommentReader(extension) && !notRegularFile(path)) {
        m_messages->setErrorMessage(ParseError::unsupportedFormat(extension).message());
        goOn();
        return;
    }
    ReadFile file = readWholeFile(path);
    if (!file.data) {
        m_messages->setErrorMessage(tr("Can't read %1: %2").arg(fileName, file.failure));
        goOn();
        return;
    }
    KeptExport read{std::move(*file.data), fileName, QFileInfo(path).absolutePath()};
    CommentSource source;
    try {
        source = readExport(read, std::nullopt);
    } catch (const ParseError &error) {
        // The open review stays as it is; only a .csv the reader could not map gets the form.
        m_messages->setErrorMessage(error.message());
        if (error.kind() == ParseError::Kind::unrecognizedCSV && lowerCasedExtension(fileName) == u"csv"
            && openColumnForm(read.data, std::nullopt)) {
            m_state.heldCSVExport = std::move(read);
        }
        goOn();
        return;
    }
    replaceReviewAsking(
        [read = std::move(read), source = std::move(source)](ConverterModel &model, bool asked) {
            std::optional<CommentSource> current = asked ? model.readAfterQuestion(read, std::nullopt) : source;
            if (current)
                model.openImportedExport(read, std::move(*current), std::nullopt);
        },
        std::move(then));
}

void ConverterModel::openImportedExport(KeptExport file, CommentSource source,
                                        const std::optional<CommentParser::CSVColumnMapping> &mapping)
{
    dropHeldCSVExport();
    // A reply held for the repeated-round question belongs to the review being replaced.
    m_webReview->setPendingWebReviewImport(std::nullopt);
    // So do the lookups: what they found or are loading was the old review's video, and the
    // new one was read at its rate.
    ++m_state.reviewSerial;
    const bool rereadWithoutVideo = unloadLookupVideo();
    if (rereadWithoutVideo)
        m_library->setLocatedEvent(std::nullopt);
    m_state.exportFolder = file.folder;
    // Recorded first, so that the re-reads below already give the comments their ids.
    m_state.keptCommentIDs.clear();
    keepCommentIDs(source, m_state.keptCommentIDs);
    setFileData(file.data);
    setFileName(file.fileName);
    setOrigin(Origin::commentExport);
    setDocumentURL(std::nullopt);
    m_messages->setStatusMessage(std::nullopt);
    // Each re-reads the new file; the base set assigned below replaces what they read.
    setDurationFramesText({});
    setCsvColumnMapping(mapping);
    setCsvPreview(std::nullopt);
    setExcluded({});
    setSearch({});
    refreshVisibleComments();
    m_report->clearForNewReview();
    removeReviewFiles();
    resetAuthoring();
    setBaseSource(source);
    m_messages->setErrorMessage(std::nullopt);
    rebuildSource();
    if (rereadWithoutVideo)
        reparseCommentExport();
    m_library->scanLibrary();
}

void ConverterModel::reparseCommentExport()
{
    switch (m_state.origin) {
    case Origin::document:
        if (m_state.media && m_state.baseSource) {
            CommentSource source = *m_state.baseSource;
            source.frameRate = m_state.media->frameRate;
            source.totalFrames = m_state.media->totalFrames;
            source.width = m_state.media->width;
            source.height = m_state.media->height;
            setBaseSource(source);
        }
        break;
    case Origin::mediaOnly:
        if (m_state.media) {
            CommentSource source;
            source.name = m_state.media->name;
            source.frameRate = m_state.media->frameRate;
            source.totalFrames = m_state.media->totalFrames;
            source.width = m_state.media->width;
            source.height = m_state.media->height;
            setBaseSource(source);
            m_messages->setErrorMessage(std::nullopt);
        }
        break;
    case Origin::commentExport:
    case Origin::empty:
        if (!m_state.fileData || !m_state.fileName) {
            setBaseSource(std::nullopt);
            break;
        }
        try {
            CommentSource source = readExport({*m_state.fileData, *m_state.fileName, std::nullopt},
                                              m_state.csvColumnMapping);
            keepCommentIDs(source, m_state.keptCommentIDs);
            setBaseSource(source);
            m_messages->setErrorMessage(std::nullopt);
        } catch (const ParseError &error) {
            // The kept bytes, the layers and the history stay: settings that suit the file
            // bring the review back, and the error says meanwhile why it went away.
            setBaseSource(std::nullopt);
            m_messages->setErrorMessage(error.message());
        }
        break;
    }
    rebuildSource();
}

ReadingInputs ConverterModel::readingInputs(const QString &fallbackName,
                                            const std::optional<CommentParser::CSVColumnMapping> &mapping) const
{
    ReadingInputs inputs;
    if (m_state.media) {
        inputs.frameRate = m_state.media->frameRate;
        inputs.knownTotal = m_state.media->totalFrames;
    } else {
        inputs.frameRate = m_state.frameRate;
        inputs.knownTotal = durationFrames();
    }
    inputs.edlStartTimecode = m_state.edlImportStartTimecodeText;
    inputs.avidStartTimecode = m_state.avidStartTimecodeText;
    inputs.fallbackName = fallbackName;
    inputs.columnMapping = mapping;
    return inputs;
}

CommentSource ConverterModel::readExport(const KeptExport &file,
                                         const std::optional<CommentParser::CSVColumnMapping> &mapping) const
{
    CommentSource source = readCommentExport(file.data, lowerCasedExtension(file.fileName),
                                             readingInputs(file.fileName, mapping));
    applyCommenterOverride(source);
    // The loaded video's picture size holds over the reader's, as its rate and length do.
    if (m_state.media) {
        source.width = m_state.media->width;
        source.height = m_state.media->height;
    }
    return source;
}

std::optional<CommentSource> ConverterModel::readAfterQuestion(const KeptExport &file,
                                                              const std::optional<CommentParser::CSVColumnMapping> &mapping)
{
    try {
        return readExport(file, mapping);
    } catch (const ParseError &error) {
        m_messages->setErrorMessage(error.message());
        return std::nullopt;
    }
}

std::optional<qint64> ConverterModel::durationFrames() const
{
    return Model::durationFrames(m_state.durationFramesText);
}

bool ConverterModel::needsImportSettings() const
{
    return !m_state.media && m_state.fileName && readsWithImportSettings(lowerCasedExtension(*m_state.fileName));
}

void ConverterModel::applyCommenterOverride(CommentSource &source) const
{
    Model::applyCommenterOverride(source, m_state.commenterName, m_state.overrideImportedCommenter);
}
