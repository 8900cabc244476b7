/*
 * Lets the user assign the columns of a CSV export and applies the choice. The form serves two
 * cases, told apart by heldCSVExport: a held file isn't open yet and is imported on confirmation,
 * while without one the mapping is set for the review already open. The preview is parsed from the
 * bytes first, and the form comes up only if that succeeds.
 */
#include "model/convertermodel.h"

#include "model/importsettings.h"
#include "model/librarylookup.h"
#include "model/messagecenter.h"
#include "model/opensteps.h"
#include "review/parseerror.h"

using namespace Model;

void ConverterModel::chooseCSVColumns()
{
    if (!m_state.fileData || !m_state.fileName || lowerCasedExtension(*m_state.fileName) != u"csv")
        return;
    // The form now works on the kept export, not on a file held for it.
    if (OpenSteps::openColumnForm(*this, *m_state.fileData, m_imports->csvColumnMapping()))
        m_state.heldCSVExport.reset();
}

void ConverterModel::applyPendingCSVMapping()
{
    // Until the pending choice yields a mapping, nothing is applied and the form stays open.
    const std::optional<CommentParser::CSVColumnMapping> mapping = m_imports->pendingCSVMapping().mapping();
    if (!mapping)
        return;
    if (m_state.heldCSVExport) {
        OpenSteps::importHeldCSV(*this, *mapping);
        return;
    }
    m_imports->setCsvColumnMapping(mapping);
    m_imports->setIsChoosingCSVColumns(false);
}

// Returns false with the form untouched if no preview can be parsed. Callers rely on this to
// decide what becomes of heldCSVExport.
bool OpenSteps::openColumnForm(ConverterModel &model, const KeptBytes &data, const Mapping &inForce)
{
    CommentParser::CSVPreview preview;
    try {
        preview = CommentParser::csvPreview(data.bytes(), columnFormSampleRows);
    } catch (const ParseError &) {
        return false;
    }
    showColumnForm(model, preview, inForce);
    return true;
}

void OpenSteps::showColumnForm(ConverterModel &model, const CommentParser::CSVPreview &preview, const Mapping &inForce)
{
    model.m_library->setMediaNotInLibrary(false);
    model.m_imports->setCsvPreview(preview);
    // The mapping in use wins over the suggested one, so a reopened form starts from the current
    // columns.
    model.m_imports->setPendingCSVMapping(PendingCSVMapping::from(inForce ? inForce : preview.suggestedMapping));
    model.m_imports->setIsChoosingCSVColumns(true);
}

void OpenSteps::importHeldCSV(ConverterModel &model, const CommentParser::CSVColumnMapping &mapping)
{
    // A copy, since the held export must remain in the state for another try after a parse error
    // or a cancelled question.
    KeptExport held = *model.m_state.heldCSVExport;
    RecordsAndSource read;
    try {
        read = readExport(model, held, mapping);
    } catch (const ParseError &error) {
        // The form stays open on the same bytes for another choice.
        model.m_messages->setErrorMessage(error.message());
        return;
    }
    // Cancel at the question leaves the form open on the same bytes.
    model.replaceReviewAsking([held = std::move(held), read = std::move(read), mapping](ConverterModel &m, bool asked) {
        // Settings may have changed while a question was up, so the set is then built again from
        // the parsed records.
        std::optional<CommentSource> current =
            asked ? readAfterQuestion(m, held.fileName, read.parsed, mapping) : read.source;
        if (!current)
            return;
        openImportedExport(m, held, std::move(*current), mapping, read.parsed);
        m.imports().setIsChoosingCSVColumns(false);
    });
}

void OpenSteps::dropHeldCSVExport(ConverterModel &model)
{
    // With nothing held the form isn't touched, so one opened for the current review stays up.
    if (!model.m_state.heldCSVExport)
        return;
    model.m_state.heldCSVExport.reset();
    model.m_imports->setIsChoosingCSVColumns(false);
}
