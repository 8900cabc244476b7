/*
 * Keeps a highlight level for the comments that are lit or fading, and moves it as the hovered
 * comment changes. A hover change runs follow(), which sends the hovered ID towards 1 and the
 * other entries towards 0 through fadeTo(). Steps of an animation store the new level and call the
 * repaint callback, after which the row can read it back with level().
 */
#include "window/commenthoverfade.h"

#include "model/commentediting.h"
#include "views/viewstyle.h"

#include <QVariantAnimation>

namespace Window {

CommentHoverFade::CommentHoverFade(Model::CommentEditing &editing, std::function<void(const QUuid &)> repaint,
                                   QObject *parent)
    : QObject(parent), m_editing(editing), m_repaint(std::move(repaint))
{
    connect(&m_editing, &Model::CommentEditing::hoveredCommentIDChanged, this, &CommentHoverFade::follow);
    follow();
}

// An ID without an entry reads as 0, so rows need no registration.
qreal CommentHoverFade::level(const QUuid &id) const
{
    const auto found = m_fades.constFind(id);
    return found == m_fades.cend() ? 0.0 : found->level;
}

bool CommentHoverFade::isFading() const
{
    for (const Fade &fade : m_fades)
        if (fade.animation)
            return true;
    return false;
}

void CommentHoverFade::follow()
{
    const std::optional<QUuid> &hovered = m_editing.hoveredCommentID();
    // A copy of the keys, because fadeTo() can remove an entry at once while the loop is still
    // running.
    const QList<QUuid> lit = m_fades.keys();
    // With nothing hovered the optional is empty and differs from every ID, so all entries fade
    // out.
    for (const QUuid &id : lit)
        if (id != hovered)
            fadeTo(id, 0.0);
    if (hovered)
        fadeTo(*hovered, 1.0);
}

void CommentHoverFade::fadeTo(const QUuid &id, qreal target)
{
    // Creates an entry at level 0 for a newly hovered comment.
    Fade &fade = m_fades[id];
    if (fade.animation) {
        // A fade under way turns round from where it stands.
        fade.animation->stop();
        fade.animation->deleteLater();
        fade.animation = nullptr;
    }
    // Settles the entry at its target. Reaching 0 removes it, which keeps the hash down to rows
    // with some highlight.
    const auto arrive = [this, id, target] {
        if (target == 0.0)
            m_fades.remove(id);
        else
            m_fades[id] = {target, nullptr};
        m_repaint(id);
    };
    // Already there, or animations are off: settle and repaint without a timer.
    if (fade.level == target || !Views::animationsEnabled()) {
        arrive();
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(durationMs);
    animation->setEasingCurve(QEasingCurve::OutQuad);
    // A fade-in turned round at 0.4 runs from 0.4 to 0, over the full 120 ms.
    animation->setStartValue(fade.level);
    animation->setEndValue(target);
    fade.animation = animation;
    connect(animation, &QVariantAnimation::valueChanged, this, [this, id, animation](const QVariant &value) {
        const auto found = m_fades.find(id);
        // A step counts only while its animation is still the entry's current one; a replaced
        // animation must not overwrite the level.
        if (found == m_fades.end() || found->animation != animation)
            return;
        found->level = value.toReal();
        m_repaint(id);
    });
    connect(animation, &QVariantAnimation::finished, this, [this, id, animation, arrive] {
        const auto found = m_fades.find(id);
        if (found == m_fades.end() || found->animation != animation)
            return;
        // Deleted later because this runs inside the animation's own signal; arrive() then drops
        // the pointer to it.
        animation->deleteLater();
        arrive();
    });
    animation->start();
}

} // namespace Window
