/*
 * Checks the parts of ConverterModel that work without an imported review: enumeration texts, the
 * document name, the source and player signals, and the way a save dialog's answer comes back.
 * Tests that need a model build it on the fixture that init() renews, and put state in through
 * ModelTesting or ScriptedDialogs. Signal spies are made just before the changes they count, so
 * earlier notifications don't enter the numbers.
 */
#include "modelfixture.h"
#include "modeltesting.h"
#include "testvideo.h"

#include <QSignalSpy>
#include <QTest>

using ExportTab = ConverterModel::ExportTab;
using TabLabelDisplay = ConverterModel::TabLabelDisplay;

class ConverterModelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void enumerationTexts();
    void sourceAndDocumentName_data();
    void sourceAndDocumentName();
    void playerControllerNotifiesOnEveryAssignment();
    void dialogAnswersReachOnlyALiveModel();

private:
    std::unique_ptr<ModelFixture> m_fixture;
};

void ConverterModelTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
    QVERIFY(m_fixture->isValid());
}

void ConverterModelTest::enumerationTexts()
{
    QStringList titles;
    QStringList raw;
    for (const ExportTab tab : Model::allExportTabs()) {
        titles.append(Model::title(tab));
        raw.append(Model::rawValue(tab));
        // The raw value must lead back to the same tab, so no two tabs may share one.
        QCOMPARE(Model::exportTabFromRawValue(Model::rawValue(tab)), tab);
    }
    // Comparing whole lists pins the order of allExportTabs() as well as the texts: a tab that is
    // added, moved or renamed fails here until the lists follow.
    QCOMPARE(titles, (QStringList{u"Final Cut Pro"_qs, u"DaVinci Resolve"_qs, u"Premiere Pro"_qs,
                                  u"Avid Media Composer"_qs, u"Subtitles"_qs, u"PDF Report"_qs, u"Web Review"_qs}));
    QCOMPARE(raw, (QStringList{u"finalCutPro"_qs, u"daVinci"_qs, u"premiere"_qs, u"avid"_qs, u"subtitles"_qs,
                               u"report"_qs, u"webReview"_qs}));

    QStringList labels;
    for (const TabLabelDisplay display : Model::allTabLabelDisplays())
        labels.append(Model::title(display));
    QCOMPARE(labels, (QStringList{u"Icon and Text"_qs, u"Icon Only"_qs, u"Text Only"_qs}));

    QStringList modes;
    for (const Model::WebReviewVideoMode mode : Model::allWebReviewVideoModes())
        modes.append(Model::rawValue(mode));
    QCOMPARE(modes, (QStringList{u"downloadLink"_qs, u"vimeo"_qs, u"localFile"_qs}));
}

void ConverterModelTest::sourceAndDocumentName_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    // Only the last extension goes, so the inner dot of "Review.final" stays.
    QTest::newRow("two extensions") << u"/work/Review.final.vellumar"_qs << u"Review.final"_qs;
    QTest::newRow("one extension") << u"/work/Cut 3.vellumar"_qs << u"Cut 3"_qs;
    QTest::newRow("no extension") << u"/work/Review"_qs << u"Review"_qs;
    // The dot in "v1.2" belongs to the folder and must not be taken for the start of an extension.
    QTest::newRow("dotted folder") << u"/work/v1.2/Review"_qs << u"Review"_qs;
}

void ConverterModelTest::sourceAndDocumentName()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    const auto model = m_fixture->makeModel();
    QCOMPARE(model->documentName(), std::nullopt);
    QSignalSpy nameChanged(model.get(), &ConverterModel::documentNameChanged);
    ModelTesting::setDocumentURL(*model, file);
    QCOMPARE(model->documentName(), name);
    QCOMPARE(nameChanged.size(), 1);

    // Made after the document URL is set, so the single signal counted below comes from the source
    // alone.
    QSignalSpy canSave(model.get(), &ConverterModel::canSaveChanged);
    QVERIFY(!model->hasSource());
    // An empty set is still an open review (a bare video).
    ModelTesting::setSource(*model, CommentSource{});
    QVERIFY(model->hasSource());
    QVERIFY(model->canSave());
    QCOMPARE(canSave.size(), 1);
}

void ConverterModelTest::playerControllerNotifiesOnEveryAssignment()
{
    TestVideo::Folder media;
    QVERIFY(media.isValid());
    QCOMPARE(media.makeVideos({{u"clip.mp4"_qs, TestVideo::VideoOptions().withFrames(10)}}), QString());
    const auto model = m_fixture->makeModel();
    QSignalSpy changed(model.get(), &ConverterModel::playerControllerChanged);

    // The model has no player yet, so this replaces null with null and must still notify once.
    ModelTesting::setPlayerController(*model, nullptr);
    QCOMPARE(changed.size(), 1);

    bool accessEnded = false;
    ModelTesting::setPlayerController(*model, 
        m_fixture->media.makePlayer(media.path(u"clip.mp4"_qs), FrameRate(), 10, [&] { accessEnded = true; }));
    // A QPointer turns null when its object is destroyed, which lets the test watch the player
    // after the model has dropped it.
    const QPointer<VideoPlayerController> first = model->playerController();
    QVERIFY(first);
    QCOMPARE(changed.size(), 2);

    // The replaced player is invalidated at once and goes away later.
    ModelTesting::setPlayerController(*model, nullptr);
    QCOMPARE(changed.size(), 3);
    QVERIFY(accessEnded);
    // The pointer is tested first because the player must still exist at this point; only the
    // event loop deletes it.
    QVERIFY(first && first->isInvalidated());
    QTRY_VERIFY(!first);
}

void ConverterModelTest::dialogAnswersReachOnlyALiveModel()
{
    auto model = m_fixture->makeModel();
    QList<std::optional<QString>> answers;
    const auto record = [&](ConverterModel &, std::optional<QString> path) { answers.append(path); };
    const Model::SaveLocationRequest request{u"Notes - Comments"_qs, u"srt"_qs, u"SubRip (*.srt)"_qs, u"Subtitles"_qs,
                                             u"Export"_qs};

    // The answer is queued before the request, so the dialog has it ready when the model asks.
    m_fixture->dialogs.queueSaveAnswer(m_fixture->path(u"a.srt"_qs));
    model->askForSaveLocation(request, record);
    QCOMPARE(m_fixture->dialogs.saveRequests, QList<Model::SaveLocationRequest>{request});
    // The answer comes later, never from inside the request.
    QVERIFY(answers.isEmpty());
    QTRY_COMPARE(answers, QList<std::optional<QString>>{m_fixture->path(u"a.srt"_qs)});

    QSignalSpy requested(&m_fixture->dialogs, &ScriptedDialogs::saveLocationRequested);
    model->askForSaveLocation(request, record);
    // No answer is queued this time, so the request stays open while the model is destroyed.
    QCOMPARE(requested.size(), 1);
    model.reset();
    // True means that a request was still waiting: the dialog outlives the model and can answer
    // after it.
    QVERIFY(m_fixture->dialogs.answerSave(std::nullopt));
    // A later request's answer is delivered in turn, so the dropped one has had its chance.
    bool later = false;
    // This request goes straight to the dialogs, since the model is gone.
    m_fixture->dialogs.askForSaveLocation(request, [&](std::optional<QString>) { later = true; });
    QVERIFY(m_fixture->dialogs.answerSave(std::nullopt));
    QTRY_VERIFY(later);
    // Still the one answer from the first request: record() takes a ConverterModel reference, so
    // calling it now would hand it a destroyed model.
    QCOMPARE(answers.size(), 1);
}

QTEST_MAIN(ConverterModelTest)
#include "tst_convertermodel.moc"
