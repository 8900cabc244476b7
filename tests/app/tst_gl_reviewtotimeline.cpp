#include "endtoend.h"
#include "model/exportsettings.h"
#include "windowtesting.h"
#include "../export/xmlcheck.h"

#include <QComboBox>
#include <QFile>
#include <QTest>
#include <QXmlStreamReader>

using namespace EndToEnd;

namespace {

struct Marker {
    qint64 frame;
    QString value;
    bool operator==(const Marker &) const = default;
};

/// Seconds written as FCPXML writes time ("3s", "1001/30000s") in frames of the rate.
std::optional<qint64> framesOf(QStringView time, qint64 framesPerSecond)
{
    if (!time.endsWith(u's'))
        return std::nullopt;
    time.chop(1);
    const qsizetype slash = time.indexOf(u'/');
    bool ok = true;
    const qint64 numerator = time.left(slash < 0 ? time.size() : slash).toLongLong(&ok);
    const qint64 denominator = slash < 0 ? 1 : time.mid(slash + 1).toLongLong(&ok);
    if (!ok || denominator == 0 || (numerator * framesPerSecond) % denominator != 0)
        return std::nullopt;
    return numerator * framesPerSecond / denominator;
}

/// The markers of the file: their start in frames from the start of the clip that holds them,
/// and their text.
QList<Marker> markersOf(const QString &path, qint64 framesPerSecond)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Marker> markers;
    QXmlStreamReader xml(&file);
    QList<qint64> clipStarts;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QXmlStreamAttributes attributes = xml.attributes();
            if (xml.name() == u"marker") {
                const auto start = framesOf(attributes.value(QLatin1String("start")), framesPerSecond);
                markers.append({start.value_or(-1) - (clipStarts.isEmpty() ? 0 : clipStarts.last()),
                                attributes.value(QLatin1String("value")).toString()});
            } else if (attributes.hasAttribute(QLatin1String("start"))) {
                clipStarts.append(framesOf(attributes.value(QLatin1String("start")), framesPerSecond).value_or(0));
            } else {
                clipStarts.append(clipStarts.isEmpty() ? 0 : clipStarts.last());
            }
        } else if (xml.isEndElement() && xml.name() != u"marker" && !clipStarts.isEmpty()) {
            clipStarts.removeLast();
        }
    }
    return xml.hasError() ? QList<Marker>{} : markers;
}

} // namespace

// From a comment export to an editor's timeline: the export dropped on the Welcome window, the
// rate chosen, the Final Cut Pro tab with markers on a reference timeline, and the file saved
// through the dialog, valid against the format's DTD and carrying the comments at their frames.
class ReviewToTimelineTest : public QObject
{
    Q_OBJECT

private slots:
    void commentExportBecomesTimelineMarkers();
};

void ReviewToTimelineTest::commentExportBecomesTimelineMarkers()
{
    Application running;
    QVERIFY(running.start());
    QVERIFY(running.dropOnWelcome({WindowTesting::csvFixture()}));
    QWidget *document = running.documentWindow();

    QVERIFY(chooseInComboBox(document->findChild<QComboBox *>(u"frameRate"_qs), u"25 fps"_qs));
    QCOMPARE(running.model().source()->frameRate.label(), u"25"_qs);
    QVERIFY(focusReturnsTo(document));
    press(Qt::Key_1, Qt::ControlModifier);
    QVERIFY(waitFor([&running] { return running.model().exports().selectedTab() == Model::ExportTab::finalCutPro; }));
    QComboBox *target = document->findChild<QComboBox *>(u"markersGo"_qs);
    QVERIFY(waitFor([target] { return target && target->isVisible(); }));
    QVERIFY(chooseInComboBox(target, u"On a reference timeline"_qs));
    QCOMPARE(running.model().exports().markerTarget(), Model::MarkerTarget::referenceTimeline);
    QVERIFY(focusReturnsTo(document));
    grabWindows(u"1-final-cut-pane"_qs);

    press(Qt::Key_E, Qt::ControlModifier);
    QFileDialog *save = fileDialog();
    QVERIFY(save);
    grabWindows(u"2-save-dialog"_qs);
    const QString exported = running.path(u"Review.fcpxml"_qs);
    QVERIFY(chooseInFileDialog(save, exported));
    QVERIFY(waitFor([&exported] { return QFile::exists(exported); }));
    QVERIFY(waitFor([&running] { return !running.model().exports().isExporting(); }));
    grabWindows(u"3-exported"_qs);
    // The saved file goes on to the desktop's default application (captured here).
    QVERIFY(waitFor([&running, &exported] {
        return running.desktop.opened == QList<QUrl>{QUrl::fromLocalFile(exported)};
    }));

    QFile written(exported);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Without the DTD beside the checkout the markers are still checked; the test then ends skipped.
    const QString dtd = validatorPath(u"fcpxml-1.10.dtd"_qs);
    if (!dtd.isEmpty()) {
        const QString errors = xmllintErrors(QString::fromUtf8(written.readAll()), dtd);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
    }

    // The fixture's comments at 25 fps, in time order.
    const QList<Marker> markers = markersOf(exported, 25);
    QList<qint64> frames;
    QStringList values;
    for (const Marker &marker : markers) {
        frames.append(marker.frame);
        values.append(marker.value);
    }
    QCOMPARE(frames, (QList<qint64>{25, 50, 75, 112, 125}));
    const QStringList texts{u"Trim, the head"_qs, u"Warm colour"_qs, u"Music too loud"_qs, u"Logo flash"_qs,
                            u"Soft focus"_qs};
    QCOMPARE(values.size(), texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
        QVERIFY2(values[i].contains(texts[i]), qPrintable(values[i]));
    if (dtd.isEmpty())
        QSKIP("The FCPXML 1.10 DTD is not beside the checkout (../shared/validators/fcpxml-1.10.dtd): not validated.");
}

VELLUMAR_WINDOW_TEST_MAIN(ReviewToTimelineTest)

#include "tst_gl_reviewtotimeline.moc"
