#pragma once

#include "media/probe.h"
#include "media/stillrenderer.h"
#include "media/videoplayercontroller.h"
#include "review/framerate.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// The services the document model asks of its surroundings. The model only calls these
// interfaces, so every model test runs without windows: the windows implement the dialogs,
// the application the workspace, and tests script both.
namespace Model {

/// What the save panel is asked for.
struct SaveLocationRequest {
    /// The file name proposed, without its suffix.
    QString proposedName;
    /// The one file type offered: its suffix without a dot ("fcpxml") and its name filter
    /// ("Final Cut Pro XML (*.fcpxml)").
    QString suffix;
    QString nameFilter;
    /// The line shown above the file list.
    QString message;
    /// The accept button's label.
    QString acceptLabel;

    bool operator==(const SaveLocationRequest &) const = default;
};

struct AlertButton {
    enum class Role { accept, destructive, reject };

    QString title;
    Role role = Role::accept;

    bool operator==(const AlertButton &) const = default;
};

struct AlertRequest {
    QString title;
    QString informativeText;
    QList<AlertButton> buttons;

    bool operator==(const AlertRequest &) const = default;
};

/// The panels and alerts the model presents. Both answer later, on the GUI thread, through the
/// callback; nothing waits in a nested event loop. The model guards its callbacks, so an answer
/// that arrives after the model is gone does nothing.
class Dialogs
{
public:
    /// The chosen absolute path, or none when the panel was cancelled.
    using SaveLocationAnswer = std::function<void(std::optional<QString>)>;
    /// The index in the request's buttons of the button chosen.
    using AlertAnswer = std::function<void(qsizetype)>;

    virtual ~Dialogs() = default;
    virtual void askForSaveLocation(const SaveLocationRequest &request, SaveLocationAnswer answer) = 0;
    virtual void showAlert(const AlertRequest &request, AlertAnswer answer) = 0;
};

/// The desktop around the application.
class Workspace
{
public:
    virtual ~Workspace() = default;
    /// Opens the file with the desktop's default application; false when the desktop refused.
    virtual bool openInDefaultApplication(const QString &path) = 0;
};

/// Probing, playing and rendering stills of a video.
class MediaBackend
{
public:
    virtual ~MediaBackend() = default;
    /// Thread-safe; throws MediaError like Media::probe. Called from background jobs.
    [[nodiscard]] virtual MediaReference probe(const QUrl &url) const = 0;
    /// A player of the local file, on the GUI thread; `endAccess` runs once, on invalidation.
    [[nodiscard]] virtual std::unique_ptr<VideoPlayerController>
    makePlayer(const QString &path, const FrameRate &rate, qint64 totalFrames,
               std::function<void()> endAccess) const = 0;
    /// Thread-safe, never throws; like Media::extractStills.
    [[nodiscard]] virtual Media::Stills extractStills(const QUrl &url, const QList<qint64> &frames,
                                                      const Rational &framesPerSecond, int maxPixelSize,
                                                      double jpegQuality,
                                                      const Media::StillJobHooks &hooks) const = 0;
};

/// The media layer itself, with players made for the given outputs: drawn video and system
/// audio in the application, neither in tests (a player then decodes without drawing).
class MediaLayerBackend final : public MediaBackend
{
public:
    explicit MediaLayerBackend(PlayerOutputs outputs) : m_outputs(outputs) {}

    [[nodiscard]] MediaReference probe(const QUrl &url) const override;
    [[nodiscard]] std::unique_ptr<VideoPlayerController>
    makePlayer(const QString &path, const FrameRate &rate, qint64 totalFrames,
               std::function<void()> endAccess) const override;
    [[nodiscard]] Media::Stills extractStills(const QUrl &url, const QList<qint64> &frames,
                                              const Rational &framesPerSecond, int maxPixelSize,
                                              double jpegQuality, const Media::StillJobHooks &hooks) const override;

private:
    PlayerOutputs m_outputs;
};

} // namespace Model
