#include "model/convertermodel.h"

using namespace Model;

void ConverterModel::setWebReviewVideoMode(Model::WebReviewVideoMode value)
{
    assign(m_state.webReviewVideoMode, value, &ConverterModel::webReviewVideoModeChanged);
}

void ConverterModel::setWebReviewVideoLink(const QString &value)
{
    assign(m_state.webReviewVideoLink, value, &ConverterModel::webReviewVideoLinkChanged);
}

void ConverterModel::setWebReviewDownloadLink(const QString &value)
{
    assign(m_state.webReviewDownloadLink, value, &ConverterModel::webReviewDownloadLinkChanged);
}

void ConverterModel::setWebReviewRounds(const Model::WebReviewRounds &value)
{
    assign(m_state.webReviewRounds, value, &ConverterModel::webReviewRoundsChanged);
}

void ConverterModel::setLegacyWebReviewRoundFloor(qint64 value)
{
    assign(m_state.legacyWebReviewRoundFloor, value, &ConverterModel::legacyWebReviewRoundFloorChanged);
}

void ConverterModel::setWebReviewRoundOverride(const std::optional<qint64> &value)
{
    assign(m_state.webReviewRoundOverride, value, &ConverterModel::webReviewRoundOverrideChanged);
}

void ConverterModel::setWebReviewRoundNote(const QString &value)
{
    assign(m_state.webReviewRoundNote, value, &ConverterModel::webReviewRoundNoteChanged);
}

void ConverterModel::setPendingWebReviewImport(const std::optional<Model::PendingWebReviewImport> &value)
{
    assign(m_state.pendingWebReviewImport, value, &ConverterModel::pendingWebReviewImportChanged);
}

bool ConverterModel::hasValidDownloadLink() const
{
    return false;
}

bool ConverterModel::hasValidVimeoLink() const
{
    return false;
}

QString ConverterModel::webReviewLinkPrompt() const
{
    if (m_state.webReviewVideoMode == WebReviewVideoMode::downloadLink)
        return tr("Add the download link to generate the page.");
    return tr("Add a Vimeo link to generate the page.");
}

std::optional<Export> ConverterModel::makeWebReviewExport() const
{
    return std::nullopt;
}

void ConverterModel::recordWebReviewRound(qint64 round, const QDateTime &date)
{
    Q_UNUSED(round);
    Q_UNUSED(date);
}
