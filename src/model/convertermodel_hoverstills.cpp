/*
 * Provides a still from the video for the comment being hovered. A changed id cancels the running
 * render, and the answer then comes from a cache or from a new background job. Until a still is
 * ready the shown one is cleared, so the previous comment's picture doesn't stand in for the new
 * one.
 */
#include "model/convertermodel.h"

#include <algorithm>

using namespace Model;

void ConverterModel::setHoveredCommentID(const std::optional<QUuid> &value)
{
    if (assign(m_state.hoveredCommentID, value, &ConverterModel::hoveredCommentIDChanged))
        refreshHoveredStill();
}

void ConverterModel::setHoveredStill(const std::optional<QByteArray> &value)
{
    assign(m_state.hoveredStill, value, &ConverterModel::hoveredStillChanged);
}

void ConverterModel::refreshHoveredStill()
{
    // At most one render is live: the pointer has moved on from whatever the last one was for.
    m_jobs.cancel(JobKind::hoverStill);
    const std::optional<QUuid> hovered = m_state.hoveredCommentID;
    if (!hovered || !m_state.source || !m_state.media || !m_seams.media) {
        setHoveredStill(std::nullopt);
        return;
    }
    // The whole set, not the shown list: a marker stays hoverable while the search hides its row.
    const QList<ReviewComment> &comments = m_state.source->comments;
    const auto comment = std::find_if(comments.begin(), comments.end(),
                                      [&](const ReviewComment &c) { return c.id == *hovered; });
    if (comment == comments.end()) {
        setHoveredStill(std::nullopt);
        return;
    }
    const qint64 frame = comment->frame;
    // Keyed by frame alone, so two comments on frame 120 share one still. The key doesn't name the
    // video, so entries hold only for the media they were rendered from.
    if (const auto cached = m_state.hoverStills.constFind(frame); cached != m_state.hoverStills.constEnd()) {
        setHoveredStill(*cached);
        return;
    }
    setHoveredStill(std::nullopt);

    // Copied out of the state so that the worker doesn't read the model. The backend is a plain
    // pointer and has to outlive the job.
    const MediaBackend *backend = m_seams.media;
    const QUrl url = m_state.media->url;
    const Rational framesPerSecond = m_state.source->frameRate.framesPerSecond();
    m_jobs.start<std::optional<QByteArray>>(
        JobKind::hoverStill,
        [backend, url, frame, framesPerSecond](const JobContext &context) -> std::optional<QByteArray> {
            if (context.isCancelled())
                return std::nullopt;
            Media::StillJobHooks hooks;
            hooks.isCancelled = [&context] { return context.isCancelled(); };
            const Media::Stills stills = backend->extractStills(url, {frame}, framesPerSecond, hoverStillPixelSize,
                                                                hoverStillQuality, hooks);
            if (context.isCancelled() || !stills.contains(frame))
                return std::nullopt;
            return stills.value(frame);
        },
        [this, frame, hovered](std::optional<QByteArray> still) {
            // A failed render isn't cached, so hovering the comment again makes another attempt.
            if (!still)
                return;
            // Dropped whole rather than tracking use: rendering one again is cheap.
            if (m_state.hoverStills.size() >= hoverStillCacheLimit)
                m_state.hoverStills.clear();
            m_state.hoverStills.insert(frame, *still);
            // The still is shown only if the comment it was rendered for is still the hovered one.
            if (m_state.hoveredCommentID == hovered)
                setHoveredStill(still);
        },
        m_inputs.hoverStillPause);
}
