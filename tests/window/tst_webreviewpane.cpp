// The Web Review pane: its measured label column, the link checks of its footer, the video
// segments and the Rounds Log button's text.

#include "model/exportsettings.h"
#include "model/webreviewsession.h"
#include "roundspopovertesting.h"
#include "window/optionpane.h"
#include "window/tabstrip.h"
#include "window/webreviewpane.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include <cmath>

using Model::WebReviewVideoMode;
using Window::WebReviewPane;

namespace {

/// A translation that gives "Download URL" a long text and leaves every other text alone.
class LongDownloadLabel final : public QTranslator
{
public:
    // Must be wider than the widest English label, or the label column would not have to grow.
    static inline const QString longText = QStringLiteral("Adresse zum Herunterladen des Videos");

    // Nothing is loaded from a file, so the base class would report an empty translator, and
    // installTranslator() sends no language change for one of those.
    bool isEmpty() const override { return false; }
    // A null string tells Qt that there is no translation here, and it falls back to the source
    // text. The context is ignored, so the text is replaced wherever it is looked up.
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        return QLatin1String(sourceText) == QLatin1String("Download URL") ? longText : QString();
    }
};

// Rounds up because a column cut to whole pixels would clip the text: 80.2 needs 81.
int roundedUp(const QString &text)
{
    return int(std::ceil(QFontMetricsF(QApplication::font()).horizontalAdvance(text)));
}

// Empty when the footer is hidden, so one comparison covers both its visibility and its text.
// Visibility is asked relative to the parent and does not depend on the window being on screen.
QString footerText(const WebReviewPane &pane)
{
    return pane.footer()->isVisibleTo(pane.footer()->parentWidget())
               ? pane.footer()->findChild<QLabel *>(QStringLiteral("footerWarningText"))->text()
               : QString();
}

} // namespace

class WebReviewPaneTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void widthIsTheWidestLabelPlusTheControls();
    void aLongerTranslationWidensThePane();
    void linkChecks_data();
    void linkChecks();
    void segmentsSwitchTheLinkRowAndKeepTheLinks();
    void roundsButtonFollowsTheRound();

private:
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<Window::ExportArea> m_area;
    // Not deleted here; init() sets it anew for each test, and it is not to be used after
    // cleanup() has reset the area.
    WebReviewPane *m_pane = nullptr;
};

void WebReviewPaneTest::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    // The area works on the fixture's settings, so the fixture comes first here and goes last in
    // cleanup().
    m_area = std::make_unique<Window::ExportArea>(m_fixture->exports());
    m_pane = WebReviewPane::install(*m_area, RoundsTesting::areas(*m_fixture));
    m_area->resize(900, 500);
    m_area->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_area.get()));
}

void WebReviewPaneTest::cleanup()
{
    // Reverse order of creation: the area and its pane still refer to the fixture's settings and
    // session.
    m_area.reset();
    m_fixture.reset();
}

void WebReviewPaneTest::widthIsTheWidestLabelPlusTheControls()
{
    int widest = 0;
    // The expected column is measured from the texts themselves, so the test holds for whatever
    // font the platform provides.
    for (const char *label : {"Video", "Download URL", "Vimeo URL", "Rounds Log", "Round note"})
        widest = qMax(widest, roundedUp(QString::fromLatin1(label)));
    QCOMPARE(m_pane->labelWidth(), widest);
    // Everything beside the label column is a constant 248: a widest label of 90 would give a pane
    // of 338.
    QCOMPARE(m_pane->width(), widest + 248);
    QWidget *frame = m_area->paneFrame(Model::ExportTab::webReview);
    QCOMPARE(frame->width(), widest + 248);
    QVERIFY(!frame->findChild<QWidget *>(QStringLiteral("paneTitle")));

    for (WebReviewVideoMode mode : {WebReviewVideoMode::vimeo, WebReviewVideoMode::localFile,
                                    WebReviewVideoMode::downloadLink}) {
        m_fixture->webReview().setWebReviewVideoMode(mode);
        // Lets pending layout work finish, so that the widths below are those of the new mode.
        QCoreApplication::processEvents();
        QCOMPARE(m_pane->width(), widest + 248);
        QCOMPARE(frame->width(), widest + 248);
        // Each shown label cell is the measured width, the Local row's empty one too.
        for (QLabel *label : m_pane->findChildren<QLabel *>())
            if (label->isVisibleTo(m_pane) && label->alignment().testFlag(Qt::AlignRight))
                QCOMPARE(label->width(), widest);
    }
}

void WebReviewPaneTest::aLongerTranslationWidensThePane()
{
    const int before = m_pane->width();
    const int labelBefore = m_pane->labelWidth();
    const int longer = roundedUp(LongDownloadLabel::longText);
    // A precondition of the test: were the new text no wider, the checks below would pass without
    // any widening.
    QVERIFY(longer > labelBefore);

    LongDownloadLabel translation;
    QCoreApplication::installTranslator(&translation);
    // The application passes a language change on to its windows as posted events, so the pane
    // measures again only once these are processed.
    QCoreApplication::processEvents();
    QCOMPARE(m_pane->labelWidth(), longer);
    // The pane grows by the difference alone: a column going from 90 to 230 adds 140, and the
    // controls keep their width.
    QCOMPARE(m_pane->width(), before + (longer - labelBefore));
    QCOMPARE(m_area->paneFrame(Model::ExportTab::webReview)->width(), m_pane->width());
    // Measured whichever mode shows: the long label is not on screen in Local mode.
    m_fixture->webReview().setWebReviewVideoMode(WebReviewVideoMode::localFile);
    QCOMPARE(m_pane->width(), before + (longer - labelBefore));

    // Brings the English texts back with a second language change, which must narrow the pane
    // again. It also keeps the translator out of the tests that follow.
    QCoreApplication::removeTranslator(&translation);
    QCoreApplication::processEvents();
    QCOMPARE(m_pane->width(), before);
}

void WebReviewPaneTest::linkChecks_data()
{
    QTest::addColumn<WebReviewVideoMode>("mode");
    QTest::addColumn<QString>("downloadLink");
    QTest::addColumn<QString>("videoLink");
    QTest::addColumn<bool>("hint");
    // An empty footer text stands for a hidden footer.
    QTest::addColumn<QString>("footer");
    const QString badDownload = u"Enter a valid download link (https://…)."_qs;
    const QString badVimeo = u"Enter a valid Vimeo link."_qs;
    const QString youTube = u"https://www.youtube.com/watch?v=dQw4w9WgXcQ"_qs;
    const auto download = WebReviewVideoMode::downloadLink;
    const auto vimeo = WebReviewVideoMode::vimeo;
    // Surrounding spaces and the line break are ignored when the link is checked.
    QTest::newRow("https with spaces around") << download << u"  https://example.com/spot.mov \n"_qs << QString()
                                              << false << QString();
    QTest::newRow("ftp address") << download << u"ftp://example.com/spot.mov"_qs << QString() << false << badDownload;
    QTest::newRow("bare word") << download << u"spot"_qs << QString() << false << badDownload;
    // An empty field is not an error, and the YouTube link belongs to the mode that is not
    // showing.
    QTest::newRow("empty download") << download << QString() << youTube << false << QString();
    // The one row where both messages appear: the hint beside the field and the warning in the
    // footer.
    QTest::newRow("YouTube in Vimeo mode") << vimeo << QString() << youTube << true << badVimeo;
    // The bad download link stays stored but is not checked in Vimeo mode.
    QTest::newRow("Vimeo link") << vimeo << u"ftp://x"_qs << u" https://vimeo.com/76979871 "_qs << false
                                << QString();
    // Spaces alone count as an empty field, not as a bad link.
    QTest::newRow("spaces alone") << vimeo << QString() << u"   "_qs << false << QString();
    QTest::newRow("Local mode checks nothing") << WebReviewVideoMode::localFile << u"ftp://x"_qs << youTube << false
                                               << QString();
}

void WebReviewPaneTest::linkChecks()
{
    QFETCH(WebReviewVideoMode, mode);
    QFETCH(QString, downloadLink);
    QFETCH(QString, videoLink);
    QFETCH(bool, hint);
    QFETCH(QString, footer);
    Model::WebReviewSession &webReview = m_fixture->webReview();
    // Both links are stored whatever the mode, so a row can show that the one not in use is left
    // unchecked.
    webReview.setWebReviewDownloadLink(downloadLink);
    webReview.setWebReviewVideoLink(videoLink);
    webReview.setWebReviewVideoMode(mode);
    const auto *vimeoHint = m_pane->findChild<QLabel *>(QStringLiteral("vimeoOnlyHint"));
    QCOMPARE(vimeoHint->isVisibleTo(m_pane), hint);
    if (hint)
        QCOMPARE(vimeoHint->text(), u"Vimeo links only — YouTube won't play here."_qs);
    QCOMPARE(footerText(*m_pane), footer);
}

void WebReviewPaneTest::segmentsSwitchTheLinkRowAndKeepTheLinks()
{
    Model::WebReviewSession &webReview = m_fixture->webReview();
    auto *download = m_pane->findChild<QLineEdit *>(QStringLiteral("downloadLink"));
    auto *vimeo = m_pane->findChild<QLineEdit *>(QStringLiteral("vimeoLink"));
    auto *local = m_pane->findChild<QLabel *>(QStringLiteral("localCaption"));
    // A fresh session starts in download mode, with one of the three widgets in the link row.
    QVERIFY(download->isVisible() && !vimeo->isVisible() && !local->isVisible());
    // Typed through the line edit, so the next check covers the way from the field to the session.
    QTest::keyClicks(download, u"ftp://a"_qs);
    QCOMPARE(webReview.webReviewDownloadLink(), u"ftp://a"_qs);

    QTest::mouseClick(m_pane->modeButton(WebReviewVideoMode::vimeo), Qt::LeftButton);
    QCOMPARE(webReview.webReviewVideoMode(), WebReviewVideoMode::vimeo);
    QVERIFY(!download->isVisible() && vimeo->isVisible() && !local->isVisible());
    // The bad download link is still stored, but the footer judges the Vimeo field, which is
    // empty.
    QVERIFY(footerText(*m_pane).isEmpty());

    QTest::mouseClick(m_pane->modeButton(WebReviewVideoMode::localFile), Qt::LeftButton);
    QVERIFY(!download->isVisible() && !vimeo->isVisible() && local->isVisible());
    QVERIFY(m_pane->modeButton(WebReviewVideoMode::localFile)->isChecked());
    QVERIFY(!m_pane->modeButton(WebReviewVideoMode::vimeo)->isChecked());

    // Back in the first mode the typed link is still there, and its warning returns with it.
    QTest::mouseClick(m_pane->modeButton(WebReviewVideoMode::downloadLink), Qt::LeftButton);
    QCOMPARE(download->text(), u"ftp://a"_qs);
    QCOMPARE(footerText(*m_pane), u"Enter a valid download link (https://…)."_qs);
    WindowTest::grabForReview(*m_area, u"webreviewpane"_qs);
}

void WebReviewPaneTest::roundsButtonFollowsTheRound()
{
    Model::WebReviewSession &webReview = m_fixture->webReview();
    const auto *text = m_pane->findChild<QLabel *>(QStringLiteral("roundsLogText"));
    // With no earlier rounds the button offers the first one.
    QCOMPARE(text->text(), u"New Round (Round 1)"_qs);

    QVERIFY(RoundsTesting::openRoundsDocument(*m_fixture));
    // The label follows the opened document, whose next new round is the fourth.
    QCOMPARE(text->text(), u"New Round (Round 4)"_qs);
    // An override picks an existing round, and the text drops the offer of a new one. Clearing it
    // below goes back to Round 4, so the override has not changed the count.
    webReview.setWebReviewRoundOverride(2);
    QCOMPARE(text->text(), u"Round 2"_qs);
    webReview.setWebReviewRoundOverride(std::nullopt);
    QCOMPARE(text->text(), u"New Round (Round 4)"_qs);
}

VELLUMAR_WINDOW_TEST_MAIN(WebReviewPaneTest)
#include "tst_webreviewpane.moc"
