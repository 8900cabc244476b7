#pragma once

#include "model/jobs.h"
#include "model/seams.h"
#include "platform/settingsstore.h"
#include "platform/temporaryfiles.h"

#include <QLocale>
#include <QStringList>
#include <QTimeZone>

#include <chrono>

namespace Model {

/// The plain inputs of the model, fixed for its life.
struct ModelInputs {
    Platform::SettingsStore settings;
    /// Dates, the default page size and the web page's language follow these.
    QLocale locale = QLocale::system();
    QTimeZone timeZone = QTimeZone::systemTimeZone();
    /// Where library discovery looks besides the reference folders.
    QStringList discoveryRoots;
    /// Report previews and shared files are written below it, each user and run apart.
    QString temporaryRoot = Platform::temporaryRoot();
    std::chrono::milliseconds reportPause{350};
    std::chrono::milliseconds hoverStillPause{80};
    /// Comment exports and documents larger than this many bytes are read on a worker, with
    /// progress and a way to cancel; smaller ones are read at once.
    qint64 backgroundReadSize = qint64(8) << 20;
    /// Tests hold workers with these; the application leaves them none.
    JobGates *gates = nullptr;
    /// The most workers the model's jobs run on at once; 0 for the machine's own count.
    int jobThreads = 0;
};

/// The folders below the run's temporary folder that report previews and shared copies go to.
[[nodiscard]] inline QString reportPreviewArea()
{
    return QStringLiteral("ReportPreview");
}
[[nodiscard]] inline QString sharedArea()
{
    return QStringLiteral("Shared");
}

/// The services the model calls; each must outlive it.
struct ModelSeams {
    Dialogs *dialogs = nullptr;
    Workspace *workspace = nullptr;
    const MediaBackend *media = nullptr;
};

} // namespace Model
