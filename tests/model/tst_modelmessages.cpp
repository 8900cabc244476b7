/*
 * Checks the messages a ConverterModel shows its window: warnings, status, error and success
 * notice, and which changes to them send a signal. Tests put values straight into the model
 * through MessageTesting and ModelTesting, then call the public methods and count signals with a
 * QSignalSpy. Hidden warnings are remembered by their text and filtered out of the open set's
 * list, and they are forgotten when the base set's name or warnings change. The last test covers
 * the requests behind the menu commands. Signal counts are exact in most places, so where a spy is
 * created or cleared matters.
 */
#include "messagetesting.h"
#include "model/commentediting.h"
#include "model/messagecenter.h"
#include "model/messages.h"
#include "model/windowrequests.h"
#include "modelfixture.h"
#include "modeltesting.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A set with just the parts that decide about warnings: its name and its list. The default name
// lets two sets differ in their warnings alone.
CommentSource setWithWarnings(const QStringList &warnings, const QString &name = u"notes.csv"_qs)
{
    CommentSource source;
    source.name = name;
    source.totalFrames = 100;
    source.warnings = warnings;
    return source;
}

} // namespace

class ModelMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void visibleWarnings_data();
    void visibleWarnings();
    void dismissHidesWarningsAndClearsTheStatus();
    void dismissWithoutASetClearsOnlyTheStatus();
    void hiddenWarningsComeBackWhenTheBaseSetChanges_data();
    void hiddenWarningsComeBackWhenTheBaseSetChanges();
    void successNotice();
    void dismissError();
    void equalAssignmentNotifiesNobody();
    void menuTriggers();

private:
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
};

// Qt calls this before each data row as well, so no row sees messages left by another.
void ModelMessagesTest::init()
{
    // The old model's jobs pass its fixture's gates: the model goes first.
    m_model.reset();
    m_fixture = std::make_unique<ModelFixture>();
    QVERIFY(m_fixture->isValid());
    m_model = m_fixture->makeModel();
}

void ModelMessagesTest::visibleWarnings_data()
{
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("dismissed");
    QTest::addColumn<QStringList>("visible");
    // Hiding works on text, not on position: A, B, A without B leaves both A entries, in their
    // order.
    QTest::newRow("repeats kept") << QStringList{u"A"_qs, u"B"_qs, u"A"_qs} << QStringList{u"B"_qs}
                                  << QStringList{u"A"_qs, u"A"_qs};
    QTest::newRow("repeats hidden together") << QStringList{u"A"_qs, u"B"_qs, u"A"_qs} << QStringList{u"A"_qs}
                                             << QStringList{u"B"_qs};
    // Neither case nor trailing space is evened out, so hiding "A" leaves "a" and "A " visible.
    QTest::newRow("exact text only") << QStringList{u"A"_qs, u"a"_qs, u"A "_qs} << QStringList{u"A"_qs}
                                     << QStringList{u"a"_qs, u"A "_qs};
    // B before A shows that the list keeps the set's order and isn't sorted.
    QTest::newRow("nothing dismissed") << QStringList{u"B"_qs, u"A"_qs} << QStringList() << QStringList{u"B"_qs, u"A"_qs};
}

void ModelMessagesTest::visibleWarnings()
{
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, dismissed);
    QFETCH(QStringList, visible);
    const QSet<QString> dismissedSet(dismissed.cbegin(), dismissed.cend());
    // The plain function first, then the same row through the model, which has to give the same
    // list.
    QCOMPARE(Model::visibleWarnings(warnings, dismissedSet), visible);

    ModelTesting::setSource(*m_model, setWithWarnings(warnings));
    // Created after the set is assigned, so only the change of hidden warnings can fill it.
    QSignalSpy changed(&m_model->messages(), &Model::MessageCenter::visibleWarningsChanged);
    MessageTesting::setDismissedWarnings(*m_model, dismissedSet);
    QCOMPARE(m_model->messages().visibleWarnings(), visible);
    // Holds for the row with nothing dismissed too: assigning an empty set to an empty one still
    // notifies.
    QVERIFY(!changed.isEmpty());
}

void ModelMessagesTest::dismissHidesWarningsAndClearsTheStatus()
{
    ModelTesting::setSource(*m_model, setWithWarnings({u"A"_qs, u"B"_qs}));
    MessageTesting::setStatusMessage(*m_model, u"Saved to notes.vellumar."_qs);
    MessageTesting::setErrorMessage(*m_model, u"Saving failed."_qs);
    QSignalSpy dismissed(&m_model->messages(), &Model::MessageCenter::dismissedWarningsChanged);
    QSignalSpy visible(&m_model->messages(), &Model::MessageCenter::visibleWarningsChanged);

    m_model->messages().dismissAllWarnings();
    QCOMPARE(m_model->messages().visibleWarnings(), QStringList());
    QCOMPARE(m_model->messages().statusMessage(), std::nullopt);
    // An error isn't part of this dismissal; it stays until dismissError or another change removes
    // it.
    QCOMPARE(m_model->messages().errorMessage(), u"Saving failed."_qs);
    QCOMPARE(dismissed.size(), 1);
    // Two warnings were hidden, but in one step: the views hear of it once, not once per warning.
    QCOMPARE(visible.size(), 1);

    // Dismissing again adds nothing new and still tells the views.
    m_model->messages().dismissAllWarnings();
    QCOMPARE(dismissed.size(), 2);
    // The texts form a set, so hiding A and B twice still holds each one once.
    QCOMPARE(m_model->messages().dismissedWarnings(), (QSet<QString>{u"A"_qs, u"B"_qs}));
}

void ModelMessagesTest::dismissWithoutASetClearsOnlyTheStatus()
{
    // A leftover from before, to show that dismissing without a set neither adds to the hidden
    // warnings nor empties them.
    MessageTesting::setDismissedWarnings(*m_model, {u"old"_qs});
    MessageTesting::setStatusMessage(*m_model, u"Exported."_qs);
    MessageTesting::setErrorMessage(*m_model, u"Failed."_qs);
    QSignalSpy dismissed(&m_model->messages(), &Model::MessageCenter::dismissedWarningsChanged);
    QSignalSpy status(&m_model->messages(), &Model::MessageCenter::statusMessageChanged);

    m_model->messages().dismissAllWarnings();
    // The signal is sent although the contents stay the same, as with a repeated dismissal.
    QCOMPARE(dismissed.size(), 1);
    QCOMPARE(m_model->messages().dismissedWarnings(), QSet<QString>{u"old"_qs});
    QCOMPARE(status.size(), 1);
    QCOMPARE(m_model->messages().statusMessage(), std::nullopt);
    QCOMPARE(m_model->messages().errorMessage(), u"Failed."_qs);
    QCOMPARE(m_model->messages().visibleWarnings(), QStringList());
}

void ModelMessagesTest::hiddenWarningsComeBackWhenTheBaseSetChanges_data()
{
    QTest::addColumn<std::optional<CommentSource>>("before");
    QTest::addColumn<std::optional<CommentSource>>("after");
    QTest::addColumn<bool>("comeBack");
    const CommentSource base = setWithWarnings({u"A"_qs, u"B"_qs});
    // Differs from the base in length and comments but keeps its name and warnings, so the hidden
    // ones have to stay hidden.
    CommentSource otherComments = base;
    otherComments.totalFrames = 5000;
    otherComments.comments.append(ReviewComment{});

    QTest::newRow("same name and warnings") << std::optional(base) << std::optional(otherComments) << false;
    QTest::newRow("equal set") << std::optional(base) << std::optional(base) << false;
    QTest::newRow("none stays none") << std::optional<CommentSource>() << std::optional<CommentSource>() << false;
    QTest::newRow("a warning changed") << std::optional(base) << std::optional(setWithWarnings({u"A"_qs, u"C"_qs}))
                                       << true;
    // The lists are compared in order: A, B against B, A counts as a change although the texts are
    // the same.
    QTest::newRow("warnings reordered") << std::optional(base) << std::optional(setWithWarnings({u"B"_qs, u"A"_qs}))
                                        << true;
    QTest::newRow("renamed") << std::optional(base) << std::optional(setWithWarnings({u"A"_qs, u"B"_qs}, u"x.csv"_qs))
                             << true;
    // Going from a set to none, or from none to a set, counts as a change as well; only none to
    // none doesn't.
    QTest::newRow("set closed") << std::optional(base) << std::optional<CommentSource>() << true;
    QTest::newRow("set opened") << std::optional<CommentSource>() << std::optional(base) << true;
}

void ModelMessagesTest::hiddenWarningsComeBackWhenTheBaseSetChanges()
{
    QFETCH(std::optional<CommentSource>, before);
    QFETCH(std::optional<CommentSource>, after);
    QFETCH(bool, comeBack);
    ModelTesting::setBaseSource(*m_model, before);
    // Hidden after the first base set is in place, since opening that set would itself bring the
    // warnings back.
    MessageTesting::setDismissedWarnings(*m_model, {u"A"_qs});
    QSignalSpy dismissed(&m_model->messages(), &Model::MessageCenter::dismissedWarningsChanged);

    ModelTesting::setBaseSource(*m_model, after);
    QCOMPARE(m_model->messages().dismissedWarnings().isEmpty(), comeBack);
    // Clearing sends one signal. A base set that counts as unchanged sends none, so the views
    // aren't told for nothing.
    QCOMPARE(dismissed.size(), comeBack ? 1 : 0);

    // The visible set alone never brings them back.
    MessageTesting::setDismissedWarnings(*m_model, {u"A"_qs});
    ModelTesting::setSource(*m_model, setWithWarnings({u"Z"_qs}));
    ModelTesting::setSource(*m_model, std::nullopt);
    QCOMPARE(m_model->messages().dismissedWarnings(), QSet<QString>{u"A"_qs});
}

void ModelMessagesTest::successNotice()
{
    QSignalSpy changed(&m_model->messages(), &Model::MessageCenter::successNoticeChanged);
    // Without a notice a dismissal does nothing at all.
    m_model->messages().dismissSuccessNotice(QUuid::createUuid());
    QCOMPARE(changed.size(), 0);

    const ConverterModel::SuccessNotice first{QUuid::createUuid(), u"Imported 3 comments."_qs};
    MessageTesting::setSuccessNotice(*m_model, first);
    MessageTesting::setSuccessNotice(*m_model, first);
    // Two assignments of the same notice give two signals: unlike the status message, a notice
    // isn't compared with the old one first. Clearing it twice below brings the count to four.
    QCOMPARE(changed.size(), 2);
    MessageTesting::setSuccessNotice(*m_model, std::nullopt);
    MessageTesting::setSuccessNotice(*m_model, std::nullopt);
    QCOMPARE(changed.size(), 4);

    // A newer notice outlives the wait of the one it replaced.
    const ConverterModel::SuccessNotice second{QUuid::createUuid(), u"Imported 1 comment."_qs};
    MessageTesting::setSuccessNotice(*m_model, first);
    MessageTesting::setSuccessNotice(*m_model, second);
    // The assignments above were counted too; from here on only dismissals are.
    changed.clear();
    // The id decides: the first notice has been replaced, so its dismissal finds a different id
    // and leaves the second one alone, without a signal.
    m_model->messages().dismissSuccessNotice(first.id);
    QCOMPARE(changed.size(), 0);
    QVERIFY(m_model->messages().successNotice().has_value());
    QCOMPARE(m_model->messages().successNotice()->id, second.id);
    m_model->messages().dismissSuccessNotice(second.id);
    QCOMPARE(changed.size(), 1);
    QVERIFY(!m_model->messages().successNotice().has_value());
}

void ModelMessagesTest::dismissError()
{
    QSignalSpy changed(&m_model->messages(), &Model::MessageCenter::errorMessageChanged);
    m_model->messages().dismissError();
    // With no error to remove there is no signal, so the two counted below are the assignment and
    // its dismissal.
    QCOMPARE(changed.size(), 0);
    MessageTesting::setErrorMessage(*m_model, u"The file can't be read."_qs);
    m_model->messages().dismissError();
    QCOMPARE(changed.size(), 2);
    QCOMPARE(m_model->messages().errorMessage(), std::nullopt);
}

void ModelMessagesTest::equalAssignmentNotifiesNobody()
{
    QSignalSpy status(&m_model->messages(), &Model::MessageCenter::statusMessageChanged);
    QSignalSpy dismissed(&m_model->messages(), &Model::MessageCenter::dismissedWarningsChanged);
    QSignalSpy search(&m_model->editing(), &Model::CommentEditing::searchChanged);
    MessageTesting::setStatusMessage(*m_model, u"Saved."_qs);
    MessageTesting::setStatusMessage(*m_model, u"Saved."_qs);
    m_model->editing().setSearch(u"Note"_qs);
    m_model->editing().setSearch(u"Note"_qs);
    // The second, equal text is dropped before it notifies. The search text behaves the same way.
    QCOMPARE(status.size(), 1);
    QCOMPARE(search.size(), 1);

    // Emptying an empty set still notifies; so does extending it by nothing new.
    MessageTesting::setDismissedWarnings(*m_model, {});
    QCOMPARE(dismissed.size(), 1);
    MessageTesting::setDismissedWarnings(*m_model, {u"A"_qs});
    MessageTesting::setDismissedWarnings(*m_model, {u"A"_qs});
    // One signal for the empty set and two for assigning A twice: hidden warnings notify on each
    // assignment, equal or not.
    QCOMPARE(dismissed.size(), 3);
}

void ModelMessagesTest::menuTriggers()
{
    // Each command is one request; nothing is left raised for the window to lower.
    QSignalSpy toggled(&m_model->requests(), &Model::WindowRequests::toggleCommentsRequested);
    m_model->requests().toggleComments();
    m_model->requests().toggleComments();
    // Two calls give two signals. A stored flag would have lost the second call unless something
    // had lowered it in between.
    QCOMPARE(toggled.size(), 2);

    QSignalSpy focus(&m_model->requests(), &Model::WindowRequests::focusSearchRequested);
    m_model->requests().requestSearchFocus();
    m_model->requests().requestSearchFocus();
    QCOMPARE(focus.size(), 2);

    m_model->requests().showHelp();
    // Help is different from the two requests above: it is a state that stays on and can be read
    // back.
    QCOMPARE(m_model->requests().isShowingHelp(), true);
}

QTEST_MAIN(ModelMessagesTest)
#include "tst_modelmessages.moc"
