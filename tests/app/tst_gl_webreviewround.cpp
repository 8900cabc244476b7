#include "endtoend.h"
#include "model/commentlistmodel.h"
#include "model/webreviewsession.h"
#include "review/vellumardocument.h"
#include "window/commentlistpane.h"
#include "window/commentlistview.h"
#include "window/commentrowdelegate.h"
#include "window/roundspopover.h"
#include "window/tabstrip.h"
#include "window/webreviewpane.h"
#include "windowtesting.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace EndToEnd;

namespace {

/// The round badges of the list's shown rows, top to bottom ("" for a row without one).
QStringList roundBadges(Window::CommentListView *list)
{
    QStringList badges;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        QString round;
        for (const auto &badge : Window::CommentRowDelegate::badges(list->visualRect(index), index, list))
            round = badge.text.startsWith(u'R') ? badge.text : round;
        badges.append(round);
    }
    return badges;
}

/// A reviewer's answer to the round 1 page, as the page writes it: the project's name and
/// rate, the round, and the comments in the order the reviewer wrote them.
QByteArray reply(const QString &projectName, const FrameRate &rate, qint64 totalFrames)
{
    VellumarDocument document;
    document.name = projectName;
    document.frameRateNumerator = rate.framesPerSecond().numerator();
    document.frameRateDenominator = rate.framesPerSecond().denominator();
    document.frameRateLabel = rate.label();
    document.totalFrames = totalFrames;
    document.roundNumber = 1;
    document.roundNote = QString();
    document.roundDate = u"2026-12-16T21:00:00.000Z"_qs;
    VellumarDocument::StoredComment sky;
    sky.frame = 30;
    sky.text = u"Sky too warm"_qs;
    sky.commenter = u"Zoe"_qs;
    VellumarDocument::StoredComment hold;
    hold.frame = 80;
    hold.text = u"Hold this shot"_qs;
    hold.commenter = u"Zoe"_qs;
    document.comments = {sky, hold};
    return document.encoded();
}

} // namespace

// A web review round: the page goes out, the reviewer's answer comes back through the rounds
// popover as round 1, the round filter shows it alone, and one undo takes it all back.
class WebReviewRoundTest : public QObject
{
    Q_OBJECT

private slots:
    void replyComesBackAsRoundOne();
};

void WebReviewRoundTest::replyComesBackAsRoundOne()
{
    Application running;
    QVERIFY(running.start());
    QVERIFY(running.dropOnWelcome({WindowTesting::csvFixture()}));
    QWidget *document = running.documentWindow();
    const qsizetype projectComments = running.model().source()->comments.size();

    // The Web Review tab, Local mode, and the page saved through the dialog.
    auto *tab = document->findChild<QAbstractButton *>(u"tab_webReview"_qs);
    QVERIFY(tab);
    QTest::mouseClick(tab, Qt::LeftButton);
    auto *pane = document->findChild<Window::WebReviewPane *>();
    QVERIFY(pane);
    QVERIFY(waitFor([pane] { return pane->isVisible(); }));
    QAbstractButton *local = pane->modeButton(Model::WebReviewVideoMode::localFile);
    QVERIFY(local);
    QTest::mouseClick(local, Qt::LeftButton);
    QCOMPARE(running.model().webReview().webReviewVideoMode(), Model::WebReviewVideoMode::localFile);
    grabWindows(u"1-web-review-local"_qs);
    press(Qt::Key_E, Qt::ControlModifier);
    QFileDialog *save = fileDialog();
    QVERIFY(save);
    grabWindows(u"2-save-page"_qs);
    const QString page = running.path(u"review_R01.html"_qs);
    QVERIFY(chooseInFileDialog(save, page));
    QVERIFY(waitFor([&page] { return QFile::exists(page); }));

    // The reviewer's answer, and its import through the popover.
    const CommentSource &project = *running.model().source();
    const QString answer = running.path(u"answer.vellumarreview"_qs);
    {
        QFile file(answer);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(reply(project.name, project.frameRate, project.totalFrames)) > 0);
    }
    QVERIFY(focusReturnsTo(document));
    QTest::mouseClick(pane->roundsButton(), Qt::LeftButton);
    QVERIFY(waitFor([pane] { return pane->roundsPopover() && pane->roundsPopover()->isVisible(); }));
    grabWindows(u"3-rounds-popover"_qs, {pane->roundsPopover()});
    QWidget *importRow = pane->roundsPopover()->importRow();
    QTest::mouseClick(importRow, Qt::LeftButton, {}, importRow->rect().center());
    QFileDialog *open = fileDialog();
    QVERIFY(open);
    grabWindows(u"4-choose-reply"_qs);
    QVERIFY(chooseInFileDialog(open, answer));
    QVERIFY(waitFor([&running, projectComments] {
        return running.model().source()->comments.size() == projectComments + 2;
    }));
    QVERIFY(focusReturnsTo(document));

    auto *list = document->findChild<Window::CommentListView *>();
    auto *listPane = document->findChild<Window::CommentListPane *>();
    QVERIFY(list && listPane);
    QVERIFY(waitFor([list, projectComments] { return list->model()->rowCount() == projectComments + 2; }));
    QCOMPARE(roundBadges(list).count(u"R1"_qs), 2);
    grabWindows(u"5-imported"_qs);

    // The round filter shows the round alone.
    QComboBox *rounds = listPane->roundMenu();
    QVERIFY(waitFor([rounds] { return rounds->isVisible(); }));
    const int roundOne = rounds->findText(u"Round 1"_qs, Qt::MatchStartsWith);
    QVERIFY(roundOne >= 0);
    QVERIFY(chooseInComboBox(rounds, rounds->itemText(roundOne)));
    QVERIFY(waitFor([list] { return list->model()->rowCount() == 2; }));
    QCOMPARE(roundBadges(list), (QStringList{u"R1"_qs, u"R1"_qs}));
    grabWindows(u"6-round-filter"_qs);

    // One undo takes the whole import back.
    QVERIFY(focusReturnsTo(document));
    press(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(waitFor([&running, projectComments] {
        return running.model().source()->comments.size() == projectComments;
    }));
    for (const ReviewComment &comment : running.model().source()->comments)
        QVERIFY(!comment.reviewRound());
    grabWindows(u"7-undone"_qs);
}

VELLUMAR_WINDOW_TEST_MAIN(WebReviewRoundTest)

#include "tst_gl_webreviewround.moc"
