/*
 * Hands the library lookup a set of callbacks through which it reads the review's state and loads
 * or unloads a video. A video the user asked for comes first: the lookup may not load while one is
 * loading or open, and unloading leaves it in place.
 */
#include "model/convertermodel.h"

#include "model/librarylookup.h"
#include "model/modelmedia.h"

using namespace Model;

// What the library lookup asks of the video.

LookupSources ConverterModel::lookupSources()
{
    LookupSources sources;
    // The callbacks capture the model and read its state when called, so they must not outlive it.
    sources.wantedVideo = [this]() -> std::optional<QString> {
        if (m_state.origin != Origin::commentExport || !m_state.source)
            return std::nullopt;
        return m_state.source->name;
    };
    sources.exportFolder = [this] { return m_state.exportFolder; };
    sources.hasVideo = [this] { return m_state.media.has_value(); };
    sources.mayLoad = [this] { return lookupMayLoad(); };
    sources.loadsForThisReview = [this] { return loadsForThisReview(); };
    sources.load = [this](const QString &path, const std::optional<QString> &event) {
        loadMedia(path, event, ReplaceQuestion::skip, MediaRequester::lookup);
    };
    sources.unloadLookupVideo = [this] { unloadLookupVideo(); };
    return sources;
}

bool ConverterModel::lookupMayLoad() const
{
    if (runningMediaLoad() == MediaRequester::user)
        return false;
    return !m_state.media || m_state.mediaRequester == MediaRequester::lookup;
}

bool ConverterModel::unloadLookupVideo()
{
    if (runningMediaLoad() == MediaRequester::lookup) {
        m_jobs.cancel(JobKind::mediaLoad);
        setIsLoadingMedia(false);
    }
    // A load cancelled above does not count: the result is true only when an open lookup video is
    // removed.
    if (!m_state.media || m_state.mediaRequester != MediaRequester::lookup)
        return false;
    setMedia(std::nullopt);
    setPlayerController(nullptr);
    return true;
}

bool ConverterModel::loadsForThisReview() const
{
    // A load begun at review serial 4 no longer counts once the serial is 5, even while it still
    // runs.
    return m_state.isLoadingMedia && m_state.mediaLoadReview == m_state.reviewSerial;
}
