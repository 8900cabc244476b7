#pragma once

// Only the model's own sources include this: the steps of the import between reading a comment
// export and opening it, and of the column-mapping form. They work on the model's state, so the
// class is nested in the model; keeping them out of the model's header keeps a change to a step
// from rebuilding every window.

#include "model/convertermodel.h"
#include "model/exportreading.h"
#include "review/csvreader.h"

#include <QByteArray>
#include <QString>

#include <optional>

class ConverterModel::ImportSteps
{
public:
    explicit ImportSteps(ConverterModel &model) : m_model(model) {}

    /// The import from keeping the file onward: the read set becomes the open review, read with
    /// `mapping`, which stays in force.
    void openImportedExport(Model::KeptExport file, CommentSource source,
                            const std::optional<CommentParser::CSVColumnMapping> &mapping, Model::ParsedExport parsed);
    [[nodiscard]] Model::ReadingInputs readingInputs(const QString &fallbackName,
                                                     const std::optional<CommentParser::CSVColumnMapping> &mapping) const;
    /// Reads the bytes as a file of this name, with the default commenter applied, keeping the
    /// records. Throws ParseError.
    [[nodiscard]] Model::RecordsAndSource readExport(const Model::KeptExport &file,
                                                     const std::optional<CommentParser::CSVColumnMapping> &mapping) const;
    /// What reading an export of this name with this mapping depends on now.
    [[nodiscard]] Model::ReadRecipe readRecipe(const QString &fileName,
                                               const std::optional<CommentParser::CSVColumnMapping> &mapping) const;
    /// The import once the file was read (or failed to read) and its comment set made.
    void settleImport(Model::ExportFileRead read, OpenContinuation then);
    /// Reads a large export on a worker, then settles the import as a small one is.
    void startBackgroundImport(const QString &path, OpenContinuation then);
    /// readExport from records parsed already, named after the file.
    [[nodiscard]] CommentSource readParsedExport(const Model::ParsedExport &parsed, const QString &fileName,
                                                 const std::optional<CommentParser::CSVColumnMapping> &mapping) const;
    /// Derives the set from the file's records again once a question was answered, since a video
    /// may have loaded meanwhile; none, with the error shown, when it no longer reads.
    std::optional<CommentSource> readAfterQuestion(const QString &fileName, const Model::ParsedExport &parsed,
                                                   const std::optional<CommentParser::CSVColumnMapping> &mapping);
    /// Fills the mapping form from the bytes and opens it; false when they give no preview.
    bool openColumnForm(const QByteArray &data, const std::optional<CommentParser::CSVColumnMapping> &inForce);
    void showColumnForm(const CommentParser::CSVPreview &preview,
                        const std::optional<CommentParser::CSVColumnMapping> &inForce);
    void importHeldCSV(const CommentParser::CSVColumnMapping &mapping);
    /// Lets a file held for the mapping form go, and closes the form that shows it.
    void dropHeldCSVExport();

    /// Set while an import puts its own read set in place: the settings it clears on the way
    /// would each read the whole file again only to be overwritten.
    bool holdingRereads = false;

private:
    ConverterModel &m_model;
};
