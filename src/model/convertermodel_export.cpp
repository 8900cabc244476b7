/*
 * Links the review to the export settings in both directions: signals tell the settings that an
 * input changed, and a set of functions lets them fetch the current values on demand. Those
 * functions hold the model's address and read its state at each call, so the model has to outlive
 * them.
 */
#include "model/convertermodel.h"

#include "model/commentediting.h"
#include "model/exportsettings.h"
#include "model/importsettings.h"

using namespace Model;

void ConverterModel::connectExportChecks()
{
    const auto inputs = {
        &ConverterModel::sourceChanged,
        &ConverterModel::isLoadingMediaChanged,
    };
    for (const auto input : inputs)
        connect(this, input, m_exports.get(), &ExportSettings::followReview);
    connect(m_imports.get(), &ImportSettings::frameRateChanged, m_exports.get(), &ExportSettings::followReview);
    connect(m_editing.get(), &CommentEditing::excludedChanged, m_exports.get(), &ExportSettings::followReview);
    connect(this, &ConverterModel::mediaChanged, m_exports.get(), &ExportSettings::followMedia);
}

ExportSources ConverterModel::exportSources()
{
    ExportSources sources;
    // Null without an open set. The pointer leads into the model state, so it must not be kept
    // past a change of the source.
    sources.openSet = [this] { return m_state.source ? &*m_state.source : nullptr; };
    sources.exportedComments = [this] { return exportedComments(); };
    sources.includedCommentCount = [this] { return m_editing->includedCommentCount(); };
    // The return type is spelled out because the lambda would otherwise return a copy of the
    // optional.
    sources.media = [this]() -> const std::optional<MediaReference> & { return m_state.media; };
    sources.isLoadingMedia = [this] { return m_state.isLoadingMedia; };
    sources.frameRate = [this] { return m_imports->frameRate(); };
    return sources;
}

std::optional<CommentSource> ConverterModel::exportedComments() const
{
    if (!m_state.source)
        return std::nullopt;
    return m_editing->exportSource(*m_state.source);
}
