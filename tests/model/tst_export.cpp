/*
 * Qt tests that drive a converter model's export settings: what blocks an export and in which
 * order, which save request or alert the Export command raises, how file names are built, and how
 * the marker target maps onto two flags. init() gives a test row a fresh fixture and model. Most
 * tests then open a review, apply a change passed in as a Setup function, and read the result from
 * the model's exports() or from the alerts and save requests recorded in the fixture's dialogs.
 * The change has to come after openReview, because helpers such as excludeAll work on the comments
 * of the open source.
 */
#include "exportsettingstesting.h"
#include "exporttesting.h"
#include "model/commentediting.h"
#include "model/exportsettings.h"
#include "model/importsettings.h"
#include "modelfixture.h"
#include "modeltesting.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace ExportTesting;
using MarkerTarget = Model::MarkerTarget;
using ConversionBlocker = Model::ConversionBlocker;
using Setup = std::function<void(ConverterModel &)>;
using TabTexts = QMap<ExportTab, std::optional<QString>>;

namespace {

// These texts are compared in full with what the model returns, so a changed wording in the model
// needs the same change here.
const QString loading = u"The video is still loading \u2014 try again in a moment."_qs;
const QString needsVideo =
    u"Markers on a browser clip need the video \u2014 load it, or switch to a reference timeline."_qs;
const QString noneSelected = u"No comment is selected for export."_qs;
const QString noComments = u"There are no comments to export yet."_qs;

// Just these three tabs have a start timecode. A tab missing from the map falls back to the common
// text of its case, so an invalid start leaves Final Cut Pro and subtitles unblocked.
const TabTexts badStartTexts{
    {ExportTab::daVinci, u"The DaVinci Resolve start timecode isn't valid at this frame rate."_qs},
    {ExportTab::premiere, u"The Premiere Pro start timecode isn't valid at this frame rate."_qs},
    {ExportTab::avid, u"The Avid start timecode isn't valid at this frame rate."_qs},
};

// A freshly opened review targets the browser clip, which blocks Final Cut Pro until a video is
// there. Cases about another blocker call this first to take the missing video out of play.
void onTimeline(ConverterModel &model)
{
    model.exports().setMarkerTarget(MarkerTarget::referenceTimeline);
}

// Needs an open review, since source() is dereferenced. The comments stay in the set and are
// merely left out of the export, which is why the expected text is noneSelected and not
// noComments.
void excludeAll(ConverterModel &model)
{
    model.editing().excludeFromExport(model.source()->comments);
}

// A reference filled in by hand, so a case can have a video without going through a load. Nothing
// in this function opens the path.
MediaReference video()
{
    MediaReference media;
    media.url = QUrl::fromLocalFile(u"/videos/review.mov"_qs);
    media.name = u"review"_qs;
    media.frameRate = FrameRate::defaultRate();
    media.totalFrames = 200;
    return media;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, and init() and cleanup() run around every row, so rows share no model state.
class ExportTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void blockersInOrder_data();
    void blockersInOrder();
    void withoutASetNothingIsSaid();
    void checksNotify_data();
    void checksNotify();
    void conversionBlocker_data();
    void conversionBlocker();
    void saveRequestOfEachTab_data();
    void saveRequestOfEachTab();
    void refusals_data();
    void refusals();
    void exportSourceKeepsTheIncluded();
    void fileNames_data();
    void fileNames();
    void markerTarget_data();
    void markerTarget();
    void helpTextsNameTheKeys();

private:
    // Declared before the model so that it is destroyed after it. cleanup() resets just the model,
    // and the next init() replaces the fixture when no model is left that was made from it.
    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
};

void ExportTest::init()
{
    m_fixture = std::make_unique<ModelFixture>();
    // QVERIFY returns from init() on failure, so no model is made from a fixture that failed to
    // set up.
    QVERIFY(m_fixture->isValid());
    m_model = m_fixture->makeModel();
}

void ExportTest::cleanup()
{
    // A load held at the gate is let go, so that the model can wait for its worker.
    m_fixture->gates.open(Model::JobKind::mediaLoad);
    m_model.reset();
}

// Crosses each case with each marker tab. Cases with several blockers at once fix the precedence:
// loading, then the missing video, then the comments, then the start timecode.
void ExportTest::blockersInOrder_data()
{
    QTest::addColumn<ExportTab>("tab");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<std::optional<QString>>("blocker");

    // Each case: what it does to the open review, the text most tabs give, and the tabs that differ.
    struct Case {
        const char *name;
        Setup setup;
        std::optional<QString> text;
        // Overrides text for the tabs listed. In "missing video before the exclusions", Final Cut
        // Pro gets needsVideo while the other tabs get noneSelected.
        TabTexts byTab;
    };
    // Frame numbers run from 0 to 24 at 25 fps, so 00:00:00:29 is refused there, while 29.97 fps
    // counts 0 to 29 and accepts it. The leading space case shows that the text is not trimmed
    // before it is checked.
    const QList<Case> cases{
        {"ready", onTimeline, std::nullopt, {}},
        {"loading", [](ConverterModel &m) { onTimeline(m); holdALoad(m); }, loading, {}},
        {"loading before everything else",
         [](ConverterModel &m) { excludeAll(m); startTexts(m, u"x"_qs); holdALoad(m); }, loading, {}},
        {"browser clip without a video", [](ConverterModel &) {}, std::nullopt, {{ExportTab::finalCutPro, needsVideo}}},
        {"missing video before the exclusions", excludeAll, noneSelected, {{ExportTab::finalCutPro, needsVideo}}},
        {"browser clip with a video", [](ConverterModel &m) { ModelTesting::setMedia(m, video()); }, std::nullopt, {}},
        {"all excluded", [](ConverterModel &m) { onTimeline(m); excludeAll(m); }, noneSelected, {}},
        {"no comments at all",
         [](ConverterModel &m) { onTimeline(m); m.editing().deleteShownComments(); }, noComments, {}},
        {"exclusions before the start timecode",
         [](ConverterModel &m) { onTimeline(m); excludeAll(m); startTexts(m, u"x"_qs); }, noneSelected, {}},
        {"start timecode with a leading space",
         [](ConverterModel &m) { onTimeline(m); startTexts(m, u" 01:00:00:00"_qs); }, std::nullopt, badStartTexts},
        {"frame 29 at 25 fps",
         [](ConverterModel &m) { onTimeline(m); m.imports().setFrameRate(rate25()); startTexts(m, u"00:00:00:29"_qs); },
         std::nullopt, badStartTexts},
        {"frame 29 at 29.97 fps",
         [](ConverterModel &m) { onTimeline(m); m.imports().setFrameRate(rate2997()); startTexts(m, u"00:00:00:29"_qs); },
         std::nullopt, {}},
    };
    for (const Case &c : cases) {
        for (const ExportTab tab : markerTabs()) {
            // value() returns the tab's own entry or else the common text. For the leading space
            // case, daVinci gets its timecode message and subtitles gets no blocker. The temporary
            // from tabName lives until the end of the statement, long enough for addRow to format
            // it.
            QTest::addRow("%s: %s", tabName(tab).constData(), c.name)
                << tab << c.setup << c.byTab.value(tab, c.text);
        }
    }
}

// With a review open, canExport and exportBlocker must agree: either there is a reason, or the
// export can go ahead. The same row then runs the command, so the alert is held to the same text
// as the property.
void ExportTest::blockersInOrder()
{
    QFETCH(ExportTab, tab);
    QFETCH(Setup, setup);
    QFETCH(std::optional<QString>, blocker);

    openReview(*m_model);
    m_model->exports().setSelectedTab(tab);
    setup(*m_model);
    QCOMPARE(m_model->exports().exportBlocker(), blocker);
    QCOMPARE(m_model->exports().canExport(), !blocker.has_value());

    // The Export command: the reason in exactly one alert, or the file offered for saving.
    m_model->exports().exportCurrentTab();
    QCOMPARE(m_fixture->dialogs.alerts.size(), blocker ? 1 : 0);
    QCOMPARE(m_fixture->dialogs.saveRequests.size(), blocker ? 0 : 1);
    if (blocker) {
        // A failed size comparison above has already returned, so the list holds exactly one alert
        // here.
        const Model::AlertRequest &alert = m_fixture->dialogs.alerts.constFirst();
        QCOMPARE(alert.title, u"Can't export yet"_qs);
        QCOMPARE(alert.informativeText, *blocker);
        QCOMPARE(alert.buttons, (QList<Model::AlertButton>{{u"OK"_qs, Model::AlertButton::Role::accept}}));
        // A refused export must not leave the model busy. An accepted one does, as
        // saveRequestOfEachTab checks.
        QVERIFY(!m_model->exports().isExporting());
    }
}

// No review is opened here. This is the one state where canExport is false and yet no reason is
// given, so the command has to stay silent instead of raising an alert.
void ExportTest::withoutASetNothingIsSaid()
{
    for (const ExportTab tab : Model::allExportTabs()) {
        m_model->exports().setSelectedTab(tab);
        QVERIFY(!m_model->exports().canExport());
        QCOMPARE(m_model->exports().exportBlocker(), std::nullopt);
        QCOMPARE(m_model->exports().makeExport(tab), std::nullopt);
        m_model->exports().exportCurrentTab();
    }
    // Counted after the loop, so a single dialog from any of the tabs would fail the test.
    QCOMPARE(m_fixture->dialogs.alerts.size(), 0);
    QCOMPARE(m_fixture->dialogs.saveRequests.size(), 0);
    // Without a set the comment part still explains itself, for the banner.
    QCOMPARE(m_model->exports().commentsBlocker(), noComments);
}

// Each row names a property, the tab it is read on, and a change that must alter its value. The
// lambdas are wrapped in Setup because a cell must have exactly the type its column was declared
// with.
void ExportTest::checksNotify_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<ExportTab>("tab");
    QTest::addColumn<Setup>("change");

    QTest::newRow("canExport by an exclusion") << QByteArray("canExport") << ExportTab::subtitles << Setup(excludeAll);
    QTest::newRow("exportBlocker by loading")
        << QByteArray("exportBlocker") << ExportTab::subtitles
        << Setup(holdALoad);
    QTest::newRow("commentsBlocker by a deletion")
        << QByteArray("commentsBlocker") << ExportTab::subtitles
        << Setup([](ConverterModel &m) { m.editing().deleteShownComments(); });
    QTest::newRow("conversionBlocker by a video")
        << QByteArray("conversionBlocker") << ExportTab::finalCutPro
        << Setup([](ConverterModel &m) { ModelTesting::setMedia(m, video()); });
    QTest::newRow("fcpMarkersNeedMedia by the target") << QByteArray("fcpMarkersNeedMedia") << ExportTab::finalCutPro
                                                       << Setup(onTimeline);
    QTest::newRow("canExportFinalCut by a video")
        << QByteArray("canExportFinalCut") << ExportTab::finalCutPro
        << Setup([](ConverterModel &m) { ModelTesting::setMedia(m, video()); });
    // The titles flag shows in markerTarget only while the browser clip is off, so the change
    // moves to the timeline before turning titles on.
    QTest::newRow("markerTarget by the titles flag")
        << QByteArray("markerTarget") << ExportTab::finalCutPro
        << Setup([](ConverterModel &m) { onTimeline(m); ExportSettingsTesting::setIncludeTitles(m, true); });
    QTest::newRow("davinciStartFrame by the rate")
        << QByteArray("davinciStartFrame") << ExportTab::daVinci
        << Setup([](ConverterModel &m) {
               // Frame 24 is the last one of a second at 25 fps, so this text is valid at the rate
               // set next.
               m.exports().setDavinciStartTimecodeText(u"00:00:00:24"_qs);
               m.imports().setFrameRate(rate25());
           });
    QTest::newRow("premiereStartFrame by its text")
        << QByteArray("premiereStartFrame") << ExportTab::premiere
        << Setup([](ConverterModel &m) { m.exports().setPremiereStartTimecodeText(u"00:00:01:00"_qs); });
    // Text that is no timecode must also change the start frame and be announced, not leave the
    // old value standing.
    QTest::newRow("avidStartFrame by its text")
        << QByteArray("avidStartFrame") << ExportTab::avid
        << Setup([](ConverterModel &m) { m.exports().setAvidStartTimecodeText(u"bad"_qs); });
    QTest::newRow("saveHelpText by the tab")
        << QByteArray("saveHelpText") << ExportTab::avid
        << Setup([](ConverterModel &m) { m.exports().setSelectedTab(ExportTab::subtitles); });
    QTest::newRow("sendHelpText by the tab")
        << QByteArray("sendHelpText") << ExportTab::avid
        << Setup([](ConverterModel &m) { m.exports().setSelectedTab(ExportTab::report); });
}

// Finds the property by name through the meta-object, so one body covers all rows and listens to
// whatever signal the property declares as its notifier.
void ExportTest::checksNotify()
{
    QFETCH(QByteArray, property);
    QFETCH(ExportTab, tab);
    QFETCH(Setup, change);

    openReview(*m_model);
    m_model->exports().setSelectedTab(tab);
    Model::ExportSettings &checks = m_model->exports();
    const QMetaObject *meta = checks.metaObject();
    const QMetaProperty metaProperty = meta->property(meta->indexOfProperty(property.constData()));
    // A misspelt name gives index -1 and an invalid property, which has no notify signal, so the
    // row fails here.
    QVERIFY(metaProperty.hasNotifySignal());
    const QVariant before = checks.property(property.constData());
    // The spy is attached after the review is open and the tab selected, so signals from that
    // preparation don't count.
    QSignalSpy notified(&checks, metaProperty.notifySignal());
    change(*m_model);
    // The value has to differ as well, otherwise a signal sent without a change would pass. More
    // than one signal is accepted.
    QVERIFY(checks.property(property.constData()) != before);
    QVERIFY(!notified.isEmpty());
}

// Covers the enum form of the reason. excludeAll alone leaves the browser clip as target, so both
// blockers apply in "missing video wins" and the video must come first.
void ExportTest::conversionBlocker_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<std::optional<ConversionBlocker>>("expected");
    QTest::newRow("clip without a video") << Setup([](ConverterModel &) {})
                                          << std::optional(ConversionBlocker::missingMedia);
    QTest::newRow("missing video wins") << Setup(excludeAll) << std::optional(ConversionBlocker::missingMedia);
    QTest::newRow("timeline, all excluded") << Setup([](ConverterModel &m) { onTimeline(m); excludeAll(m); })
                                            << std::optional(ConversionBlocker::noCommentSelected);
    // An empty optional is spelled with its type because std::nullopt would not match the column.
    QTest::newRow("timeline") << Setup(onTimeline) << std::optional<ConversionBlocker>();
    QTest::newRow("clip with a video") << Setup([](ConverterModel &m) { ModelTesting::setMedia(m, video()); })
                                       << std::optional<ConversionBlocker>();
}

// No tab is selected, so the result is checked on whichever tab the model starts with.
void ExportTest::conversionBlocker()
{
    QFETCH(Setup, setup);
    QFETCH(std::optional<ConversionBlocker>, expected);
    openReview(*m_model);
    setup(*m_model);
    QCOMPARE(m_model->exports().conversionBlocker(), expected);
}

// The proposed name carries no extension; the suffix travels separately and without a dot. Final
// Cut Pro and DaVinci Resolve share a name and differ in suffix, filter and message.
void ExportTest::saveRequestOfEachTab_data()
{
    QTest::addColumn<ExportTab>("tab");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("message");
    QTest::newRow("finalCutPro") << ExportTab::finalCutPro << u"review - Comment Markers"_qs << u"fcpxml"_qs
                                 << u"Final Cut Pro XML (*.fcpxml)"_qs << u"Final Cut Pro markers (.fcpxml)."_qs;
    QTest::newRow("daVinci") << ExportTab::daVinci << u"review - Comment Markers"_qs << u"edl"_qs
                             << u"Edit decision list (*.edl)"_qs << u"DaVinci Resolve markers (.edl)."_qs;
    QTest::newRow("premiere") << ExportTab::premiere << u"review - Premiere Markers"_qs << u"xml"_qs
                              << u"XML document (*.xml)"_qs << u"Adobe Premiere Pro sequence (.xml)."_qs;
    QTest::newRow("avid") << ExportTab::avid << u"review - Avid Locators"_qs << u"txt"_qs << u"Plain text (*.txt)"_qs
                          << u"Avid Media Composer locators (.txt)."_qs;
    QTest::newRow("subtitles") << ExportTab::subtitles << u"review - Comments"_qs << u"srt"_qs
                               << u"SubRip subtitles (*.srt)"_qs
                               << u"Subtitles (.srt) \u2014 plays in any video player."_qs;
}

void ExportTest::saveRequestOfEachTab()
{
    QFETCH(ExportTab, tab);
    QFETCH(QString, name);
    QFETCH(QString, suffix);
    QFETCH(QString, filter);
    QFETCH(QString, message);

    openReview(*m_model);
    // Without this the Final Cut Pro row would be blocked by the missing video and raise an alert
    // instead of a save request.
    onTimeline(*m_model);
    m_model->exports().setSelectedTab(tab);
    m_model->exports().exportCurrentTab();
    QCOMPARE(m_fixture->dialogs.saveRequests.size(), 1);
    QCOMPARE(m_fixture->dialogs.saveRequests.constFirst(), (Model::SaveLocationRequest{name, suffix, filter, message,
                                                                                       u"Export"_qs}));
    // The test gives no answer to the request, and the export already counts as running while the
    // location is being asked for.
    QVERIFY(m_model->exports().isExporting());
}

// Calls makeExport directly, without the command in front of it, to show that it refuses blocked
// exports by itself.
void ExportTest::refusals_data()
{
    QTest::addColumn<ExportTab>("tab");
    QTest::addColumn<Setup>("setup");
    const Setup allExcluded = [](ConverterModel &m) { onTimeline(m); excludeAll(m); };
    for (const ExportTab tab : markerTabs())
        QTest::addRow("%s: all excluded", tabName(tab).constData()) << tab << allExcluded;
    QTest::newRow("finalCutPro: clip without a video") << ExportTab::finalCutPro << Setup([](ConverterModel &) {});
    QTest::newRow("finalCutPro: loading")
        << ExportTab::finalCutPro << Setup([](ConverterModel &m) { onTimeline(m); holdALoad(m); });
    // Two fields instead of four. The three tabs below don't need a video for the browser clip, so
    // the case skips onTimeline and the start timecode is the sole blocker.
    const Setup badStart = [](ConverterModel &m) { startTexts(m, u"01:00"_qs); };
    QTest::newRow("daVinci: bad start") << ExportTab::daVinci << badStart;
    QTest::newRow("premiere: bad start") << ExportTab::premiere << badStart;
    QTest::newRow("avid: bad start") << ExportTab::avid << badStart;
    // The report and web review tabs get nothing from makeExport even when the review is ready for
    // the marker tabs.
    QTest::newRow("report") << ExportTab::report << Setup(onTimeline);
    QTest::newRow("webReview") << ExportTab::webReview << Setup(onTimeline);
}

void ExportTest::refusals()
{
    QFETCH(ExportTab, tab);
    QFETCH(Setup, setup);
    openReview(*m_model);
    setup(*m_model);
    QCOMPARE(m_model->exports().makeExport(tab), std::nullopt);
}

void ExportTest::exportSourceKeepsTheIncluded()
{
    openReview(*m_model);
    const CommentSource &source = *m_model->source();
    // The set is sorted by frame; excluding the second and the last keeps the others in order.
    m_model->editing().excludeFromExport({source.comments.at(1), source.comments.at(4)});
    // Five comments with indexes 1 and 4 excluded leave 0, 2 and 3. The source itself keeps all
    // five, as the comparisons below still read them from it.
    const CommentSource kept = m_model->editing().exportSource(source);
    QCOMPARE(kept.comments, (QList<ReviewComment>{source.comments.at(0), source.comments.at(2), source.comments.at(3)}));
    // Puts the full comment list back into the result and compares whole sources, so any other
    // field changed on the way would show without being listed here.
    CommentSource rest = kept;
    rest.comments = source.comments;
    QCOMPARE(rest, source);
}

// One extension is dropped, then path signs and line breaks become dashes: "a/b:c?.mov" loses
// ".mov" and turns into "a-b-c-". In "../../x/Ep1:Cut" the leading dots go, the inner pair stays,
// and the part after the last dot is not taken for an extension.
void ExportTest::fileNames_data()
{
    QTest::addColumn<QString>("setName");
    QTest::addColumn<QString>("base");
    QTest::newRow("extension dropped") << u"Interview.csv"_qs << u"Interview"_qs;
    QTest::newRow("last extension only") << u"Review.final.csv"_qs << u"Review.final"_qs;
    // A name with nothing usable in it falls back to "Comments", so the subtitles file becomes
    // "Comments - Comments".
    QTest::newRow("empty") << QString() << u"Comments"_qs;
    QTest::newRow("spaces only") << u"   "_qs << u"Comments"_qs;
    QTest::newRow("path signs") << u"a/b:c?.mov"_qs << u"a-b-c-"_qs;
    QTest::newRow("climbing out") << u"../../x/Ep1:Cut"_qs << u"-..-x-Ep1-Cut"_qs;
    QTest::newRow("line break") << u"Day\n2.mov"_qs << u"Day-2"_qs;
}

// The five functions must share one rule for the base and differ just in their ending. They take a
// plain source, so the name is all that needs filling in.
void ExportTest::fileNames()
{
    QFETCH(QString, setName);
    QFETCH(QString, base);
    CommentSource source;
    source.name = setName;
    QCOMPARE(Model::commentMarkersFileName(source), base + u" - Comment Markers"_qs);
    QCOMPARE(Model::premiereMarkersFileName(source), base + u" - Premiere Markers"_qs);
    QCOMPARE(Model::avidLocatorsFileName(source), base + u" - Avid Locators"_qs);
    QCOMPARE(Model::subtitlesFileName(source), base + u" - Comments"_qs);
    QCOMPARE(Model::reviewNotesFileName(source), base + u" - Review Notes"_qs);
}

// A row holds the two flags before, the target that is set, and the flags expected afterwards.
// Choosing the clip leaves the titles flag as it was, while either timeline target overwrites
// both.
void ExportTest::markerTarget_data()
{
    QTest::addColumn<bool>("clipBefore");
    QTest::addColumn<bool>("titlesBefore");
    QTest::addColumn<MarkerTarget>("set");
    QTest::addColumn<bool>("clipAfter");
    QTest::addColumn<bool>("titlesAfter");
    QTest::newRow("clip keeps the titles on") << false << true << MarkerTarget::browserClip << true << true;
    QTest::newRow("clip keeps the titles off") << false << false << MarkerTarget::browserClip << true << false;
    QTest::newRow("timeline turns both off") << true << true << MarkerTarget::referenceTimeline << false << false;
    QTest::newRow("timeline with title") << true << false << MarkerTarget::referenceTimelineWithTitle << false << true;
}

void ExportTest::markerTarget()
{
    QFETCH(bool, clipBefore);
    QFETCH(bool, titlesBefore);
    QFETCH(MarkerTarget, set);
    QFETCH(bool, clipAfter);
    QFETCH(bool, titlesAfter);

    m_model->exports().setUseBrowserClip(clipBefore);
    ExportSettingsTesting::setIncludeTitles(*m_model, titlesBefore);
    m_model->exports().setMarkerTarget(set);
    QCOMPARE(m_model->exports().useBrowserClip(), clipAfter);
    QCOMPARE(m_model->exports().includeTitles(), titlesAfter);
    QCOMPARE(m_model->exports().markerTarget(), set);

    // Reading: the clip whatever the titles say; off with titles on is the timeline with titles.
    m_model->exports().setUseBrowserClip(false);
    // Turning the clip off uncovers the titles flag. In "clip keeps the titles on" it is still
    // true, so the target reads as the timeline with title; in "timeline turns both off" it reads
    // as the plain timeline.
    QCOMPARE(m_model->exports().markerTarget(), titlesAfter ? MarkerTarget::referenceTimelineWithTitle
                                                  : MarkerTarget::referenceTimeline);
    QCOMPARE(Model::title(MarkerTarget::referenceTimelineWithTitle), u"On a reference timeline with title"_qs);
}

// Runs without a review, so the help texts must not depend on one. QVERIFY2 prints the actual text
// when an ending doesn't match.
void ExportTest::helpTextsNameTheKeys()
{
    QStringList saves;
    Model::ExportSettings &exports = m_model->exports();
    for (const ExportTab tab : Model::allExportTabs()) {
        exports.setSelectedTab(tab);
        QVERIFY2(exports.saveHelpText().endsWith(u" (Ctrl+E)"), qPrintable(exports.saveHelpText()));
        QVERIFY2(exports.sendHelpText().endsWith(u" (Ctrl+Shift+E)"), qPrintable(exports.sendHelpText()));
        saves.append(exports.saveHelpText());
    }
    // Relies on the order of allExportTabs(): Final Cut Pro has to come first and Web Review last.
    QCOMPARE(saves.constFirst(), u"Save the Final Cut Pro markers (.fcpxml) (Ctrl+E)"_qs);
    QCOMPARE(saves.constLast(), u"Save this round's Web Review page (Ctrl+E)"_qs);
}

// Supplies main() with an application object and runs the class. The moc output is included below
// because a Q_OBJECT class defined in a .cpp file needs its meta-object code in the same
// translation unit.
QTEST_MAIN(ExportTest)
#include "tst_export.moc"
