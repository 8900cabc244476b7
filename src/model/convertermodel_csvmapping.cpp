#include "model/convertermodel.h"

#include "model/importsettings.h"
#include "model/librarylookup.h"
#include "model/messagecenter.h"
#include "review/parseerror.h"

using namespace Model;

void ConverterModel::chooseCSVColumns()
{
    if (!m_state.fileData || !m_state.fileName || lowerCasedExtension(*m_state.fileName) != u"csv")
        return;
    // The form now works on the kept export, not on a file held for it.
    if (openColumnForm(*m_state.fileData, m_imports->csvColumnMapping()))
        m_state.heldCSVExport.reset();
}

void ConverterModel::applyPendingCSVMapping()
{
    const std::optional<CommentParser::CSVColumnMapping> mapping = m_imports->pendingCSVMapping().mapping();
    if (!mapping)
        return;
    if (m_state.heldCSVExport) {
        importHeldCSV(*mapping);
        return;
    }
    m_imports->setCsvColumnMapping(mapping);
    m_imports->setIsChoosingCSVColumns(false);
}

bool ConverterModel::openColumnForm(const QByteArray &data,
                                    const std::optional<CommentParser::CSVColumnMapping> &inForce)
{
    CommentParser::CSVPreview preview;
    try {
        preview = CommentParser::csvPreview(data, columnFormSampleRows);
    } catch (const ParseError &) {
        return false;
    }
    showColumnForm(preview, inForce);
    return true;
}

void ConverterModel::showColumnForm(const CommentParser::CSVPreview &preview,
                                    const std::optional<CommentParser::CSVColumnMapping> &inForce)
{
    m_library->setMediaNotInLibrary(false);
    m_imports->setCsvPreview(preview);
    m_imports->setPendingCSVMapping(PendingCSVMapping::from(inForce ? inForce : preview.suggestedMapping));
    m_imports->setIsChoosingCSVColumns(true);
}

void ConverterModel::importHeldCSV(const CommentParser::CSVColumnMapping &mapping)
{
    KeptExport held = *m_state.heldCSVExport;
    RecordsAndSource read;
    try {
        read = readExport(held, mapping);
    } catch (const ParseError &error) {
        // The form stays open on the same bytes for another choice.
        m_messages->setErrorMessage(error.message());
        return;
    }
    // Cancel at the question leaves the form open on the same bytes.
    replaceReviewAsking([held = std::move(held), read = std::move(read), mapping](ConverterModel &model, bool asked) {
        std::optional<CommentSource> current =
            asked ? model.readAfterQuestion(held.fileName, read.parsed, mapping) : read.source;
        if (!current)
            return;
        model.openImportedExport(held, std::move(*current), mapping, read.parsed);
        model.imports().setIsChoosingCSVColumns(false);
    });
}

void ConverterModel::dropHeldCSVExport()
{
    if (!m_state.heldCSVExport)
        return;
    m_state.heldCSVExport.reset();
    m_imports->setIsChoosingCSVColumns(false);
}
