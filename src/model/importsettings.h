#pragma once

#include "model/modeltypes.h"
#include "review/csvreader.h"
#include "review/framerate.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class ConverterModel;
class ReadMonitor;
struct CommentSource;
struct ImportSettingsTesting;

namespace Model {

class JobContext;
class Jobs;
struct ModelInputs;

/// What the import settings need of the open review; the façade answers.
struct ImportSources {
    /// A video is loaded: its rate and length hold over the typed ones.
    std::function<bool()> hasVideo;
    /// The kept export's file name; none without one.
    std::function<std::optional<QString>()> fileName;
};

/// What a comment export is read with when the file does not say it itself (the rate, the
/// duration, a marker EDL's timeline start, the default commenter, the CSV columns and their
/// form), and the background read of a file too large to read at once.
class ImportSettings final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(FrameRate frameRate READ frameRate WRITE setFrameRate NOTIFY frameRateChanged)
    Q_PROPERTY(QString durationFramesText READ durationFramesText WRITE setDurationFramesText NOTIFY durationFramesTextChanged)
    Q_PROPERTY(QString edlImportStartTimecodeText READ edlImportStartTimecodeText WRITE setEdlImportStartTimecodeText NOTIFY edlImportStartTimecodeTextChanged)
    Q_PROPERTY(std::optional<CommentParser::CSVColumnMapping> csvColumnMapping READ csvColumnMapping NOTIFY csvColumnMappingChanged)
    Q_PROPERTY(std::optional<CommentParser::CSVPreview> csvPreview READ csvPreview NOTIFY csvPreviewChanged)
    Q_PROPERTY(bool isChoosingCSVColumns READ isChoosingCSVColumns WRITE setIsChoosingCSVColumns NOTIFY isChoosingCSVColumnsChanged)
    Q_PROPERTY(Model::PendingCSVMapping pendingCSVMapping READ pendingCSVMapping WRITE setPendingCSVMapping NOTIFY pendingCSVMappingChanged)
    Q_PROPERTY(QString commenterName READ commenterName WRITE setCommenterName NOTIFY commenterNameChanged)
    Q_PROPERTY(bool overrideImportedCommenter READ overrideImportedCommenter WRITE setOverrideImportedCommenter NOTIFY overrideImportedCommenterChanged)
    // A large file read in the background.
    Q_PROPERTY(bool isReadingFile READ isReadingFile NOTIFY isReadingFileChanged)
    Q_PROPERTY(double fileReadProgress READ fileReadProgress NOTIFY fileReadProgressChanged)
    Q_PROPERTY(QString readingFileName READ readingFileName NOTIFY readingFileNameChanged)

public:
    /// Reads the stored settings. Everything handed in must outlive it.
    ImportSettings(const ModelInputs &inputs, ImportSources sources, Jobs &jobs, QObject *parent = nullptr);

    [[nodiscard]] const FrameRate &frameRate() const { return m_frameRate; }
    [[nodiscard]] const QString &durationFramesText() const { return m_durationFramesText; }
    [[nodiscard]] const QString &edlImportStartTimecodeText() const { return m_edlImportStartTimecodeText; }
    [[nodiscard]] const std::optional<CommentParser::CSVColumnMapping> &csvColumnMapping() const { return m_csvColumnMapping; }
    [[nodiscard]] const std::optional<CommentParser::CSVPreview> &csvPreview() const { return m_csvPreview; }
    [[nodiscard]] bool isChoosingCSVColumns() const { return m_isChoosingCSVColumns; }
    [[nodiscard]] const PendingCSVMapping &pendingCSVMapping() const { return m_pendingCSVMapping; }
    [[nodiscard]] const QString &commenterName() const { return m_commenterName; }
    [[nodiscard]] bool overrideImportedCommenter() const { return m_overrideImportedCommenter; }
    /// A comment export or document too large to read at once is being read.
    [[nodiscard]] bool isReadingFile() const { return m_readingFile; }
    /// How far that read got, 0..1.
    [[nodiscard]] double fileReadProgress() const { return m_fileReadProgress; }
    /// The last path component of the file being read; empty while none is.
    [[nodiscard]] const QString &readingFileName() const { return m_readingFileName; }

    /// The typed duration in frames, when it is a number above zero.
    [[nodiscard]] std::optional<qint64> durationFrames() const;
    /// No video is loaded and the kept export is one whose reading needs a rate and a duration.
    [[nodiscard]] bool needsImportSettings() const;
    /// Gives the default commenter to the comments that need it (all, with the override on).
    void applyCommenterOverride(CommentSource &source) const;

    void setFrameRate(const FrameRate &value);
    void setDurationFramesText(const QString &value);
    void setEdlImportStartTimecodeText(const QString &value);
    /// Closing the form (false) lets a file held for it go.
    void setIsChoosingCSVColumns(bool value);
    void setPendingCSVMapping(const PendingCSVMapping &value);
    void setCommenterName(const QString &value);
    void setOverrideImportedCommenter(bool value);

    /// Stops the background read of a large file; the open review stays exactly as it was and
    /// the files opened after it in the same hand-off are not opened.
    void cancelFileRead();
    /// The file is read on a worker: a regular file larger than the background read size.
    [[nodiscard]] bool readsInBackground(const QString &path) const;
    /// The worker's progress, posted to the GUI thread in steps of one per cent at most. Made on
    /// the worker from what it holds itself: the pointer is taken on the GUI thread and only
    /// followed there, so the worker never touches the area, which may be gone by then.
    [[nodiscard]] static ReadMonitor fileReadMonitor(QPointer<ImportSettings> imports, const JobContext &job);

signals:
    void frameRateChanged();
    void durationFramesTextChanged();
    void edlImportStartTimecodeTextChanged();
    void csvColumnMappingChanged();
    void csvPreviewChanged();
    void isChoosingCSVColumnsChanged();
    void pendingCSVMappingChanged();
    void commenterNameChanged();
    void overrideImportedCommenterChanged();
    void isReadingFileChanged();
    void fileReadProgressChanged();
    void readingFileNameChanged();
    /// After every assignment of a setting the kept export is read with (the rate, the duration,
    /// the timeline start, the columns), equal values included: the kept export is read again.
    void readingSettingsAssigned();
    /// After every assignment of false to isChoosingCSVColumns, equal values included.
    void columnChoiceEnded();

private:
    // Only the import writes these; tests reach them through their seam.
    friend class ::ConverterModel;
    friend struct OpenSteps;
    friend struct ::ImportSettingsTesting;

    void setCsvColumnMapping(const std::optional<CommentParser::CSVColumnMapping> &value);
    void setCsvPreview(const std::optional<CommentParser::CSVPreview> &value);
    /// Marks the read of the file as running (true) or over.
    void setFileReadRunning(const QString &fileName, bool running);
    void setFileReadProgress(double value);

    void readSettings();
    /// Stores a persisted setting's value and writes it under its key.
    template<typename T, typename U>
    void assignPersisted(T &field, U &&value, void (ImportSettings::*changed)(), const QString &key);

    const ModelInputs &m_inputs;
    ImportSources m_sources;
    Jobs &m_jobs;

    // The settings' values here are their defaults; the stored ones are read over them.
    FrameRate m_frameRate;
    QString m_durationFramesText;
    QString m_edlImportStartTimecodeText = QStringLiteral("01:00:00:00");
    std::optional<CommentParser::CSVColumnMapping> m_csvColumnMapping;
    std::optional<CommentParser::CSVPreview> m_csvPreview;
    bool m_isChoosingCSVColumns = false;
    PendingCSVMapping m_pendingCSVMapping;
    QString m_commenterName = QStringLiteral("Vellumar User");
    bool m_overrideImportedCommenter = false;
    bool m_readingFile = false;
    double m_fileReadProgress = 0;
    QString m_readingFileName;
};

} // namespace Model
