/*
 * Presents the marker strip to assistive technology as a parent interface with one child per
 * comment. The factory builds the strip's interface, which creates a dot when it is first asked
 * for, registers it with QAccessible and remembers the returned id under the comment's id. Dots
 * hold no position or text of their own: each query looks the comment up in the strip again, so
 * answers follow the current list. Dots whose comments are gone are dropped as new ones are added,
 * and the rest when the strip's interface is destroyed.
 */
#include "views/markerstripaccessible.h"

#include "review/timecode.h"
#include "views/commentmarkerstrip.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QRegion>

namespace {

/// One dot to assistive technology: a button that selects its comment, named as the comment
/// list reads the comment and described by its timecode and whether it is done. It names the comment
/// by id, so it stays with its comment while the list changes, and is invalid once it is gone.
class DotAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    DotAccessible(CommentMarkerStrip *strip, const QUuid &id) : m_strip(strip), m_id(id) {}

    // The comment's current place in the list, or -1 once the comment or the strip itself is gone.
    // The other queries build on it, so a dot that was at 4 answers 3 after an earlier comment is
    // removed.
    [[nodiscard]] qsizetype index() const
    {
        return m_strip ? m_strip->indexOf(m_id).value_or(-1) : -1;
    }

    bool isValid() const override { return index() >= 0; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_strip ? m_strip->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        // QAccessible returns the interface it has cached for the strip, which is what lets
        // indexOfChild compare this result with its own address.
        return m_strip ? QAccessible::queryAccessibleInterface(m_strip.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !m_strip || !m_strip->isVisible();
        return state;
    }
    QRect rect() const override
    {
        const qsizetype at = index();
        if (at < 0)
            return {};
        const QRect dot = m_strip->dotRect(at);
        // Assistive technology expects screen coordinates, while dotRect is in the strip's own.
        return {m_strip->mapToGlobal(dot.topLeft()), dot.size()};
    }
    QString text(QAccessible::Text kind) const override
    {
        const qsizetype at = index();
        if (at < 0)
            return {};
        const ReviewComment &comment = m_strip->comments()[at];
        // The label function is optional; without one the comment's plain text is the name.
        if (kind == QAccessible::Name)
            return m_strip->dotLabel() ? m_strip->dotLabel()(comment) : comment.text;
        if (kind == QAccessible::Description)
            return CommentMarkerStrip::tr("%1, %2").arg(timecodeString(comment.frame, m_strip->rate()),
                                                        comment.completed ? CommentMarkerStrip::tr("done")
                                                                          : CommentMarkerStrip::tr("not done"));
        if (kind == QAccessible::Help)
            return m_strip->dotHelp(at);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters because the action interface is a second base class, whose address
        // inside the object differs from that of the first.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        const qsizetype at = index();
        // Pressing only emits the strip's signal with the comment as it is now; an unknown action
        // name or a comment that is gone does nothing.
        if (name == pressAction() && at >= 0)
            emit m_strip->selectRequested(m_strip->comments()[at]);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Becomes null when the strip is destroyed, so a dot that outlives it turns invalid and
    // returns empty values instead of reaching a dead widget.
    QPointer<CommentMarkerStrip> m_strip;
    QUuid m_id;
};

/// The strip to assistive technology: a group of its dots, in list order.
class StripAccessible final : public QAccessibleWidget
{
public:
    explicit StripAccessible(CommentMarkerStrip *strip) : QAccessibleWidget(strip, QAccessible::Grouping) {}
    ~StripAccessible() override
    {
        // The dots belong to QAccessible's registry, not to this object, so they have to be
        // released there by id.
        for (const QAccessible::Id id : std::as_const(m_dots))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return static_cast<int>(strip()->comments().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<ReviewComment> &comments = strip()->comments();
        if (index < 0 || index >= comments.size())
            return nullptr;
        const QUuid &id = comments[index].id;
        // Handing out the same interface for a comment each time keeps its identity stable for
        // clients, even after the comment has moved in the list.
        if (const auto known = m_dots.constFind(id); known != m_dots.cend())
            return QAccessible::accessibleInterface(*known);
        forgetGoneDots();
        auto *dot = new DotAccessible(strip(), id);
        m_dots.insert(id, QAccessible::registerAccessibleInterface(dot));
        return dot;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *dot = dynamic_cast<const DotAccessible *>(child);
        // The cast gives null for foreign interfaces, and the parent check turns away dots of
        // another strip, whose index would refer to a different list.
        return dot && dot->parent() == this ? static_cast<int>(dot->index()) : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = strip()->mapFromGlobal(QPoint(x, y));
        // Runs from the last dot back because later dots are drawn on top, and tests the ellipse
        // so that the corners of a dot's rectangle do not count as hits.
        for (qsizetype index = strip()->comments().size() - 1; index >= 0; --index)
            if (QRegion(strip()->dotRect(index), QRegion::Ellipse).contains(at))
                return child(static_cast<int>(index));
        return nullptr;
    }

private:
    CommentMarkerStrip *strip() const { return static_cast<CommentMarkerStrip *>(widget()); }

    /// Lets go of the dots of comments no longer shown, so the cache stays as large as the list.
    void forgetGoneDots() const
    {
        // With fewer dots cached than comments, one more cannot outgrow the list, so the scan is
        // skipped. With 3 cached, 3 comments and an id not yet cached, at least one cached dot
        // must be stale.
        if (m_dots.size() < strip()->comments().size())
            return;
        for (auto dot = m_dots.begin(); dot != m_dots.end();) {
            if (QAccessible::accessibleInterface(*dot)->isValid()) {
                ++dot;
                continue;
            }
            QAccessible::deleteAccessibleInterface(*dot);
            // erase returns the next entry, so the loop advances here without touching the removed
            // one.
            dot = m_dots.erase(dot);
        }
    }

    // Maps a comment's id to its dot's registered id; mutable because the const child() fills it
    // on demand.
    mutable QHash<QUuid, QAccessible::Id> m_dots;
};

} // namespace

namespace MarkerStrip {

QAccessibleInterface *accessibleInterface(const QString &className, QObject *object)
{
    // The class name is what justifies the static_cast below; null for anything else lets Qt go on
    // looking for another interface.
    if (className == QLatin1String("CommentMarkerStrip") && object && object->isWidgetType())
        return new StripAccessible(static_cast<CommentMarkerStrip *>(object));
    return nullptr;
}

} // namespace MarkerStrip
