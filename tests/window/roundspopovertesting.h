#pragma once

// What the web review pane and rounds popover tests share: a saved review that carries three
// logged rounds and comments tagged with them, opened through the window fixture's model.

#include "model/webreviewsession.h"
#include "review/vellumardocument.h"
#include "window/roundspopover.h"
#include "windowfixture.h"

#include <QFile>
#include <QLayout>
#include <QScrollArea>
#include <QStringList>
#include <QTest>

namespace RoundsTesting {

/// The model's web review and open set, with its picker requests going to the model, as the
/// window hands them to the pane and the popover.
inline Window::WebReviewAreas areas(WindowFixture &fixture)
{
    return {fixture.webReview(), fixture.editing(),
            [&fixture](Model::FilePickerKind kind) { fixture.presentPicker(kind); }};
}

/// Round 1 (24 Nov 2025, note "first cut", one reply), round 2 (8 Dec, "after grading", two
/// replies) and round 3 (15 Dec, no note, no replies); the next round is 4.
inline bool openRoundsDocument(WindowFixture &fixture)
{
    VellumarDocument document;
    document.name = QStringLiteral("Spot.mov");
    document.totalFrames = 100;
    document.webReviewRounds = QList<VellumarDocument::WebReviewRound>{
        {1, QStringLiteral("2025-11-24T10:00:00Z"), QStringLiteral("first cut")},
        {2, QStringLiteral("2025-12-08T10:00:00Z"), QStringLiteral("after grading")},
        {3, QStringLiteral("2025-12-15T10:00:00Z"), std::nullopt}};
    const QList<std::pair<qint64, std::optional<qint64>>> comments{{10, 1}, {20, 2}, {30, 2}, {40, std::nullopt}};
    for (const auto &[frame, round] : comments) {
        VellumarDocument::StoredComment comment;
        comment.frame = frame;
        comment.text = QStringLiteral("note at %1").arg(frame);
        comment.commenter = QStringLiteral("Zoe");
        comment.reviewRound = round;
        document.comments.append(comment);
    }
    QFile file(fixture.path(QStringLiteral("Spot.vellumar")));
    if (!file.open(QIODevice::WriteOnly) || file.write(document.encoded()) < 0)
        return false;
    file.close();
    return fixture.open(file.fileName())
           && QTest::qWaitFor([&fixture] { return fixture.webReview().allReviewRounds().size() == 3; });
}

/// The object names of the list's items, top to bottom; an item that would not show, or a list
/// that the scroll area cuts short without need, is reported as "(hidden)".
inline QStringList shownItems(const Window::RoundsPopover &popover)
{
    QStringList names;
    const QWidget *list = popover.scrollArea()->widget();
    const int wanted = qMin(list->sizeHint().height(), Window::RoundsPopover::maximumListHeight);
    if (popover.isVisible() && popover.scrollArea()->height() != wanted)
        names.append(QStringLiteral("(list cut to %1 of %2)").arg(popover.scrollArea()->height()).arg(wanted));
    for (int index = 0; index < list->layout()->count(); ++index) {
        if (const QWidget *item = list->layout()->itemAt(index)->widget())
            names.append(item->isVisibleTo(&popover) ? item->objectName() : QStringLiteral("(hidden)"));
    }
    return names;
}

} // namespace RoundsTesting
