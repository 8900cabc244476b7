#include "model/convertermodel.h"

#include "model/commentediting.h"
#include "model/librarylookup.h"
#include "model/messagecenter.h"
#include "model/reportjob.h"
#include "platform/filebookmark.h"

#include <QFileInfo>

#include <algorithm>

using namespace Model;

namespace {

/// What a load job brings back: the probed video or the probe's error, and the file access,
/// which ends with the result unless a player takes it over.
struct MediaLoadResult {
    std::shared_ptr<Platform::ScopedAccess> access;
    std::optional<MediaReference> media;
    std::optional<MediaError> error;
};

MediaLoadResult probeMedia(const MediaBackend &backend, const QString &path,
                           std::shared_ptr<Platform::ScopedAccess> access)
{
    MediaLoadResult result;
    result.access = std::move(access);
    try {
        result.media = backend.probe(QUrl::fromLocalFile(path));
    } catch (const MediaError &error) {
        result.error = error;
    } catch (const std::exception &error) {
        // Nothing may leave a worker; whatever else went wrong, the file counts as unreadable.
        result.error = MediaError::unreadable(QFileInfo(path).fileName(), QString::fromLocal8Bit(error.what()));
    }
    return result;
}

} // namespace

void ConverterModel::setMedia(const std::optional<MediaReference> &value)
{
    if (!value)
        m_state.mediaRequester.reset();
    if (!assign(m_state.media, value, &ConverterModel::mediaChanged))
        return;
    emit hasVideoChanged();
    // The stills and the report showed the old video's pictures.
    m_editing->dropHoverStills();
    m_report->invalidateReport();
    // A loaded video is no missing one: the question where it is has no more point.
    if (m_state.media)
        m_library->setMediaNotInLibrary(false);
}

void ConverterModel::setPendingMediaReplacement(const std::optional<QString> &value)
{
    assign(m_state.pendingMediaReplacement, value, &ConverterModel::pendingMediaReplacementChanged);
}

void ConverterModel::setIsLoadingMedia(bool value)
{
    assign(m_state.isLoadingMedia, value, &ConverterModel::isLoadingMediaChanged);
}

void ConverterModel::setPlayerController(std::unique_ptr<VideoPlayerController> value)
{
    Q_ASSERT(!value || value.get() != m_playerController.get());
    std::unique_ptr<VideoPlayerController> old = std::exchange(m_playerController, std::move(value));
    if (old) {
        // Views may still hold the old player while they hear of the new one.
        old->invalidate();
        old.release()->deleteLater();
    }
    emit playerControllerChanged();
}

std::optional<MediaRequester> ConverterModel::runningMediaLoad() const
{
    if (!m_jobs.isRunning(JobKind::mediaLoad))
        return std::nullopt;
    return m_state.mediaLoadRequester;
}

qint64 ConverterModel::playheadFrame() const
{
    if (!m_state.source)
        return 0;
    const qint64 current = m_playerController ? m_playerController->currentFrame() : 0;
    const qint64 last = m_state.source->totalFrames - 1;
    if (last < 0)
        return 0;
    return std::min(std::max<qint64>(current, 0), last);
}

void ConverterModel::loadMedia(const QString &path, const std::optional<QString> &event, ReplaceQuestion question,
                               MediaRequester requester)
{
    const QUrl url = QUrl::fromLocalFile(path);
    if (question == ReplaceQuestion::ask && m_state.media && m_state.media->url != url && m_state.source
        && !m_state.source->comments.isEmpty()) {
        // The window asks; the running load, if any, goes on meanwhile.
        setPendingMediaReplacement(path);
        return;
    }
    // A model built without media services has nothing to load with.
    if (!m_seams.media)
        return;
    setIsLoadingMedia(true);
    m_jobs.cancel(JobKind::mediaLoad);
    m_state.mediaLoadRequester = requester;
    m_state.mediaLoadReview = m_state.reviewSerial;
    auto access = std::make_shared<Platform::ScopedAccess>(path);
    const MediaBackend *backend = m_seams.media;
    m_jobs.start<MediaLoadResult>(
        JobKind::mediaLoad,
        [backend, path, access = std::move(access)](const JobContext &) mutable {
            return probeMedia(*backend, path, std::move(access));
        },
        [this, backend, path, event, requester](MediaLoadResult result) {
            if (!result.media) {
                // The previous video, its player and the open review stay as they were.
                m_messages->setErrorMessage(result.error ? result.error->message() : QString());
                setIsLoadingMedia(false);
                return;
            }
            const MediaReference media = *result.media;
            setMedia(media);
            m_state.mediaRequester = requester;
            setPlayerController(backend->makePlayer(path, media.frameRate, media.totalFrames,
                                                    [access = std::move(result.access)]() mutable { access.reset(); }));
            m_messages->setErrorMessage(std::nullopt);
            if (m_state.origin == Origin::empty)
                setOrigin(Origin::mediaOnly);
            if (event)
                m_library->setLocatedEvent(event);
            setIsLoadingMedia(false);
            reparseCommentExport();
        });
}

void ConverterModel::answerMediaReplacement(MediaReplacementAnswer answer)
{
    const std::optional<QString> pending = std::exchange(m_state.pendingMediaReplacement, std::nullopt);
    if (!pending)
        return;
    emit pendingMediaReplacementChanged();
    if (answer == MediaReplacementAnswer::replace)
        loadMedia(*pending, std::nullopt, ReplaceQuestion::skip, MediaRequester::user);
}
