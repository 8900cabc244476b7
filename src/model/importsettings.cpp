/*
 * Holds the settings a comment export is read with and the state of a background file read.
 * Construction loads the stored values over the defaults; after that, the setters change a member
 * first and announce it afterwards. Setters for values that affect reading also emit a signal on
 * each call, and the persisted ones write to the settings store. A background read reports through
 * a monitor whose progress updates are posted back as jobs, and cancelling it resets the same read
 * state.
 */
#include "model/importsettings.h"

#include "model/assignment.h"
#include "model/exportreading.h"
#include "model/jobs.h"
#include "model/modelinputs.h"
#include "model/storedsettings.h"
#include "review/readmonitor.h"

#include <QFileInfo>
#include <QPointer>

#include <memory>
#include <utility>

namespace Model {

using namespace StoredSettings;

ImportSettings::ImportSettings(const ModelInputs &inputs, ImportSources sources, Jobs &jobs, QObject *parent)
    : QObject(parent), m_inputs(inputs), m_sources(std::move(sources)), m_jobs(jobs)
{
    readSettings();
}

void ImportSettings::readSettings()
{
    // Plain initial stores: no handler runs and nothing is written.
    const Platform::SettingsStore::Reads stored = m_inputs.settings.reads();
    const auto read = [&stored](const QString &key) { return stored.value(key); };
    // A stored value that does not convert leaves the member's default in place.
    m_edlImportStartTimecodeText = text(read(edlImportStartTimecodeKey)).value_or(m_edlImportStartTimecodeText);
    m_commenterName = text(read(commenterNameKey)).value_or(m_commenterName);
    m_overrideImportedCommenter = boolean(read(overrideImportedCommenterKey)).value_or(m_overrideImportedCommenter);
}

template<typename T, typename U>
void ImportSettings::assignPersisted(T &field, U &&value, void (ImportSettings::*changed)(), const QString &key)
{
    assign(*this, field, value, changed);
    // Written on each call, even when the value is unchanged. Storing the field rather than the
    // argument gives the variant the member's type, whatever U is.
    m_inputs.settings.setValue(key, QVariant::fromValue(field));
}

std::optional<qint64> ImportSettings::durationFrames() const
{
    // The qualification is needed: the member of the same name would otherwise hide the free
    // function.
    return Model::durationFrames(m_durationFramesText);
}

bool ImportSettings::needsImportSettings() const
{
    if (m_sources.hasVideo())
        return false;
    const std::optional<QString> fileName = m_sources.fileName();
    return fileName && readsWithImportSettings(lowerCasedExtension(*fileName));
}

void ImportSettings::applyCommenterOverride(CommentSource &source) const
{
    Model::applyCommenterOverride(source, m_commenterName, m_overrideImportedCommenter);
}

void ImportSettings::setFrameRate(const FrameRate &value)
{
    assign(*this, m_frameRate, value, &ImportSettings::frameRateChanged);
    // Emitted after the assignment, so a handler that reads the export again finds the new rate.
    emit readingSettingsAssigned();
}

void ImportSettings::setDurationFramesText(const QString &value)
{
    assign(*this, m_durationFramesText, value, &ImportSettings::durationFramesTextChanged);
    emit readingSettingsAssigned();
}

void ImportSettings::setEdlImportStartTimecodeText(const QString &value)
{
    assignPersisted(m_edlImportStartTimecodeText, value, &ImportSettings::edlImportStartTimecodeTextChanged,
                    edlImportStartTimecodeKey);
    emit readingSettingsAssigned();
}

void ImportSettings::setCsvColumnMapping(const std::optional<CommentParser::CSVColumnMapping> &value)
{
    assign(*this, m_csvColumnMapping, value, &ImportSettings::csvColumnMappingChanged);
    emit readingSettingsAssigned();
}

void ImportSettings::setCsvPreview(const std::optional<CommentParser::CSVPreview> &value)
{
    assign(*this, m_csvPreview, value, &ImportSettings::csvPreviewChanged);
}

void ImportSettings::setIsChoosingCSVColumns(bool value)
{
    assign(*this, m_isChoosingCSVColumns, value, &ImportSettings::isChoosingCSVColumnsChanged);
    // The flag is already false when this is emitted, so handlers see the form as closed.
    if (!value)
        emit columnChoiceEnded();
}

void ImportSettings::setPendingCSVMapping(const PendingCSVMapping &value)
{
    assign(*this, m_pendingCSVMapping, value, &ImportSettings::pendingCSVMappingChanged);
}

void ImportSettings::setCommenterName(const QString &value)
{
    assignPersisted(m_commenterName, value, &ImportSettings::commenterNameChanged, commenterNameKey);
}

void ImportSettings::setOverrideImportedCommenter(bool value)
{
    assignPersisted(m_overrideImportedCommenter, value, &ImportSettings::overrideImportedCommenterChanged,
                    overrideImportedCommenterKey);
}

void ImportSettings::cancelFileRead()
{
    // Without a running read, nothing is cancelled and no state is reset, so a second call is
    // harmless.
    if (!m_readingFile)
        return;
    // The worker stops at its next row; whatever it read is dropped with its result.
    m_jobs.cancel(JobKind::fileRead);
    setFileReadRunning({}, false);
}

bool ImportSettings::readsInBackground(const QString &path) const
{
    const QFileInfo info(path);
    // A file of exactly the limit is not read in the background; a missing file or a folder gives
    // false.
    return info.isFile() && info.size() > m_inputs.backgroundReadSize;
}

void ImportSettings::setFileReadRunning(const QString &fileName, bool running)
{
    // Progress and name change before the running flag, so a handler of isReadingFileChanged sees
    // 0 and the new name at the start, or an empty name at the end.
    setFileReadProgress(0);
    if (std::exchange(m_readingFileName, fileName) != fileName)
        emit readingFileNameChanged();
    if (std::exchange(m_readingFile, running) != running)
        emit isReadingFileChanged();
}

void ImportSettings::setFileReadProgress(double value)
{
    if (std::exchange(m_fileReadProgress, value) != value)
        emit fileReadProgressChanged();
}

ReadMonitor ImportSettings::fileReadMonitor(QPointer<ImportSettings> imports, const JobContext &job)
{
    // Shared through a pointer because the lambda's captures are const when it is called; copies
    // of the callback also keep one common count.
    auto posted = std::make_shared<int>(0);
    return ReadMonitor(job.stopToken(), [job, posted, imports = std::move(imports)](double fraction) {
        // Whole per cents only, so that the GUI thread gets a hundred updates at most.
        const int percent = int(fraction * 100);
        // A fraction of 0.257 gives 25 and is posted; 0.259 also gives 25 and is dropped. Starting
        // from 0 means nothing is posted below one per cent, and a fraction that falls back is
        // ignored.
        if (percent <= *posted)
            return;
        *posted = percent;
        job.post([imports, fraction] {
            if (imports)
                imports->setFileReadProgress(fraction);
        });
    });
}

} // namespace Model
