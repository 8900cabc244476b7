#include "model/convertermodel.h"

#include "model/commentediting.h"
#include "model/documentfiles.h"
#include "model/exportfileread.h"
#include "model/exportsettings.h"
#include "model/importsettings.h"
#include "model/librarylookup.h"
#include "model/messagecenter.h"
#include "model/opensteps.h"
#include "model/reportjob.h"
#include "model/webreviewsession.h"
#include "review/parseerror.h"

#include <QFileInfo>
#include <QPointer>

#include <utility>

using namespace Model;

void ConverterModel::setFileName(const std::optional<QString> &value)
{
    assign(m_state.fileName, value, &ConverterModel::fileNameChanged);
}

void ConverterModel::setFileData(const std::optional<KeptBytes> &value)
{
    if (assign(m_state.fileData, value, &ConverterModel::fileDataChanged))
        dropKeptRecords();
}

void ConverterModel::dropKeptRecords()
{
    // Comments whose ids only the records knew keep them once the records go.
    if (m_state.commentIDsFromRecords && m_state.keptRecords)
        keepRecordIDs(m_state.keptRecords->parsed, m_state.keptCommentIDs);
    m_state.commentIDsFromRecords = false;
    m_state.keptRecords.reset();
}

void ConverterModel::setOrigin(Model::Origin value)
{
    assign(m_state.origin, value, &ConverterModel::originChanged);
}

void ConverterModel::importCommentExport(const QString &path, OpenContinuation then)
{
    // A read still running belongs to an open this one supersedes.
    m_imports->cancelFileRead();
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
        OpenSteps::startBackgroundImport(*this, path, std::move(then));
        return;
    }
    ExportFileRead read;
    ReadFile file = readWholeFile(path);
    if (!file.data) {
        read.readFailure = file.failure;
    } else {
        // Small enough to keep as it is.
        read.file = KeptExport{KeptBytes(std::move(*file.data)), fileName, QFileInfo(path).absolutePath()};
        try {
            RecordsAndSource records = OpenSteps::readExport(*this, *read.file, std::nullopt);
            read.parsed = std::move(records.parsed);
            read.source = std::move(records.source);
        } catch (const ParseError &error) {
            read.error = error;
        }
    }
    if (!read.file)
        read.file = KeptExport{KeptBytes(), fileName, std::nullopt};
    OpenSteps::settleImport(*this, std::move(read), std::move(then));
}

void OpenSteps::startBackgroundImport(ConverterModel &model, const QString &path, Continuation then)
{
    const QString fileName = QFileInfo(path).fileName();
    const ReadRecipe recipe = readRecipe(model, fileName, std::nullopt);
    model.m_imports->setFileReadRunning(fileName, true);
    const std::shared_ptr<OpenRun> run = model.m_state.openingRun;
    model.m_jobs.start<ExportFileRead>(
        JobKind::fileRead,
        [imports = QPointer<ImportSettings>(model.m_imports.get()), path, recipe](const JobContext &job) {
            // Exceptions stay on this thread: the result says what happened.
            try {
                return readExportFile(path, recipe, ImportSettings::fileReadMonitor(imports, job));
            } catch (const ReadStopped &) {
                // Cancelled: the result is dropped unseen.
                return ExportFileRead();
            }
        },
        [&model, recipe, run, then = std::move(then)](ExportFileRead read) mutable {
            model.m_imports->setFileReadRunning({}, false);
            clearForOpenedFile(model, run);
            // A setting or a video that changed while the worker read leaves its set stale.
            if (read.source && readRecipe(model, read.file->fileName, std::nullopt) != recipe) {
                read.source.reset();
                read.sourceFacts.reset();
                try {
                    read.source = readParsedExport(model, *read.parsed, read.file->fileName, std::nullopt);
                } catch (const ParseError &error) {
                    read.error = error;
                }
            }
            settleImport(model, std::move(read), std::move(then));
        });
}

void OpenSteps::settleImport(ConverterModel &model, ExportFileRead read, Continuation then)
{
    const auto goOn = [&then, &model] {
        if (then)
            then(model);
    };
    const QString fileName = read.file->fileName;
    if (!read.readFailure.isEmpty() || (!read.source && !read.error)) {
        model.m_messages->setErrorMessage(ConverterModel::tr("Can't read %1: %2").arg(fileName, read.readFailure));
        goOn();
        return;
    }
    if (read.error) {
        // The open review stays as it is; only a .csv the reader could not map gets the form.
        model.m_messages->setErrorMessage(read.error->message());
        if (read.error->kind() == ParseError::Kind::unrecognizedCSV && lowerCasedExtension(fileName) == u"csv") {
            const bool shown = read.preview ? (showColumnForm(model, *read.preview, std::nullopt), true)
                                            : openColumnForm(model, read.file->data, std::nullopt);
            if (shown)
                model.m_state.heldCSVExport = std::move(*read.file);
        }
        goOn();
        return;
    }
    model.replaceReviewAsking(
        [file = std::move(*read.file), source = std::move(*read.source), parsed = std::move(*read.parsed),
         facts = std::move(read.sourceFacts), recipe = readRecipe(model, fileName, std::nullopt)](ConverterModel &m,
                                                                                                 bool asked) {
            // Only a question gives the settings time to change before the set is opened.
            std::optional<CommentSource> current =
                asked && readRecipe(m, file.fileName, std::nullopt) != recipe
                    ? readAfterQuestion(m, file.fileName, parsed, std::nullopt)
                    : std::optional<CommentSource>(source);
            if (current)
                openImportedExport(m, file, std::move(*current), std::nullopt, parsed, facts ? &*facts : nullptr);
        },
        std::move(then));
}

void OpenSteps::openImportedExport(ConverterModel &model, KeptExport file, CommentSource source,
                                   const Mapping &mapping, ParsedExport parsed, const ReadSetFacts *worked)
{
    // What the worker found is of the set it read: a set read again since is another list.
    if (worked && !worked->describes(source.comments))
        worked = nullptr;
    ModelState &state = model.m_state;
    // A read started after this file's would replace it when done: the later open is this one.
    model.m_imports->cancelFileRead();
    dropHeldCSVExport(model);
    // A reply held for the repeated-round question belongs to the review being replaced.
    model.m_webReview->setPendingWebReviewImport(std::nullopt);
    // So do the lookups: what they found or are loading was the old review's video, and the
    // new one was read at its rate.
    ++state.reviewSerial;
    const bool rereadWithoutVideo = model.unloadLookupVideo();
    if (rereadWithoutVideo)
        model.m_library->setLocatedEvent(std::nullopt);
    state.exportFolder = file.folder;
    // The replaced review's ids are not this one's to keep when its records go below.
    state.commentIDsFromRecords = false;
    model.setFileData(file.data);
    model.setFileName(file.fileName);
    model.setOrigin(Origin::commentExport);
    model.setDocumentURL(std::nullopt);
    model.m_messages->setStatusMessage(std::nullopt);
    // Each would re-read the new file only for the base set assigned below to replace it.
    state.holdingRereads = true;
    model.m_imports->setDurationFramesText({});
    model.m_imports->setCsvColumnMapping(mapping);
    state.holdingRereads = false;
    // Recorded before the re-reads below, so that they give the comments their ids. A set the
    // worker read has the ids its records draw: a table of them, one per comment of a large
    // review, is made only if the records go while the review stays (a new column mapping).
    state.keptCommentIDs.clear();
    state.commentIDsFromRecords = worked != nullptr;
    if (!worked)
        keepCommentIDs(source, state.keptCommentIDs);
    // The set was read from these records: a re-read at other settings derives from them.
    std::optional<KeptRecords> replaced = std::exchange(
        state.keptRecords, KeptRecords{file.data, lowerCasedExtension(file.fileName), mapping, std::move(parsed)});
    // The replaced review's records, millions of them in a large file, are freed elsewhere.
    if (replaced && replaced->recordCount() >= largeToFree)
        releaseOnPool(std::move(replaced));
    model.m_imports->setCsvPreview(std::nullopt);
    model.m_editing->setExcluded({});
    model.m_editing->setSearch({});
    model.m_editing->refreshVisibleComments();
    model.m_report->clearForNewReview();
    model.removeReviewFiles();
    model.m_editing->resetAuthoring();
    model.setBaseSource(source);
    if (worked)
        state.baseFacts = worked->facts;
    model.m_messages->setErrorMessage(std::nullopt);
    model.rebuildSource();
    if (rereadWithoutVideo)
        model.reparseCommentExport();
    model.m_library->scanLibrary();
}

void ConverterModel::reparseCommentExport()
{
    if (m_state.holdingRereads)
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
            const KeptBytes &data = *m_state.fileData;
            std::optional<KeptRecords> &kept = m_state.keptRecords;
            const std::optional<CommentParser::CSVColumnMapping> &mapping = m_imports->csvColumnMapping();
            if (!kept || !kept->parsedFrom(data, extension, mapping)) {
                kept.reset();
                kept = KeptRecords{data, extension, mapping, parseCommentExport(data.bytes(), extension, mapping)};
            }
            // A setting these records don't read (a Frame.io export's rate, another format's
            // start timecode) gives the set that is already the base: nothing to read again.
            const ReadRecipe used = recipeUsedBy(
                kept->parsed, OpenSteps::readRecipe(*this, *m_state.fileName, mapping));
            if (kept->readWith != used || kept->readIntoBaseSet != m_state.baseSetsStored) {
                setBaseSource(OpenSteps::readParsedExport(
                    *this, kept->parsed, *m_state.fileName, mapping,
                    m_state.commentIDsFromRecords ? nullptr : &m_state.keptCommentIDs));
                m_state.baseReadInOrder = true;
                // A receiver of the new set may have dropped the records.
                if (kept) {
                    kept->readWith = used;
                    kept->readIntoBaseSet = m_state.baseSetsStored;
                }
            }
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

ReadRecipe OpenSteps::readRecipe(const ConverterModel &model, const QString &fileName, const Mapping &mapping)
{
    ReadRecipe recipe;
    recipe.inputs = readingInputs(model, fileName, mapping);
    recipe.commenterName = model.m_imports->commenterName();
    recipe.overrideCommenter = model.m_imports->overrideImportedCommenter();
    // The loaded video's picture size holds over the reader's, as its rate and length do.
    if (const std::optional<MediaReference> &media = model.m_state.media) {
        recipe.videoWidth = media->width;
        recipe.videoHeight = media->height;
    }
    return recipe;
}

ReadingInputs OpenSteps::readingInputs(const ConverterModel &model, const QString &fallbackName,
                                       const Mapping &mapping)
{
    ReadingInputs inputs;
    if (const std::optional<MediaReference> &media = model.m_state.media) {
        inputs.frameRate = media->frameRate;
        inputs.knownTotal = media->totalFrames;
    } else {
        inputs.frameRate = model.m_imports->frameRate();
        inputs.knownTotal = model.m_imports->durationFrames();
    }
    inputs.edlStartTimecode = model.m_imports->edlImportStartTimecodeText();
    inputs.avidStartTimecode = model.m_exports->avidStartTimecodeText();
    inputs.fallbackName = fallbackName;
    inputs.columnMapping = mapping;
    return inputs;
}

RecordsAndSource OpenSteps::readExport(const ConverterModel &model, const KeptExport &file, const Mapping &mapping)
{
    return readExportKeepingRecords(file.data.bytes(), lowerCasedExtension(file.fileName),
                                    readRecipe(model, file.fileName, mapping));
}

CommentSource OpenSteps::readParsedExport(const ConverterModel &model, const ParsedExport &parsed,
                                          const QString &fileName, const Mapping &mapping, QList<QUuid> *keptIDs)
{
    return sourceByRecipe(parsed, readRecipe(model, fileName, mapping), keptIDs);
}

std::optional<CommentSource> OpenSteps::readAfterQuestion(ConverterModel &model, const QString &fileName,
                                                          const ParsedExport &parsed, const Mapping &mapping)
{
    try {
        return readParsedExport(model, parsed, fileName, mapping);
    } catch (const ParseError &error) {
        model.m_messages->setErrorMessage(error.message());
        return std::nullopt;
    }
}
