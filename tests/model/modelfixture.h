#pragma once

// What every model test stands on: a temporary folder (also the model's temporary root) with an
// INI settings file, dialogs and a workspace that the test scripts, the real media layer with
// neither picture nor sound, the job gates, the en_US locale and UTC. Tests wait on the model's
// own signals, never with sleeps.

#include "model/convertermodel.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtCore/qtestsupport_core.h>

#include <deque>
#include <memory>
#include <optional>

/// Records every panel and alert the model asks for; the test answers them, or queues answers
/// ahead. Answers always arrive later, from the event loop, as from a real sheet.
class ScriptedDialogs final : public QObject, public Model::Dialogs
{
    Q_OBJECT

public:
    QList<Model::SaveLocationRequest> saveRequests;
    QList<Model::AlertRequest> alerts;

    /// The answer the next save panel gives: a path, or none for Cancel.
    void queueSaveAnswer(std::optional<QString> path) { m_saveAnswers.push_back(std::move(path)); }
    /// The index of the button the next alert answers with.
    void queueAlertAnswer(qsizetype button) { m_alertAnswers.push_back(button); }

    /// Answers the oldest open save panel; false when none is open.
    bool answerSave(std::optional<QString> path);

    /// Answers the oldest open alert; false when none is open.
    bool answerAlert(qsizetype button);

    [[nodiscard]] qsizetype openSaves() const { return qsizetype(m_openSaves.size()); }
    [[nodiscard]] qsizetype openAlerts() const { return qsizetype(m_openAlerts.size()); }

    void askForSaveLocation(const Model::SaveLocationRequest &request, SaveLocationAnswer answer) override;

    void showAlert(const Model::AlertRequest &request, AlertAnswer answer) override;

signals:
    void saveLocationRequested();
    void alertShown();

private:
    std::deque<std::optional<QString>> m_saveAnswers;
    std::deque<qsizetype> m_alertAnswers;
    std::deque<Model::Dialogs::SaveLocationAnswer> m_openSaves;
    std::deque<Model::Dialogs::AlertAnswer> m_openAlerts;
};

/// Records the files it is asked to open and answers as told.
class RecordingWorkspace final : public Model::Workspace
{
public:
    QStringList opened;
    bool accepts = true;

    bool openInDefaultApplication(const QString &path) override
    {
        opened.append(path);
        return accepts;
    }
};

class ModelFixture
{
public:
    ModelFixture() { QDir(m_dir.path()).mkpath(u"roots/movies"_qs); }

    [[nodiscard]] bool isValid() const { return m_dir.isValid(); }
    /// A path inside the test's temporary folder.
    [[nodiscard]] QString path(const QString &name) const { return m_dir.filePath(name); }
    [[nodiscard]] QString settingsPath() const { return path(u"settings.ini"_qs); }
    [[nodiscard]] Platform::SettingsStore settings() const { return Platform::SettingsStore::iniFile(settingsPath()); }

    [[nodiscard]] static QLocale usEnglish() { return QLocale(QLocale::English, QLocale::UnitedStates); }

    [[nodiscard]] Model::ModelInputs inputs(const QLocale &locale = usEnglish())
    {
        Model::ModelInputs in;
        in.settings = settings();
        in.locale = locale;
        in.timeZone = QTimeZone::utc();
        in.discoveryRoots = {path(u"roots/movies"_qs)};
        in.temporaryRoot = m_dir.path();
        in.gates = &gates;
        in.jobThreads = jobThreads;
        if (backgroundReadSize)
            in.backgroundReadSize = *backgroundReadSize;
        return in;
    }

    [[nodiscard]] Model::ModelSeams seams() { return {&dialogs, &workspace, &media}; }

    /// The folder of the model's run below the temporary root where `area` ("ReportPreview",
    /// "Shared") goes; a path that does not exist before the run has made its folder.
    [[nodiscard]] QString temporaryArea(const QString &area) const
    {
        const QDir user(path(u"vellumar"_qs));
        const QStringList runs = user.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return QDir(user.filePath(runs.value(0, u"no run yet"_qs))).filePath(area);
    }
    /// Puts a file where the user's temporary folder goes, so that no temporary file can be made.
    [[nodiscard]] bool blockTemporaryFiles() const
    {
        QFile blocker(path(u"vellumar"_qs));
        return blocker.open(QIODevice::WriteOnly);
    }

    /// The model, once the library discovery it starts at launch has finished (or waits at its
    /// closed gate), so that spies on its jobs see only what the test starts.
    [[nodiscard]] std::unique_ptr<ConverterModel> makeModel(const QLocale &locale = usEnglish())
    {
        auto model = std::make_unique<ConverterModel>(inputs(locale), seams());
        if (!QTest::qWaitFor([&] {
                return !model->jobs().isRunning(Model::JobKind::libraryDiscovery)
                    || gates.held(Model::JobKind::libraryDiscovery) > 0;
            }))
            qFatal("The launch discovery did not finish.");
        return model;
    }

    ScriptedDialogs dialogs;
    RecordingWorkspace workspace;
    Model::MediaLayerBackend media{PlayerOutputs{PlayerOutputs::Video::none, PlayerOutputs::Audio::none}};
    Model::JobGates gates;
    /// Files larger than this are read in the background; small test files stand in for large ones.
    std::optional<qint64> backgroundReadSize;
    /// The most workers the model's jobs run on; 0 for the machine's count.
    int jobThreads = 0;

private:
    QTemporaryDir m_dir;
};
