#include "model/convertermodel.h"

#include "model/reportjob.h"
#include "model/storedsettings.h"

using namespace Model;
using namespace StoredSettings;

namespace {

template<typename Enum, typename Parse>
Enum storedCase(const QVariant &stored, Parse parse, Enum fallback)
{
    const std::optional<QString> raw = StoredSettings::text(stored);
    if (!raw)
        return fallback;
    return parse(*raw).value_or(fallback);
}

} // namespace

void ConverterModel::readSettings()
{
    // Plain initial stores: no handler runs and nothing is written.
    const Platform::SettingsStore &settings = m_inputs.settings;
    const auto read = [&](const QString &key) { return settings.value(key); };
    ModelState &s = m_state;

    const std::optional<QString> editorText = text(read(lastSelectedEditorKey));
    const std::optional<ExportTab> editor = editorText ? exportTabFromRawValue(*editorText) : std::nullopt;
    s.lastSelectedEditor = editor && isEditorTab(*editor) ? *editor : ExportTab::finalCutPro;
    s.tabLabelDisplay = storedCase(read(tabLabelDisplayKey), tabLabelDisplayFromRawValue, s.tabLabelDisplay);
    s.davinciColor = storedCase(read(davinciColorKey), EDLBuilder::markerColorFromRawValue, s.davinciColor);
    s.avidColor = storedCase(read(avidColorKey), AvidTXTBuilder::markerColorFromRawValue, s.avidColor);

    s.davinciStartTimecodeText = text(read(davinciStartTimecodeKey)).value_or(s.davinciStartTimecodeText);
    s.premiereSequenceName = text(read(premiereSequenceNameKey)).value_or(s.premiereSequenceName);
    s.premiereStartTimecodeText = text(read(premiereStartTimecodeKey)).value_or(s.premiereStartTimecodeText);
    s.avidTrack = text(read(avidTrackKey)).value_or(s.avidTrack);
    s.avidStartTimecodeText = text(read(avidStartTimecodeKey)).value_or(s.avidStartTimecodeText);
    s.clipSuffix = text(read(clipSuffixKey)).value_or(s.clipSuffix);
    s.edlImportStartTimecodeText = text(read(edlImportStartTimecodeKey)).value_or(s.edlImportStartTimecodeText);
    s.commenterName = text(read(commenterNameKey)).value_or(s.commenterName);

    s.includeTitles = boolean(read(includeTitlesKey)).value_or(s.includeTitles);
    s.includeCommenter = boolean(read(includeCommenterKey)).value_or(s.includeCommenter);
    s.overrideImportedCommenter = boolean(read(overrideImportedCommenterKey)).value_or(s.overrideImportedCommenter);
    s.subtitleDuration = StoredSettings::subtitleDuration(read(subtitleDurationKey));
}

void ConverterModel::setPersistedString(QString ModelState::*field, const QString &value,
                                        void (ConverterModel::*changed)(), const QString &key)
{
    assignPersisted(m_state.*field, value, changed, key, value);
}

void ConverterModel::setSelectedTab(ExportTab value)
{
    assign(m_state.selectedTab, value, &ConverterModel::selectedTabChanged);
    if (isEditorTab(value))
        setLastSelectedEditor(value);
    if (value == ExportTab::report)
        m_report->startReportGeneration();
}

void ConverterModel::setLastSelectedEditor(ExportTab value)
{
    assignPersisted(m_state.lastSelectedEditor, value, &ConverterModel::lastSelectedEditorChanged,
                    lastSelectedEditorKey, rawValue(value));
}

void ConverterModel::setTabLabelDisplay(TabLabelDisplay value)
{
    assignPersisted(m_state.tabLabelDisplay, value, &ConverterModel::tabLabelDisplayChanged, tabLabelDisplayKey,
                    rawValue(value));
}

void ConverterModel::setDavinciColor(EDLBuilder::MarkerColor value)
{
    assignPersisted(m_state.davinciColor, value, &ConverterModel::davinciColorChanged, davinciColorKey,
                    EDLBuilder::rawValue(value));
}

void ConverterModel::setDavinciStartTimecodeText(const QString &value)
{
    assignPersisted(m_state.davinciStartTimecodeText, value, &ConverterModel::davinciStartTimecodeTextChanged,
                    davinciStartTimecodeKey, value);
}

void ConverterModel::setPremiereSequenceName(const QString &value)
{
    assignPersisted(m_state.premiereSequenceName, value, &ConverterModel::premiereSequenceNameChanged,
                    premiereSequenceNameKey, value);
}

void ConverterModel::setPremiereStartTimecodeText(const QString &value)
{
    assignPersisted(m_state.premiereStartTimecodeText, value, &ConverterModel::premiereStartTimecodeTextChanged,
                    premiereStartTimecodeKey, value);
}

void ConverterModel::setAvidColor(AvidTXTBuilder::MarkerColor value)
{
    assignPersisted(m_state.avidColor, value, &ConverterModel::avidColorChanged, avidColorKey,
                    AvidTXTBuilder::rawValue(value));
}

void ConverterModel::setAvidTrack(const QString &value)
{
    setPersistedString(&ModelState::avidTrack, value, &ConverterModel::avidTrackChanged, avidTrackKey);
}

void ConverterModel::setAvidStartTimecodeText(const QString &value)
{
    assignPersisted(m_state.avidStartTimecodeText, value, &ConverterModel::avidStartTimecodeTextChanged,
                    avidStartTimecodeKey, value);
}

void ConverterModel::setIncludeTitles(bool value)
{
    assignPersisted(m_state.includeTitles, value, &ConverterModel::includeTitlesChanged, includeTitlesKey, value);
}

void ConverterModel::setIncludeCommenter(bool value)
{
    assignPersisted(m_state.includeCommenter, value, &ConverterModel::includeCommenterChanged, includeCommenterKey,
                    value);
    m_report->invalidateReport();
}

void ConverterModel::setClipSuffix(const QString &value)
{
    setPersistedString(&ModelState::clipSuffix, value, &ConverterModel::clipSuffixChanged, clipSuffixKey);
}

void ConverterModel::setSubtitleDuration(qint64 value)
{
    // Written as assigned; only reading back applies the lower bound.
    assignPersisted(m_state.subtitleDuration, value, &ConverterModel::subtitleDurationChanged, subtitleDurationKey,
                    value);
}

void ConverterModel::setEdlImportStartTimecodeText(const QString &value)
{
    assignPersisted(m_state.edlImportStartTimecodeText, value, &ConverterModel::edlImportStartTimecodeTextChanged,
                    edlImportStartTimecodeKey, value);
    reparseCommentExport();
}

void ConverterModel::setCommenterName(const QString &value)
{
    setPersistedString(&ModelState::commenterName, value, &ConverterModel::commenterNameChanged, commenterNameKey);
}

void ConverterModel::setOverrideImportedCommenter(bool value)
{
    assignPersisted(m_state.overrideImportedCommenter, value, &ConverterModel::overrideImportedCommenterChanged,
                    overrideImportedCommenterKey, value);
}
