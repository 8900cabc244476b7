// Texts from files and replies that look like markup are shown as the characters they are, in
// the marker dot's tooltip and in the rounds popover's note and its tooltip, and no file they
// name is opened to draw them.

#include "review/timecode.h"
#include "roundspopovertesting.h"
#include "views/commentmarkerstrip.h"
#include "views/markerstripgeometry.h"
#include "window/roundspopover.h"
#include "windowfixture.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// The characters a tooltip or label shows for its text, as Qt decides between plain and rich.
QString shownCharacters(const QString &text, Qt::TextFormat format = Qt::AutoText)
{
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

/// Notes every opening of the files it watches.
class OpenWatch
{
public:
    OpenWatch() : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~OpenWatch() { ::close(m_fd); }
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    bool watch(const QString &path)
    {
        return ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS) >= 0;
    }
    /// Whether any watched file was opened or read since the watch began.
    bool opened() const
    {
        alignas(inotify_event) char buffer[4096];
        return ::read(m_fd, buffer, sizeof buffer) > 0;
    }

private:
    int m_fd;
};

} // namespace

class HostileTextsTest final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shownAsTheirCharacters_data();
    void shownAsTheirCharacters();

private:
    QTemporaryDir m_dir;
    QString m_fifo;
    QString m_picture;
    int m_fifoHeld = -1;
};

void HostileTextsTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_fifo = m_dir.filePath(u"pipe"_qs);
    QCOMPARE(::mkfifo(QFile::encodeName(m_fifo).constData(), 0600), 0);
    // Held open both ways, so that a fault that opens it fails the test instead of hanging it.
    m_fifoHeld = ::open(QFile::encodeName(m_fifo).constData(), O_RDWR | O_NONBLOCK);
    QVERIFY(m_fifoHeld >= 0);
    m_picture = m_dir.filePath(u"picture.png"_qs);
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(m_picture));
}

void HostileTextsTest::shownAsTheirCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("bold") << u"<b style='font-size:64px;color:red'>big</b>"_qs;
    QTest::newRow("link") << u"<a href='https://example.com/'>click here</a>"_qs;
    QTest::newRow("picture") << u"<img src='%1'>"_qs.arg(m_picture);
    QTest::newRow("fifo") << u"<img src='%1'>"_qs.arg(m_fifo);
    QTest::newRow("zero device") << u"<img src=/dev/zero>"_qs;
    QTest::newRow("entity") << u"&lt; is less &amp; more"_qs;
    QTest::newRow("ampersand") << u"Cut & Grade <i>"_qs;
}

void HostileTextsTest::shownAsTheirCharacters()
{
    QFETCH(QString, text);
    OpenWatch watch;
    QVERIFY(watch.watch(m_picture) && watch.watch(m_fifo));

    // The marker dot's tooltip.
    {
        QWidget host;
        auto *strip = new CommentMarkerStrip(&host);
        strip->setGeometry(0, 0, 512 + 2 * MarkerStrip::overhang, MarkerStrip::height);
        ReviewComment comment;
        comment.frame = 48;
        comment.text = text;
        strip->setComments({comment});
        strip->setTotalFrames(512);
        strip->setRate(FrameRate::all()[1]);
        host.resize(strip->size());
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QPoint onDot(48 + MarkerStrip::overhang, MarkerStrip::height / 2);
        QHelpEvent help(QEvent::ToolTip, onDot, strip->mapToGlobal(onDot));
        QApplication::sendEvent(strip, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(shownCharacters(QToolTip::text()), timecodeString(48, FrameRate::all()[1]) + u" — "_qs + text);
        QToolTip::hideText();
    }

    // The rounds popover: the round's note and its tooltip.
    {
        WindowFixture fixture;
        VellumarDocument document;
        document.name = u"Spot.mov"_qs;
        document.totalFrames = 100;
        document.webReviewRounds = QList<VellumarDocument::WebReviewRound>{{1, u"2025-11-24T10:00:00Z"_qs, text}};
        VellumarDocument::StoredComment comment;
        comment.frame = 10;
        comment.text = text;
        comment.commenter = text;
        comment.reviewRound = 1;
        document.comments.append(comment);
        QFile file(fixture.path(u"Spot.vellumar"_qs));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(document.encoded()) > 0);
        file.close();
        QVERIFY(fixture.open(file.fileName()));
        QTRY_COMPARE(fixture.webReview().allReviewRounds().size(), 1);
        Window::RoundsPopover popover(RoundsTesting::areas(fixture));
        popover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popover));
        const auto *note = popover.roundRow(1)->findChild<QLabel *>(u"roundNote"_qs);
        QVERIFY(note);
        QCOMPARE(note->textFormat(), Qt::PlainText);
        QCOMPARE(shownCharacters(note->toolTip()), text);
        QTest::qWait(0);
    }
    QVERIFY2(!watch.opened(), "a file named in the text was opened");
}

QTEST_MAIN(HostileTextsTest)
#include "tst_hostiletexts.moc"
