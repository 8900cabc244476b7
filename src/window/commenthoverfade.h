#pragma once

// The hover highlight of the comment rows fades in and out instead of switching: a level from
// 0 to 1 per comment, eased out over 0.12 s whenever the hovered comment changes.

#include <QHash>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace Model {
class CommentEditing;
}

namespace Window {

class CommentHoverFade final : public QObject
{
    Q_OBJECT

public:
    static constexpr int durationMs = 120;

    /// `repaint` is called with a comment whose level changed.
    CommentHoverFade(Model::CommentEditing &editing, std::function<void(const QUuid &)> repaint, QObject *parent = nullptr);

    /// How strongly the comment's row shows the highlight: 0 not at all, 1 fully.
    [[nodiscard]] qreal level(const QUuid &id) const;
    [[nodiscard]] bool isFading() const;

private:
    struct Fade {
        qreal level = 0;
        QVariantAnimation *animation = nullptr;
    };

    void follow();
    void fadeTo(const QUuid &id, qreal target);

    Model::CommentEditing &m_editing;
    std::function<void(const QUuid &)> m_repaint;
    /// Only rows that show some highlight or are on their way to it have an entry.
    QHash<QUuid, Fade> m_fades;
};

} // namespace Window
