/*
 * Loads the commenter name, the start timecode text and the commenter override from the settings
 * store into the model state, and stores each one again through its setter. readSettings fills the
 * fields directly; the setters go through assignPersisted, which takes the field, the change
 * signal and the key together.
 */
#include "model/convertermodel.h"

#include "model/storedsettings.h"

using namespace Model;
using namespace StoredSettings;

void ConverterModel::readSettings()
{
    // Plain initial stores: no handler runs and nothing is written.
    const Platform::SettingsStore &settings = m_inputs.settings;
    const auto read = [&](const QString &key) { return settings.value(key); };
    ModelState &s = m_state;

    // A key that yields no text leaves the field at what it already holds.
    s.edlImportStartTimecodeText = text(read(edlImportStartTimecodeKey)).value_or(s.edlImportStartTimecodeText);
    s.commenterName = text(read(commenterNameKey)).value_or(s.commenterName);

    s.overrideImportedCommenter = boolean(read(overrideImportedCommenterKey)).value_or(s.overrideImportedCommenter);
}

void ConverterModel::setPersistedString(QString ModelState::*field, const QString &value,
                                        void (ConverterModel::*changed)(), const QString &key)
{
    assignPersisted(m_state.*field, value, changed, key, value);
}

void ConverterModel::setEdlImportStartTimecodeText(const QString &value)
{
    assignPersisted(m_state.edlImportStartTimecodeText, value, &ConverterModel::edlImportStartTimecodeTextChanged,
                    edlImportStartTimecodeKey, value);
    // Comes after the assignment, so that the parse runs with the new text.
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
