#pragma once

// The steps between a file handed to the model and the review it opens: the run of a hand-off's
// files, reading a comment export (at once or on a worker) and settling its import, the column
// form for a .csv the reader could not map, and opening a read document. They work on the
// model's own state, so the model names them as a friend; only the model's sources include
// this header, and it needs none of the model's.

#include "model/exportfileread.h"
#include "model/exportreading.h"
#include "model/keptbytes.h"
#include "review/csvreader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ConverterModel;
struct VellumarDocument;

namespace Model {

/// The files of one hand-off, opened one after another.
struct OpenRun {
    QStringList paths;
    qsizetype next = 0;
    /// The loop is inside the current file's hand-off.
    bool inLoop = false;
    /// The current file's hand-off is done: the loop goes on.
    bool handedOn = false;
    /// The question before unsaved work is replaced was asked in this hand-off.
    bool asked = false;
    /// The notice and the dismissed warnings of the review before went: once per hand-off.
    bool cleared = false;
};

struct OpenSteps {
    /// The model's OpenContinuation: runs after a step is done with its file, not after Cancel.
    using Continuation = std::function<void(ConverterModel &)>;
    using Mapping = std::optional<CommentParser::CSVColumnMapping>;

    /// Opens the run's next file. A file whose question or read waits pauses the run, which goes
    /// on from the answer; Cancel ends it.
    static void openInOrder(ConverterModel &model, const std::shared_ptr<OpenRun> &run);
    /// Opens the run's next file on a later turn of the event loop, while the run is the
    /// current one; ends the run after its last.
    static void openNextLater(ConverterModel &model, const std::shared_ptr<OpenRun> &run);
    /// The success notice goes and every warning comes back, once per hand-off: when its first
    /// file is opened, or its read on a worker came back. A read cancelled leaves both.
    static void clearForOpenedFile(ConverterModel &model, const std::shared_ptr<OpenRun> &run);

    // Reading a comment export.
    [[nodiscard]] static ReadingInputs readingInputs(const ConverterModel &model, const QString &fallbackName,
                                                     const Mapping &mapping);
    /// What reading an export of this name with this mapping depends on now.
    [[nodiscard]] static ReadRecipe readRecipe(const ConverterModel &model, const QString &fileName,
                                               const Mapping &mapping);
    /// Reads the bytes as a file of this name, with the default commenter applied, keeping the
    /// records. Throws ParseError.
    [[nodiscard]] static RecordsAndSource readExport(const ConverterModel &model, const KeptExport &file,
                                                     const Mapping &mapping);
    /// readExport from records parsed already, named after the file; with `keptIDs`, the
    /// comments keep the ids of that table (see sourceByRecipe).
    [[nodiscard]] static CommentSource readParsedExport(const ConverterModel &model, const ParsedExport &parsed,
                                                        const QString &fileName, const Mapping &mapping,
                                                        QList<QUuid> *keptIDs = nullptr);
    /// Derives the set from the file's records again once a question was answered, since a video
    /// may have loaded meanwhile; none, with the error shown, when it no longer reads.
    static std::optional<CommentSource> readAfterQuestion(ConverterModel &model, const QString &fileName,
                                                          const ParsedExport &parsed, const Mapping &mapping);

    // Importing it.
    /// Reads a large export on a worker, then settles the import as a small one is.
    static void startBackgroundImport(ConverterModel &model, const QString &path, Continuation then);
    /// The import once the file was read (or failed to read) and its comment set made.
    static void settleImport(ConverterModel &model, ExportFileRead read, Continuation then);
    /// The import from keeping the file onward: the read set becomes the open review, read with
    /// `mapping`, which stays in force. `worked` is what the worker found of the set it read,
    /// used when `source` is still that set.
    static void openImportedExport(ConverterModel &model, KeptExport file, CommentSource source,
                                   const Mapping &mapping, ParsedExport parsed,
                                   const ReadSetFacts *worked = nullptr);

    /// Reads and decodes a large web review reply on a worker, then takes it as a small one is.
    static void startBackgroundReplyRead(ConverterModel &model, const QString &path, Continuation then);

    // The column form.
    /// Fills the mapping form from the bytes and opens it; false when they give no preview.
    static bool openColumnForm(ConverterModel &model, const KeptBytes &data, const Mapping &inForce);
    static void showColumnForm(ConverterModel &model, const CommentParser::CSVPreview &preview,
                               const Mapping &inForce);
    static void importHeldCSV(ConverterModel &model, const CommentParser::CSVColumnMapping &mapping);
    /// Lets a file held for the mapping form go, and closes the form that shows it.
    static void dropHeldCSVExport(ConverterModel &model);

    // Opening a document.
    /// Reads and decodes a large document on a worker, then opens it as a small one is.
    static void startBackgroundDocumentOpen(ConverterModel &model, const QString &path, Continuation then);
    /// The open from the reset onward, with the document read already. The set takes the
    /// document's comments: each read document is opened once.
    static void openReadDocument(ConverterModel &model, const QString &path, VellumarDocument &document);
    static void openDocumentVideo(ConverterModel &model, const VellumarDocument &document);
    static void openDocumentLibrary(ConverterModel &model, const VellumarDocument &document);
};

} // namespace Model
