#include "model/convertermodel.h"

#include "model/commentediting.h"
#include "model/documentfiles.h"
#include "model/exportsettings.h"
#include "model/importsettings.h"
#include "model/librarylookup.h"
#include "model/messagecenter.h"
#include "model/reportjob.h"
#include "model/webreviewsession.h"
#include "review/parseerror.h"

#include <QFileInfo>

#include <utility>

using namespace Model;

void ConverterModel::setFileName(const std::optional<QString> &value)
{
    assign(m_state.fileName, value, &ConverterModel::fileNameChanged);
}

void ConverterModel::setFileData(const std::optional<QByteArray> &value)
{
    if (assign(m_state.fileData, value, &ConverterModel::fileDataChanged))
        m_state.keptRecords.reset();
}

void ConverterModel::setOrigin(Model::Origin value)
{
    assign(m_state.origin, value, &ConverterModel::originChanged);
}

void ConverterModel::importCommentExport(const QString &path, OpenContinuation then)
{
    const QString fileName = QFileInfo(path).fileName();
    // No byte of a file that no reader takes is read: it may be a video of gigabytes.
    if (const QString extension = lowerCasedExtension(fileName);
        !hasCommentReader(extension) && !notRegularFile(path)) {
        m_messages->setErrorMessage(ParseError::unsupportedFormat(extension).message());
        if (then)
            then(*this);
        return;
    }
    if (m_imports->readsInBackground(path)) {
        startBackgroundImport(path, std::move(then));
        return;
    }
    ExportFileRead read;
    ReadFile file = readWholeFile(path);
    if (!file.data) {
        read.readFailure = file.failure;
    } else {
        read.file = KeptExport{std::move(*file.data), fileName, QFileInfo(path).absolutePath()};
        try {
            RecordsAndSource records = readExport(*read.file, std::nullopt);
            read.parsed = std::move(records.parsed);
            read.source = std::move(records.source);
        } catch (const ParseError &error) {
            read.error = error;
        }
    }
    if (!read.file)
        read.file = KeptExport{{}, fileName, std::nullopt};
    settleImport(std::move(read), std::move(then));
}

void ConverterModel::startBackgroundImport(const QString &path, OpenContinuation then)
{
    const QString fileName = QFileInfo(path).fileName();
    const QString folder = QFileInfo(path).absolutePath();
    const ReadRecipe recipe = readRecipe(fileName, std::nullopt);
    m_imports->setFileReadRunning(fileName, true);
    m_jobs.start<ExportFileRead>(
        JobKind::fileRead,
        [this, path, fileName, folder, recipe](const JobContext &job) {
            // Exceptions stay on this thread: the result says what happened.
            ExportFileRead read;
            const ReadMonitor monitor = m_imports->fileReadMonitor(job);
            try {
                ReadFile file = readWholeFile(path, monitor.part(0, 0.1));
                if (!file.data) {
                    read.readFailure = file.failure;
                    read.file = KeptExport{{}, fileName, std::nullopt};
                    return read;
                }
                read.file = KeptExport{std::move(*file.data), fileName, folder};
                const QString extension = lowerCasedExtension(fileName);
                try {
                    RecordsAndSource records =
                        readExportKeepingRecords(read.file->data, extension, recipe, monitor.part(0.1, 1));
                    read.parsed = std::move(records.parsed);
                    read.source = std::move(records.source);
                } catch (const ParseError &error) {
                    read.error = error;
                    if (error.kind() == ParseError::Kind::unrecognizedCSV && extension == u"csv") {
                        try {
                            read.preview = CommentParser::csvPreview(read.file->data, columnFormSampleRows);
                        } catch (const ParseError &) {
                        }
                    }
                }
            } catch (const ReadStopped &) {
                // Cancelled: the result is dropped unseen.
                return ExportFileRead();
            }
            return read;
        },
        [this, recipe, then = std::move(then)](ExportFileRead read) mutable {
            m_imports->setFileReadRunning({}, false);
            // A setting or a video that changed while the worker read leaves its set stale.
            if (read.source && readRecipe(read.file->fileName, std::nullopt) != recipe) {
                read.source.reset();
                try {
                    read.source = readParsedExport(*read.parsed, read.file->fileName, std::nullopt);
                } catch (const ParseError &error) {
                    read.error = error;
                }
            }
            settleImport(std::move(read), std::move(then));
        });
}

void ConverterModel::settleImport(ExportFileRead read, OpenContinuation then)
{
    const auto goOn = [&then, this] {
        if (then)
            then(*this);
    };
    const QString fileName = read.file->fileName;
    if (!read.readFailure.isEmpty() || (!read.source && !read.error)) {
        m_messages->setErrorMessage(tr("Can't read %1: %2").arg(fileName, read.readFailure));
        goOn();
        return;
    }
    if (read.error) {
        // The open review stays as it is; only a .csv the reader could not map gets the form.
        m_messages->setErrorMessage(read.error->message());
        if (read.error->kind() == ParseError::Kind::unrecognizedCSV && lowerCasedExtension(fileName) == u"csv") {
            const bool shown = read.preview ? (showColumnForm(*read.preview, std::nullopt), true)
                                            : openColumnForm(read.file->data, std::nullopt);
            if (shown)
                m_state.heldCSVExport = std::move(*read.file);
        }
        goOn();
        return;
    }
    replaceReviewAsking(
        [file = std::move(*read.file), source = std::move(*read.source), parsed = std::move(*read.parsed),
         recipe = readRecipe(fileName, std::nullopt)](ConverterModel &model, bool asked) {
            // Only a question gives the settings time to change before the set is opened.
            std::optional<CommentSource> current =
                asked && model.readRecipe(file.fileName, std::nullopt) != recipe
                    ? model.readAfterQuestion(file.fileName, parsed, std::nullopt)
                    : std::optional<CommentSource>(source);
            if (current)
                model.openImportedExport(file, std::move(*current), std::nullopt, parsed);
        },
        std::move(then));
}

void ConverterModel::openImportedExport(KeptExport file, CommentSource source,
                                        const std::optional<CommentParser::CSVColumnMapping> &mapping,
                                        ParsedExport parsed)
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
    // Each would re-read the new file only for the base set assigned below to replace it.
    m_holdingRereads = true;
    m_imports->setDurationFramesText({});
    m_imports->setCsvColumnMapping(mapping);
    m_holdingRereads = false;
    // The set was read from these records: a re-read at other settings derives from them.
    m_state.keptRecords = KeptRecords{file.data, lowerCasedExtension(file.fileName), mapping, std::move(parsed)};
    m_imports->setCsvPreview(std::nullopt);
    m_editing->setExcluded({});
    m_editing->setSearch({});
    m_editing->refreshVisibleComments();
    m_report->clearForNewReview();
    removeReviewFiles();
    m_editing->resetAuthoring();
    setBaseSource(source);
    m_messages->setErrorMessage(std::nullopt);
    rebuildSource();
    if (rereadWithoutVideo)
        reparseCommentExport();
    m_library->scanLibrary();
}

void ConverterModel::reparseCommentExport()
{
    if (m_holdingRereads)
        return;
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
            const QString extension = lowerCasedExtension(*m_state.fileName);
            const QByteArray &data = *m_state.fileData;
            std::optional<KeptRecords> &kept = m_state.keptRecords;
            const std::optional<CommentParser::CSVColumnMapping> &mapping = m_imports->csvColumnMapping();
            if (!kept || !kept->parsedFrom(data, extension, mapping)) {
                kept.reset();
                kept = KeptRecords{data, extension, mapping, parseCommentExport(data, extension, mapping)};
            }
            CommentSource source = readParsedExport(kept->parsed, *m_state.fileName, mapping);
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

ReadRecipe ConverterModel::readRecipe(const QString &fileName,
                                      const std::optional<CommentParser::CSVColumnMapping> &mapping) const
{
    ReadRecipe recipe;
    recipe.inputs = readingInputs(fileName, mapping);
    recipe.commenterName = m_imports->commenterName();
    recipe.overrideCommenter = m_imports->overrideImportedCommenter();
    // The loaded video's picture size holds over the reader's, as its rate and length do.
    if (m_state.media) {
        recipe.videoWidth = m_state.media->width;
        recipe.videoHeight = m_state.media->height;
    }
    return recipe;
}

ReadingInputs ConverterModel::readingInputs(const QString &fallbackName,
                                            const std::optional<CommentParser::CSVColumnMapping> &mapping) const
{
    ReadingInputs inputs;
    if (m_state.media) {
        inputs.frameRate = m_state.media->frameRate;
        inputs.knownTotal = m_state.media->totalFrames;
    } else {
        inputs.frameRate = m_imports->frameRate();
        inputs.knownTotal = m_imports->durationFrames();
    }
    inputs.edlStartTimecode = m_imports->edlImportStartTimecodeText();
    inputs.avidStartTimecode = m_exports->avidStartTimecodeText();
    inputs.fallbackName = fallbackName;
    inputs.columnMapping = mapping;
    return inputs;
}

RecordsAndSource ConverterModel::readExport(const KeptExport &file,
                                            const std::optional<CommentParser::CSVColumnMapping> &mapping) const
{
    return readExportKeepingRecords(file.data, lowerCasedExtension(file.fileName), readRecipe(file.fileName, mapping));
}

CommentSource ConverterModel::readParsedExport(const ParsedExport &parsed, const QString &fileName,
                                               const std::optional<CommentParser::CSVColumnMapping> &mapping) const
{
    const ReadRecipe recipe = readRecipe(fileName, mapping);
    CommentSource source = parsedCommentSource(parsed, recipe.inputs);
    applyRecipe(source, recipe);
    return source;
}

std::optional<CommentSource> ConverterModel::readAfterQuestion(const QString &fileName, const ParsedExport &parsed,
                                                              const std::optional<CommentParser::CSVColumnMapping> &mapping)
{
    try {
        return readParsedExport(parsed, fileName, mapping);
    } catch (const ParseError &error) {
        m_messages->setErrorMessage(error.message());
        return std::nullopt;
    }
}
