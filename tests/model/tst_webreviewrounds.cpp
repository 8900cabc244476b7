/*
 * Checks how review pages get their round number, when that round is logged, and how rounds, links
 * and dates are presented. The next number comes from the log, the comments and an older
 * document's page count, unless an override is set. Building a page changes nothing in the review.
 * Recording it afterwards adds or replaces the log entry, clears the override and note, and marks
 * the review unsaved, so the export path has to record only once the file is written. The tests
 * start in local video mode, which needs no link.
 */
#include "model/commentediting.h"
#include "model/exportsettings.h"
#include "model/webreviewsession.h"
#include "modeltesting.h"
#include "roundlogtesting.h"
#include "webreviewtesting.h"

#include "model/webreviewrounds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace WebReviewTesting;

namespace {

using Round = VellumarDocument::WebReviewRound;

/// The project data a page carries.
QJsonObject embeddedProject(const QByteArray &html)
{
    // The match is lazy so that it ends at the first closing tag, and the dot also matches line
    // breaks because the JSON may span several lines.
    static const QRegularExpression data(u"<script type=\"application/json\" id=\"vellumar-data\">(.*?)</script>"_qs,
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = data.match(QString::fromUtf8(html));
    // Aborts instead of returning an empty object: a missing number would read as 0 and an empty
    // comment list would look right by accident.
    if (!match.hasMatch())
        qFatal("the page carries no project data");
    return QJsonDocument::fromJson(match.captured(1).toUtf8()).object();
}

// The index doubles as the frame, so comments made with rising indices also stand in frame order.
ReviewComment roundComment(qint64 index, std::optional<qint64> round, std::optional<QString> date = std::nullopt,
                           std::optional<QString> note = std::nullopt)
{
    ReviewComment comment;
    comment.index = index;
    comment.frame = index;
    comment.text = u"note"_qs;
    comment.setReviewRound(round);
    comment.setReviewRoundDate(std::move(date));
    comment.setReviewRoundNote(std::move(note));
    return comment;
}

/// Puts the comments in place of the open set's, as a reopened review would have them.
void useComments(ConverterModel &model, const QList<ReviewComment> &comments)
{
    // Copies the open set and swaps only its comments, so name, rate and length stay as the
    // project gave them. A set must be open, since the base source is dereferenced unchecked.
    CommentSource source = *model.baseSource();
    source.comments = comments;
    ModelTesting::setBaseSource(model, source);
    // The set was replaced beneath the model's combined source, which has to be rebuilt before the
    // round queries are made.
    model.rebuildSource();
}

} // namespace

class WebReviewRoundsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void numbering_data();
    void numbering();
    void legacyFloorNamesThePage();
    void onlyAWrittenPageRecordsItsRound();
    void reissuedRoundReplacesItsEntry();
    void recordedNotes_data();
    void recordedNotes();
    void fileNames_data();
    void fileNames();
    void links_data();
    void links();
    void linkSignalsAndPrompts();
    void pageNeedsASetAndItsAddress();
    void titles();
    void dates_data();
    void dates();

private:
    // The model is declared after the fixture, so it is also destroyed before it when the test
    // object goes.
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
};

void WebReviewRoundsTest::init()
{
    // The model goes first: its jobs may still pass the old fixture's gates.
    m_model.reset();
    m_fixture = std::make_unique<ModelFixture>();
    QVERIFY(m_fixture->isValid());
    m_model = m_fixture->makeModel();
    openProject(*m_fixture, *m_model);
    // The other two modes give no page until a valid link is set. Local mode lets each test build
    // one straight away.
    m_model->webReview().setWebReviewVideoMode(ConverterModel::WebReviewVideoMode::localFile);
}

// The next round is one above the highest number found in the log, the comments and the floor,
// counting only 1 to 9999, and 1 if none is left.
void WebReviewRoundsTest::numbering_data()
{
    QTest::addColumn<QList<qint64>>("logged");
    QTest::addColumn<QList<qint64>>("commentRounds");
    QTest::addColumn<qint64>("floor");
    QTest::addColumn<qint64>("next");

    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    QTest::newRow("nothing yet") << QList<qint64>{} << QList<qint64>{} << qint64(0) << qint64(1);
    // The highest of 1, 2, 5 and 3 is the comment's 5, so the next is 6. Either of the other two
    // sources alone would give a lower number.
    QTest::newRow("log, comments and floor") << QList<qint64>{1, 2} << QList<qint64>{5} << qint64(3) << qint64(6);
    QTest::newRow("the floor leads") << QList<qint64>{1} << QList<qint64>{2} << qint64(8) << qint64(9);
    // Of all these numbers only the comment's 2 is in range, which makes 3.
    QTest::newRow("out of range left out") << QList<qint64>{0, 10000, largest} << QList<qint64>{-1, largest, 2}
                                           << qint64(-4) << qint64(3);
    // Adding one to the largest qint64 would overflow. Leaving it out first avoids that, and with
    // nothing else to count the result is 1.
    QTest::newRow("a floor out of range") << QList<qint64>{} << QList<qint64>{} << largest << qint64(1);
    // 9999 still counts, and the result isn't held back to the range: the next number is 10000.
    QTest::newRow("the last accepted round") << QList<qint64>{9999} << QList<qint64>{} << qint64(0) << qint64(10000);
}

void WebReviewRoundsTest::numbering()
{
    QFETCH(QList<qint64>, logged);
    QFETCH(QList<qint64>, commentRounds);
    QFETCH(qint64, floor);
    QFETCH(qint64, next);
    ConverterModel &model = *m_model;
    Model::WebReviewRounds log;
    for (const qint64 number : logged)
        log.append({number, u"2025-01-02T10:00:00Z"_qs, std::nullopt});
    RoundLogTesting::setWebReviewRounds(model, log);
    // Starts with a comment outside any round, which must not affect the number.
    QList<ReviewComment> comments{roundComment(0, std::nullopt)};
    for (const qint64 round : commentRounds)
        comments.append(roundComment(comments.size(), round));
    useComments(model, comments);
    RoundLogTesting::setLegacyWebReviewRoundFloor(model, floor);
    QCOMPARE(model.webReview().nextWebReviewRound(), next);
    QCOMPARE(model.webReview().webReviewPageRound(), next);
    // The override wins even when the round is lower than the next one or already logged.
    model.webReview().setWebReviewRoundOverride(2);
    QCOMPARE(model.webReview().webReviewPageRound(), 2);
}

void WebReviewRoundsTest::legacyFloorNamesThePage()
{
    // An older document that kept only a count of its pages.
    VellumarDocument document;
    document.name = u"Interview.mov"_qs;
    document.totalFrames = 100;
    // A count of 3 says that rounds 1 to 3 were used without saying when, so the log stays empty
    // while numbering goes on at 4.
    document.webReviewRoundsGenerated = 3;
    document.comments = {{}};
    const QString path = writeFile(*m_fixture, u"Interview.vellumar"_qs, document.encoded());
    // Opening another document replaces this one. With nothing unsaved there is nothing to ask
    // about first.
    m_model->editing().markSaved();
    m_model->open({path});
    QTRY_COMPARE(m_model->origin(), ConverterModel::Origin::document);
    QCOMPARE(m_model->webReview().webReviewRounds(), Model::WebReviewRounds());
    QCOMPARE(m_model->webReview().nextWebReviewRound(), 4);
    const std::optional<Model::Export> exported = m_model->webReview().makeWebReviewExport();
    QVERIFY(exported);
    // The name comes without a suffix, which the export's type supplies. The ".mov" of the set's
    // name is dropped.
    QCOMPARE(exported->name, u"Interview_R04_Review"_qs);
    QCOMPARE(exported->document.round(), 4);
    QCOMPARE(exported->type.suffix, u"html"_qs);
    QCOMPARE(exported->message, u"A page a client can comment on \u2014 no Vellumar install required."_qs);
    // The number inside the page must agree with the one in its file name, since both stand for
    // the same round.
    QCOMPARE(embeddedProject(exported->document.fileData()).value(u"roundNumber"_qs).toInteger(), 4);
}

void WebReviewRoundsTest::onlyAWrittenPageRecordsItsRound()
{
    ConverterModel &model = *m_model;
    ScriptedDialogs &dialogs = m_fixture->dialogs;
    model.webReview().setWebReviewRoundOverride(2);
    model.webReview().setWebReviewRoundNote(u"second look"_qs);

    // An answer of no path stands for a cancelled dialog. It is queued before the export starts,
    // because the export asks while it runs.
    dialogs.queueSaveAnswer(std::nullopt);
    model.exports().exportCurrentTab();
    QTRY_COMPARE(dialogs.saveRequests.size(), 1);
    // Waits for the export to end as well as for the dialog. The checks below expect nothing to
    // change, so they would pass too early on an export still running.
    QTRY_VERIFY(!model.exports().isExporting());
    QCOMPARE(dialogs.saveRequests.first().proposedName, u"Spot_R02_Review"_qs);
    QCOMPARE(model.webReview().webReviewRounds(), Model::WebReviewRounds());
    // A cancelled save keeps the chosen number and note, so the user can try again without typing
    // them anew.
    QCOMPARE(model.webReview().webReviewRoundOverride(), 2);
    QCOMPARE(model.webReview().webReviewRoundNote(), u"second look"_qs);
    QVERIFY(!model.hasUnsavedChanges());

    const QString path = m_fixture->path(u"Spot_R02_Review.html"_qs);
    // Recorded times have whole seconds. An export begun at 10:00:05.250 may be logged as
    // 10:00:05, which is earlier, so the lower bound is moved back by one second.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    dialogs.queueSaveAnswer(path);
    model.exports().exportCurrentTab();
    // The log entry appears after the save, so this also waits for the file to be written.
    QTRY_COMPARE(model.webReview().webReviewRounds().size(), 1);
    const Round recorded = model.webReview().webReviewRounds().first();
    QCOMPARE(recorded.number, 2);
    QCOMPARE(recorded.note, u"second look"_qs);
    const std::optional<QDateTime> at = Model::parseISOTimestamp(recorded.generatedAt);
    QVERIFY(at && *at >= before && *at <= QDateTime::currentDateTimeUtc());
    // Override and note belong to one page. Left in place they would be applied to the next one
    // too.
    QCOMPARE(model.webReview().webReviewRoundOverride(), std::nullopt);
    QCOMPARE(model.webReview().webReviewRoundNote(), QString());
    QVERIFY(model.hasUnsavedChanges());
    // The page was on disk before it was opened for a look.
    QCOMPARE(m_fixture->workspace.opened, QStringList{path});
    QFile page(path);
    QVERIFY(page.open(QIODevice::ReadOnly));
    QCOMPARE(embeddedProject(page.readAll()).value(u"roundNumber"_qs).toInteger(), 2);
    // With round 2 logged and the override gone, numbering goes on from the log: 3.
    QCOMPARE(model.webReview().makeWebReviewExport()->name, u"Spot_R03_Review"_qs);
}

void WebReviewRoundsTest::reissuedRoundReplacesItsEntry()
{
    ConverterModel &model = *m_model;
    RoundLogTesting::setWebReviewRounds(model, {{1, u"2025-01-01T09:00:00Z"_qs, u"first"_qs}, {2, u"2025-01-02T09:00:00Z"_qs, u"old"_qs},
                              {3, u"2025-01-03T09:00:00Z"_qs, std::nullopt}});
    model.webReview().setWebReviewRoundOverride(2);
    // Spaces and tabs at the ends are trimmed but line breaks aren't. From the end a space and a
    // tab go, then the line break stops the trimming, which leaves "second look\n".
    model.webReview().setWebReviewRoundNote(u" \tsecond look\n\t "_qs);

    const std::optional<Model::WebReviewPage> page = model.webReview().makeWebReviewPage();
    QVERIFY(page);
    QCOMPARE(page->round, 2);
    QCOMPARE(page->fileName, u"Spot_R02_Review"_qs);
    const QJsonObject project = embeddedProject(page->html);
    QCOMPARE(project.value(u"roundNumber"_qs).toInteger(), 2);
    QCOMPARE(project.value(u"roundNote"_qs).toString(), u"second look\n"_qs);
    // Building records nothing.
    QCOMPARE(model.webReview().webReviewRounds().size(), 3);
    QVERIFY(!model.hasUnsavedChanges());

    QSignalSpy unsaved(&model, &ConverterModel::hasUnsavedChangesChanged);
    // A time one hour ahead of UTC with milliseconds. It must be logged as 19:00:05Z, converted to
    // UTC and cut to whole seconds.
    const QDateTime written(QDate(2026, 12, 16), QTime(20, 0, 5, 250), QTimeZone(3600));
    model.webReview().recordWebReviewRound(page->round, written);
    // Round 2 is replaced where it stands, with its new time and note. A second entry for the same
    // number would leave two answers to when it was sent.
    QCOMPARE(model.webReview().webReviewRounds(),
             (Model::WebReviewRounds{{1, u"2025-01-01T09:00:00Z"_qs, u"first"_qs},
                                     {2, u"2026-12-16T19:00:05Z"_qs, u"second look\n"_qs},
                                     {3, u"2025-01-03T09:00:00Z"_qs, std::nullopt}}));
    QCOMPARE(model.webReview().webReviewRoundOverride(), std::nullopt);
    QCOMPARE(model.webReview().webReviewRoundNote(), QString());
    // Reissuing round 2 doesn't set the numbering back: the highest logged round is still 3.
    QCOMPARE(model.webReview().nextWebReviewRound(), 4);

    // Undo never takes a recorded round back; only a save clears the mark.
    QCOMPARE(unsaved.size(), 1);
    QVERIFY(model.hasUnsavedChanges());
    // Adds a comment and undoes it, which brings the undo stack back to where it was. The unsaved
    // mark has to survive that, because the recorded round isn't a step on the stack.
    model.editing().beginNewComment();
    model.editing().setDraftText(u"Added"_qs);
    model.editing().commitCommentDraft();
    model.undoStack()->undo();
    QVERIFY(model.hasUnsavedChanges());
    QCOMPARE(model.webReview().webReviewRounds().size(), 3);
    model.editing().markSaved();
    QVERIFY(!model.hasUnsavedChanges());
}

// A note left empty by trimming is recorded as no note. A lone line break isn't trimmed, so it
// counts as a note.
void WebReviewRoundsTest::recordedNotes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<QString>>("recorded");

    QTest::newRow("spaces only") << u"  \t "_qs << std::optional<QString>();
    QTest::newRow("empty") << QString() << std::optional<QString>();
    QTest::newRow("a line break kept") << u" Colour\npass\t"_qs << std::optional<QString>(u"Colour\npass"_qs);
    QTest::newRow("a lone line break") << u" \n "_qs << std::optional<QString>(u"\n"_qs);
}

void WebReviewRoundsTest::recordedNotes()
{
    QFETCH(QString, typed);
    QFETCH(std::optional<QString>, recorded);
    m_model->webReview().setWebReviewRoundNote(typed);
    // Recording doesn't need a page to be built first. With an empty log it adds the entry.
    m_model->webReview().recordWebReviewRound(1, QDateTime(QDate(2025, 1, 2), QTime(10, 0), QTimeZone::utc()));
    QCOMPARE(m_model->webReview().webReviewRounds(), (Model::WebReviewRounds{{1, u"2025-01-02T10:00:00Z"_qs, recorded}}));
}

void WebReviewRoundsTest::fileNames_data()
{
    QTest::addColumn<qint64>("round");
    QTest::addColumn<QString>("name");

    // Numbers are padded to at least two digits and not cut: 7 becomes R07, 123 stays R123.
    QTest::newRow("7") << qint64(7) << u"Spot_R07_Review"_qs;
    QTest::newRow("123") << qint64(123) << u"Spot_R123_Review"_qs;
}

void WebReviewRoundsTest::fileNames()
{
    QFETCH(qint64, round);
    QFETCH(QString, name);
    m_model->webReview().setWebReviewRoundOverride(round);
    QCOMPARE(m_model->webReview().makeWebReviewPage()->fileName, name);
    // The set's name is cleaned like every export's.
    QCOMPARE(Model::webReviewFileName(u" Cut: v2/final?.mov "_qs, round), name.replace(u"Spot"_qs, u"Cut- v2-final-"_qs));
}

// A link counts if, once trimmed, it has the scheme http or https and a host. Others give no URL
// and therefore no page.
void WebReviewRoundsTest::links_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<QUrl>>("url");

    const QUrl video(u"https://example.com/cuts/v2.mp4?dl=1"_qs);
    QTest::newRow("https") << u"https://example.com/cuts/v2.mp4?dl=1"_qs << std::optional<QUrl>(video);
    QTest::newRow("spaces and a line break around") << u"  https://example.com/cuts/v2.mp4?dl=1 \n"_qs
                                                    << std::optional<QUrl>(video);
    // QUrl puts scheme and host in lower case, so the capitals match the plain form.
    QTest::newRow("http in capitals") << u"HTTP://Example.com/v.mp4"_qs
                                      << std::optional<QUrl>(QUrl(u"http://example.com/v.mp4"_qs));
    QTest::newRow("no scheme") << u"example.com/v.mp4"_qs << std::optional<QUrl>();
    QTest::newRow("ftp") << u"ftp://example.com/v.mp4"_qs << std::optional<QUrl>();
    QTest::newRow("file") << u"file:///home/ann/v.mp4"_qs << std::optional<QUrl>();
    QTest::newRow("script") << u"javascript:alert(1)"_qs << std::optional<QUrl>();
    QTest::newRow("no host") << u"https:///v.mp4"_qs << std::optional<QUrl>();
    QTest::newRow("empty") << u" \n"_qs << std::optional<QUrl>();
}

void WebReviewRoundsTest::links()
{
    QFETCH(QString, typed);
    QFETCH(std::optional<QUrl>, url);
    ConverterModel &model = *m_model;
    model.webReview().setWebReviewVideoMode(ConverterModel::WebReviewVideoMode::downloadLink);
    model.webReview().setWebReviewDownloadLink(typed);
    QCOMPARE(model.webReview().webReviewDownloadURL(), url);
    QCOMPARE(model.webReview().hasValidDownloadLink(), url.has_value());
    const std::optional<Model::WebReviewPage> page = model.webReview().makeWebReviewPage();
    // A page exists exactly when the link is valid, so an unusable link can't end up in a page.
    QCOMPARE(page.has_value(), url.has_value());
    if (page)
        QVERIFY(page->html.contains(QByteArray("href=\"" + url->toString(QUrl::FullyEncoded).toUtf8() + "\"")));
}

void WebReviewRoundsTest::linkSignalsAndPrompts()
{
    ConverterModel &model = *m_model;
    // The spies are in place before the first change of mode, so the totals at the end cover
    // everything that follows.
    QSignalSpy download(&model.webReview(), &Model::WebReviewSession::hasValidDownloadLinkChanged);
    QSignalSpy vimeo(&model.webReview(), &Model::WebReviewSession::hasValidVimeoLinkChanged);
    QSignalSpy prompt(&model.webReview(), &Model::WebReviewSession::webReviewLinkPromptChanged);

    model.webReview().setWebReviewVideoMode(ConverterModel::WebReviewVideoMode::downloadLink);
    QCOMPARE(model.webReview().webReviewLinkPrompt(), u"Add the download link to generate the page."_qs);
    model.webReview().setWebReviewDownloadLink(u"https://example.com/v.mp4"_qs);
    QVERIFY(model.webReview().hasValidDownloadLink());

    model.webReview().setWebReviewVideoMode(ConverterModel::WebReviewVideoMode::vimeo);
    QCOMPARE(model.webReview().webReviewLinkPrompt(), u"Add a Vimeo link to generate the page."_qs);
    QVERIFY(!model.webReview().hasValidVimeoLink());
    QVERIFY(!model.webReview().makeWebReviewPage());
    // The space and line break around the pasted link are ignored, and the page refers to the
    // video by the number taken from it.
    model.webReview().setWebReviewVideoLink(u" https://vimeo.com/76979871\n"_qs);
    QVERIFY(model.webReview().hasValidVimeoLink());
    QVERIFY(model.webReview().makeWebReviewPage()->html.contains("/video/76979871"));
    // Each link becomes valid once. Leaving download mode doesn't signal its link as changed,
    // although another link is now in use.
    QCOMPARE(download.size(), 1);
    QCOMPARE(vimeo.size(), 1);
    // One for each change of mode. Entering the links adds none, so the prompt depends on the mode
    // and not on whether the link is there.
    QCOMPARE(prompt.size(), 2);
    QCOMPARE(Model::title(ConverterModel::WebReviewVideoMode::downloadLink), u"Download"_qs);
    QCOMPARE(Model::title(ConverterModel::WebReviewVideoMode::vimeo), u"Vimeo"_qs);
    QCOMPARE(Model::title(ConverterModel::WebReviewVideoMode::localFile), u"Local"_qs);
}

void WebReviewRoundsTest::pageNeedsASetAndItsAddress()
{
    ConverterModel &model = *m_model;
    // A local page needs no included comment.
    model.editing().excludeFromExport(model.source()->comments);
    const std::optional<Model::WebReviewPage> page = model.webReview().makeWebReviewPage();
    QVERIFY(page);
    QCOMPARE(embeddedProject(page->html).value(u"comments"_qs).toArray(), QJsonArray());
    QCOMPARE(embeddedProject(page->html).value(u"name"_qs).toString(), projectName);

    model.editing().includeInExport({model.source()->comments.first()});
    QCOMPARE(embeddedProject(model.webReview().makeWebReviewPage()->html).value(u"comments"_qs).toArray().size(), 1);
    // Each page is a page of its own.
    QVERIFY(embeddedProject(model.webReview().makeWebReviewPage()->html).value(u"pageID"_qs)
            != embeddedProject(model.webReview().makeWebReviewPage()->html).value(u"pageID"_qs));

    model.webReview().setWebReviewVideoMode(ConverterModel::WebReviewVideoMode::downloadLink);
    // No link was entered in this test, so download mode has no address to offer and builds
    // nothing.
    QVERIFY(!model.webReview().makeWebReviewPage());
    model.resetDocument();
    // Back to local mode, so that a missing link can't be the reason: only the missing set is left
    // to prevent the page.
    model.webReview().setWebReviewVideoMode(ConverterModel::WebReviewVideoMode::localFile);
    QVERIFY(!model.webReview().makeWebReviewPage());
}

void WebReviewRoundsTest::titles()
{
    ConverterModel &model = *m_model;
    // Round 1 has a full entry, and round 2 an unreadable date and no note. Rounds 4 and 5 aren't
    // logged, so they can only be described from their comments.
    RoundLogTesting::setWebReviewRounds(model, {{1, u"2025-01-02T10:00:00Z"_qs, u"first pass"_qs},
                              {2, u"not a date"_qs, std::nullopt}});
    useComments(model, {roundComment(0, 2, u"2025-03-04T10:00:00Z"_qs, u"from the reply"_qs),
                        roundComment(1, 1, std::nullopt, u"reply note"_qs), roundComment(2, 4),
                        roundComment(3, 4, u"2025-05-06T07:08:09Z"_qs, u"later"_qs),
                        roundComment(4, 5, u"2025-06-01T12:00:00Z"_qs, u"sent"_qs), roundComment(5, std::nullopt)});

    // The entry's note is used although the round's comment carries "reply note": the log comes
    // first where it has a value.
    QCOMPARE(model.webReview().reviewRoundTitle(1), u"Round 1 \u2014 Jan 2, 2025, 10:00 AM \u2014 first pass"_qs);
    // An entry's date that does not parse gives none, and its missing note falls back to the comment's.
    QCOMPARE(model.webReview().reviewRoundTitle(2), u"Round 2 \u2014 from the reply"_qs);
    // Only the first comment of a round counts.
    QCOMPARE(model.webReview().reviewRoundTitle(4), u"Round 4"_qs);
    QCOMPARE(model.webReview().reviewRoundTitle(5), u"Round 5 \u2014 Jun 1, 2025, 12:00 PM \u2014 sent"_qs);
    // A round that is in neither the log nor the comments still gets a title, just its number.
    QCOMPARE(model.webReview().reviewRoundTitle(9), u"Round 9"_qs);

    // Joins logged rounds with those known only from comments, in order of number and one entry
    // each. Logged entries stay as they are, so round 2 keeps its bad date and gets no note here.
    // Round 4's first comment has no date, which gives an empty string.
    QCOMPARE(model.webReview().allReviewRounds(),
             (Model::WebReviewRounds{{1, u"2025-01-02T10:00:00Z"_qs, u"first pass"_qs},
                                     {2, u"not a date"_qs, std::nullopt},
                                     {4, QString(), std::nullopt},
                                     {5, u"2025-06-01T12:00:00Z"_qs, u"sent"_qs}}));
    QCOMPARE(model.webReview().commentCount(4), 2);
    QCOMPARE(model.webReview().commentCount(3), 0);
    // Taken from the comments, each round once. The comment without a round adds nothing.
    QCOMPARE(model.editing().availableReviewRounds(), (QList<qint64>{1, 2, 4, 5}));
    model.resetDocument();
    // Without an open set the queries give zero and an empty list, and the log is gone too.
    QCOMPARE(model.webReview().commentCount(4), 0);
    QCOMPARE(model.webReview().allReviewRounds(), Model::WebReviewRounds());
}

// A timestamp is shown only if it has a date, a time and a zone and names a real day. Anything
// else gives no text instead of a guess.
void WebReviewRoundsTest::dates_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("iso");
    QTest::addColumn<std::optional<QString>>("shown");

    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const std::optional<QString> none;
    QTest::newRow("en_US") << us << u"2025-01-02T10:00:00Z"_qs << std::optional<QString>(u"Jan 2, 2025, 10:00 AM"_qs);
    // 23:30 at five hours behind UTC is 04:30 UTC on the next day, so the shown date moves from
    // January 2 to 3.
    QTest::newRow("another zone") << us << u"2025-01-02T23:30:00-05:00"_qs
                                  << std::optional<QString>(u"Jan 3, 2025, 4:30 AM"_qs);
    // The fraction is accepted when read but not shown, as the display stops at minutes.
    QTest::newRow("fractional seconds") << us << u"2025-01-02T10:00:00.500Z"_qs
                                        << std::optional<QString>(u"Jan 2, 2025, 10:00 AM"_qs);
    QTest::newRow("de_DE") << german << u"2025-01-02T10:00:00Z"_qs << std::optional<QString>(u"2. Jan. 2025, 10:00"_qs);
    QTest::newRow("words") << us << u"yesterday"_qs << none;
    QTest::newRow("a date alone") << us << u"2025-01-02"_qs << none;
    QTest::newRow("no zone") << us << u"2025-01-02T10:00:00"_qs << none;
    // February 30 is refused and not carried over into March.
    QTest::newRow("no such day") << us << u"2025-02-30T10:00:00Z"_qs << none;
    QTest::newRow("empty") << us << QString() << none;
}

void WebReviewRoundsTest::dates()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, iso);
    QFETCH(std::optional<QString>, shown);
    // A second model with the row's locale, as the one from init() is made without naming one. No
    // project is opened in it, so formatting a date doesn't depend on an open set.
    const std::unique_ptr<ConverterModel> model = m_fixture->makeModel(locale);
    QCOMPARE(model->webReview().displayTimestamp(iso), shown);
    // The month's name is in every date, so the rounds popover's search finds a round by it.
    if (shown && iso.startsWith(u"2025-01-02T10"))
        QVERIFY(shown->contains(u"jan"_qs, Qt::CaseInsensitive));
}

QTEST_MAIN(WebReviewRoundsTest)
#include "tst_webreviewrounds.moc"
