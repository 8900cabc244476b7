/*
 * Checks the HTML review page that WebReviewBuilder builds, mostly by searching the finished text
 * and by parsing the JSON embedded in it. The helpers make a fixed source, date, round number and
 * page ID, so a test changes just the part it is about. The tests cover the stored data, the
 * escaping of text from outside, the two languages, the kinds of video source, the links accepted
 * for Vimeo, and the icon. Dates on the page appear in local time, so initTestCase sets the time
 * zone before the other tests run.
 */
#include "export/webreviewbuilder.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

#include <ctime>

using namespace WebReviewBuilder;

// Lets QVariant hold a Language, which is how the data tables pass it to QFETCH. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(WebReviewBuilder::Language)

namespace {

// The index decides the order of comments on the same frame, so tests about order must choose it
// with care. The commenter is the same unless a test replaces it.
ReviewComment comment(qint64 index, qint64 frame, const QString &text)
{
    ReviewComment c;
    c.index = index;
    c.frame = frame;
    c.text = text;
    c.commenter = u"Ann"_qs;
    return c;
}

CommentSource sampleSource()
{
    CommentSource source;
    source.name = u"Interview.mov"_qs;
    // The tests count on the first rate in the list being 23.976, stored as 24000/1001;
    // embeddedProject compares all three numbers.
    source.frameRate = FrameRate::all()[0];
    source.totalFrames = 4320;
    source.width = 3840;
    source.height = 2160;
    return source;
}

// 15 December 2026, 15:04:05.250 at UTC+1.
QDateTime sampleDate()
{
    // The offset is given in seconds. It differs from UTC on purpose, so a missing conversion
    // shows up: the page must say 14:04, not 15:04, and the stored date drops the 250 ms.
    return QDateTime(QDate(2026, 12, 15), QTime(15, 4, 5, 250), QTimeZone(3600));
}

// Builds a page as round 3 with the ID "page-7"; expected texts in the tests below rely on both
// values.
QString page(const CommentSource &source, const VideoSource &video = VideoSource::localFile(),
             const QString &note = {}, Language language = Language::english)
{
    return QString::fromUtf8(build(source, video, 3, note, sampleDate(), u"page-7"_qs, language));
}

// The text of the project data element.
QString dataText(const QString &html)
{
    // The lazy match stops at the first closing tag, as a browser would. Data that closed its own
    // element would therefore come out cut short and fail to parse. The dot has to match line
    // breaks too, since the JSON may span lines.
    static const QRegularExpression data(
        u"<script type=\"application/json\" id=\"vellumar-data\">(.*?)</script>"_qs,
        QRegularExpression::DotMatchesEverythingOption);
    return data.match(html).captured(1);
}

// A parse error is just logged and an empty object returned, so the caller's comparisons are what
// fails the test.
QJsonObject data(const QString &html)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(dataText(html).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("data does not parse: %s", qPrintable(error.errorString()));
    return document.object();
}

// The list is kept by hand: a text added to Localization is checked on the pages once it is added
// here as well.
QStringList allTexts(const Localization &t)
{
    return {t.reviewSuffix, t.intro, t.alreadyNotedHeading, t.noCommentsYet, t.yourNameHeading,
            t.namePlaceholder, t.addCommentHeading, t.timecodeLabel, t.usePositionLabel,
            t.invalidTimecodeWarning, t.commentLabel, t.commentPlaceholder, t.addCommentButton, t.cancelLabel,
            t.yourCommentsHeading, t.downloadHint, t.downloadButton, t.removeLabel, t.chooseVideoHint,
            t.draftRestored, t.madeWith, t.clearDataButton, t.clearDataConfirm, t.themeLabel, t.themeSystemLabel,
            t.themeLightLabel, t.themeDarkLabel, t.resolvedLabel, t.roundWord, t.removeAllButton,
            t.removeAllConfirm, t.otherNotesHeading, t.changeVideoButton, t.videoMismatchWarning,
            t.videoUnplayable, t.downloadVideoButton, t.downloadVideoHint, t.shareLabel, t.shareFileButton};
}

} // namespace

class WebReviewBuilderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void embeddedProject();
    void dataCannotEndItsElement();
    void markupEscaping();
    void roundNoteOnlyWhenGiven();
    void languageChoice_data();
    void languageChoice();
    void everyTextOnItsPage_data();
    void everyTextOnItsPage();
    void videoSources();
    void vimeoLinks_data();
    void vimeoLinks();
    void iconStandsThreeTimes();
};

void WebReviewBuilderTest::initTestCase()
{
    // The round date is shown in local time; pin it so the expected texts hold anywhere.
    qputenv("TZ", "UTC");
    // Makes the C library read TZ again after the change. It has to happen before a date is turned
    // into local time.
    tzset();
}

void WebReviewBuilderTest::embeddedProject()
{
    CommentSource source = sampleSource();
    // The colon and the slash cannot stand in file names everywhere. The base replaces each with a
    // hyphen and drops the extension, giving "Cut- 3-final", while the stored name stays as it
    // was.
    source.name = u"Cut: 3/final.mov"_qs;
    ReviewComment tagged = comment(0, 50, u"third by index"_qs);
    tagged.setMarkerName(u"Marker"_qs);
    tagged.completed = true;
    tagged.setReviewRound(2);
    tagged.setReviewRoundNote(u"Grade"_qs);
    tagged.setReviewRoundDate(u"2026-12-01T10:00:00Z"_qs);
    // Given out of order on purpose. Sorted by frame and then index this becomes -1 and 2 on frame
    // 10, then 0 and 1 on frame 50.
    source.comments = {comment(1, 50, u"fourth"_qs), comment(2, 10, u"first"_qs), tagged,
                       comment(-1, 10, u"written here"_qs)};

    const QJsonObject project = data(page(source, VideoSource::localFile(), u"Second pass"_qs));
    QStringList keys = project.keys();
    // QJsonObject returns its keys sorted, so this list is alphabetical. It is compared as a
    // whole: a new key in the data fails the test until it is added here.
    QCOMPARE(keys, QStringList({u"comments"_qs, u"fileNameBase"_qs, u"frameRateDenominator"_qs,
                                u"frameRateLabel"_qs, u"frameRateNumerator"_qs, u"height"_qs, u"name"_qs,
                                u"pageID"_qs, u"roundDate"_qs, u"roundNote"_qs, u"roundNumber"_qs,
                                u"totalFrames"_qs, u"width"_qs}));
    QCOMPARE(project.value(u"name"_qs).toString(), source.name);
    QCOMPARE(project.value(u"fileNameBase"_qs).toString(), u"Cut- 3-final"_qs);
    QCOMPARE(project.value(u"frameRateNumerator"_qs).toInteger(), 24000);
    QCOMPARE(project.value(u"frameRateDenominator"_qs).toInteger(), 1001);
    QCOMPARE(project.value(u"frameRateLabel"_qs).toString(), u"23.976"_qs);
    QCOMPARE(project.value(u"totalFrames"_qs).toInteger(), 4320);
    QCOMPARE(project.value(u"width"_qs).toInteger(), 3840);
    QCOMPARE(project.value(u"height"_qs).toInteger(), 2160);
    QCOMPARE(project.value(u"roundNumber"_qs).toInteger(), 3);
    QCOMPARE(project.value(u"roundNote"_qs).toString(), u"Second pass"_qs);
    // 15:04:05.250 at UTC+1, stored in UTC and in whole seconds.
    QCOMPARE(project.value(u"roundDate"_qs).toString(), u"2026-12-15T14:04:05Z"_qs);
    QCOMPARE(project.value(u"pageID"_qs).toString(), u"page-7"_qs);

    // By frame, then index; plain comments carry the seven keys every stored comment has.
    const QJsonArray comments = project.value(u"comments"_qs).toArray();
    QStringList texts;
    for (const QJsonValue &value : comments)
        texts << value.toObject().value(u"text"_qs).toString();
    QCOMPARE(texts, QStringList({u"written here"_qs, u"first"_qs, u"third by index"_qs, u"fourth"_qs}));
    // The first comment has no marker name and no round, and those keys are left out instead of
    // being written empty. The flags are written even when false.
    QCOMPARE(comments.at(0).toObject().keys(),
             QStringList({u"commenter"_qs, u"completed"_qs, u"frame"_qs, u"hasAnnotation"_qs, u"hasReplies"_qs,
                          u"isReply"_qs, u"text"_qs}));
    // After sorting, the tagged comment stands third, at position 2.
    const QJsonObject stored = comments.at(2).toObject();
    QCOMPARE(stored.value(u"frame"_qs).toInteger(), 50);
    QCOMPARE(stored.value(u"completed"_qs).toBool(), true);
    QCOMPARE(stored.value(u"markerName"_qs).toString(), u"Marker"_qs);
    QCOMPARE(stored.value(u"reviewRound"_qs).toInteger(), 2);
    QCOMPARE(stored.value(u"reviewRoundNote"_qs).toString(), u"Grade"_qs);
    QCOMPARE(stored.value(u"reviewRoundDate"_qs).toString(), u"2026-12-01T10:00:00Z"_qs);

    // Without comments the list is there and empty; without a note the note is an empty text.
    const QJsonObject empty = data(page(sampleSource()));
    // Compares the values themselves: toArray() and toString() would give the same empty result
    // for a missing key and hide the difference.
    QCOMPARE(empty.value(u"comments"_qs), QJsonValue(QJsonArray()));
    QCOMPARE(empty.value(u"roundNote"_qs), QJsonValue(u""_qs));
}

void WebReviewBuilderTest::dataCannotEndItsElement()
{
    // Holds closing tags in both cases, an opening tag, the start of an HTML comment and an
    // entity. It is used as name, note, text and commenter, so each of these ways into the page is
    // tried.
    const QString hostile = u"</script><script>alert(1)</script><!-- </SCRIPT > <b>&amp;"_qs;
    CommentSource source = sampleSource();
    source.name = hostile;
    source.comments = {comment(0, 1, hostile)};
    source.comments[0].commenter = hostile;
    const QString html = page(source, VideoSource::localFile(), hostile);

    const QString text = dataText(html);
    QVERIFY(!text.isEmpty());
    // Without a "<" in the data no tag or comment can begin there. The parsed values below must
    // still equal the original, so the character has to be written as a JSON escape, not removed.
    QVERIFY(!text.contains(u'<'));
    const QJsonObject project = data(html);
    QCOMPARE(project.value(u"name"_qs).toString(), hostile);
    QCOMPARE(project.value(u"roundNote"_qs).toString(), hostile);
    const QJsonObject stored = project.value(u"comments"_qs).toArray().at(0).toObject();
    QCOMPARE(stored.value(u"text"_qs).toString(), hostile);
    QCOMPARE(stored.value(u"commenter"_qs).toString(), hostile);
    // The page's own two script elements and nothing else.
    QCOMPARE(html.count(u"</script>"_qs, Qt::CaseInsensitive), 2);
    // The count of two holds for a page with a local file; a Vimeo page loads player.js through a
    // further script element.
    QCOMPARE(html.count(u"<script"_qs, Qt::CaseInsensitive), 2);
}

void WebReviewBuilderTest::markupEscaping()
{
    CommentSource source = sampleSource();
    // The name contains a real placeholder. If filling the template went over inserted values
    // again, "{{intro}}" would be replaced by the introduction.
    source.name = u"Tom & Jerry's <cut> \"final\" {{intro}}"_qs;
    const QString html = page(source, VideoSource::localFile(), u"Note <b>1</b> & more"_qs);
    // The ampersand, angle brackets and double quotes are escaped; the apostrophe and the braces
    // stay as they are.
    const QString escaped = u"Tom &amp; Jerry's &lt;cut&gt; &quot;final&quot; {{intro}}"_qs;
    QVERIFY(html.contains(u"<title>"_qs + escaped + u" \u2014 Round 3 \u2014 Review</title>"_qs));
    QVERIFY(html.contains(u"<h1>"_qs + escaped + u" <span class=\"round-tag\">Round 3</span></h1>"_qs));
    QVERIFY(html.contains(u"<p class=\"round-note\">Note &lt;b&gt;1&lt;/b&gt; &amp; more</p>"_qs));
    // 15:04 at UTC+1 is 14:04 in the time zone set by initTestCase, shown here on the 12-hour
    // clock.
    QVERIFY(html.contains(u"<p class=\"round-meta\">Dec 15, 2026 at 2:04 PM</p>"_qs));
    // Every placeholder of the page was filled and the name's braces were left alone: they
    // stand in the title, the heading and the data's name and file-name base.
    QCOMPARE(html.count(u"{{"_qs), 4);
    QCOMPARE(html.count(u"{{intro}}"_qs), 4);
}

void WebReviewBuilderTest::roundNoteOnlyWhenGiven()
{
    // Looks for the whole attribute, so the class name appearing elsewhere, as in a style rule,
    // does not count as a note.
    QVERIFY(!page(sampleSource()).contains(u"class=\"round-note\""_qs));
    QVERIFY(page(sampleSource(), VideoSource::localFile(), u"Grade"_qs).contains(u"<p class=\"round-note\">Grade</p>"_qs));
}

void WebReviewBuilderTest::languageChoice_data()
{
    QTest::addColumn<QStringList>("preferred");
    QTest::addColumn<Language>("expected");
    QTest::newRow("it-IT") << QStringList{u"it-IT"_qs, u"en-US"_qs} << Language::italian;
    QTest::newRow("it") << QStringList{u"it"_qs} << Language::italian;
    // The first entry decides: Italian further down the list does not win over English.
    QTest::newRow("en-GB") << QStringList{u"en-GB"_qs, u"it-IT"_qs} << Language::english;
    // A language without a page of its own gets English, as does an empty list.
    QTest::newRow("de") << QStringList{u"de"_qs} << Language::english;
    QTest::newRow("none") << QStringList() << Language::english;
}

void WebReviewBuilderTest::languageChoice()
{
    QFETCH(QStringList, preferred);
    QFETCH(Language, expected);
    QCOMPARE(pageLanguage(preferred), expected);
}

void WebReviewBuilderTest::everyTextOnItsPage_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("meta");
    // The round date is given as the beginning of its paragraph, so the English text can stop
    // before "PM". The Italian one uses the 24-hour clock and puts the day first.
    QTest::newRow("English") << Language::english << u"en"_qs << u"Interview.mov \u2014 Round 3 \u2014 Review"_qs
                             << u"Dec 15, 2026 at 2:04"_qs;
    QTest::newRow("Italian") << Language::italian << u"it"_qs
                             << u"Interview.mov \u2014 Round 3 \u2014 Revisione"_qs << u"15 dic 2026, 14:04"_qs;
}

void WebReviewBuilderTest::everyTextOnItsPage()
{
    QFETCH(Language, language);
    QFETCH(QString, lang);
    QFETCH(QString, title);
    QFETCH(QString, meta);
    const Localization &texts = localization(language);
    const Localization &other = localization(language == Language::english ? Language::italian : Language::english);
    // Each of the download, Vimeo and local pages holds only some of the texts; together, all.
    const QString html = page(sampleSource(), VideoSource::downloadLink(QUrl(u"https://example.com/v.mp4"_qs)),
                              {}, language)
        + page(sampleSource(), VideoSource::localFile(), {}, language);
    // Two pages are joined in html, and this looks at the start of the first one, the download
    // page.
    QVERIFY(html.startsWith(u"<!DOCTYPE html>\n<html lang=\""_qs + lang + u"\">"_qs));
    QVERIFY(html.contains(u"<title>"_qs + title + u"</title>"_qs));
    QVERIFY(html.contains(u"<p class=\"round-meta\">"_qs + meta));
    for (const QString &text : allTexts(texts)) {
        QVERIFY2(!text.isEmpty(), "a text is missing");
        // The text is searched for as it stands in the table, so one that the page holds just in
        // escaped form would fail here.
        QVERIFY2(html.contains(text), qPrintable(text));
    }
    // One text stands for the other language. Testing the whole table would fail, because some
    // words are shared: the Italian title says "Round" too.
    QVERIFY(!html.contains(other.intro));
    // The loop compares the page with the same table that filled it, so a damaged letter in the
    // table would pass. These two texts are spelled out to catch that in the accented letter and
    // the ellipsis.
    QCOMPARE(localization(Language::italian).changeVideoButton, u"Cambia video\u2026"_qs);
    QCOMPARE(localization(Language::italian).alreadyNotedHeading, u"Gi\u00e0 segnalati"_qs);
}

void WebReviewBuilderTest::videoSources()
{
    // The result is used without a check, so the link must be of a form that vimeoEmbedURL
    // accepts. The part after the number comes back as the h parameter.
    const QString vimeo = page(sampleSource(), VideoSource::vimeo(*vimeoEmbedURL(u"https://vimeo.com/123/abc"_qs)));
    QVERIFY(vimeo.contains(u"<iframe id=\"player\" src=\"https://player.vimeo.com/video/123?h=abc\" "
                           "allow=\"autoplay; fullscreen; picture-in-picture\" allowfullscreen></iframe>"_qs));
    QVERIFY(vimeo.contains(u"<script src=\"https://player.vimeo.com/api/player.js\"></script>"_qs));
    QVERIFY(vimeo.contains(u"const videoMode = \"vimeo\";"_qs));
    QVERIFY(!vimeo.contains(u"id=\"filePicker\""_qs));

    // The address is encoded twice, in this order: as a URL, where the space becomes %20 and the
    // quotes %22, and then for HTML, where "&" becomes "&amp;". A bare quote would end the href
    // attribute early.
    const QString download =
        page(sampleSource(), VideoSource::downloadLink(QUrl(u"https://example.com/v 1.mp4?a=1&b=\"2\""_qs)));
    QVERIFY(download.contains(u"<a href=\"https://example.com/v%201.mp4?a=1&amp;b=%222%22\" target=\"_blank\" "
                              "rel=\"noopener\">download it here</a>"_qs));
    QVERIFY(download.contains(u"id=\"filePicker\""_qs));
    // A download page plays the video as a local file: the reviewer fetches it through the link
    // and then chooses it with the file picker, so the mode is the same as without a link.
    QVERIFY(download.contains(u"const videoMode = \"local\";"_qs));
    QVERIFY(!download.contains(u"<iframe"_qs));
    QVERIFY(!download.contains(u"player.js"_qs));

    const QString local = page(sampleSource());
    QVERIFY(local.contains(u"<video id=\"player\" class=\"hidden-el\" controls playsinline></video>"_qs));
    QVERIFY(local.contains(u"const videoMode = \"local\";"_qs));
    QVERIFY(!local.contains(u"class=\"download-hint\""_qs));
    QVERIFY(!local.contains(u"<iframe"_qs));
}

// An empty expected text means that the link is refused. Accepted links come out in one form, the
// player address with the number and, where there is one, the hash.
void WebReviewBuilderTest::vimeoLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("expected");
    QTest::newRow("page link") << u"https://vimeo.com/76979871"_qs << u"https://player.vimeo.com/video/76979871"_qs;
    QTest::newRow("private link") << u"https://vimeo.com/76979871/8272103f6e"_qs
                                  << u"https://player.vimeo.com/video/76979871?h=8272103f6e"_qs;
    QTest::newRow("already the player") << u"https://player.vimeo.com/video/76979871"_qs
                                        << u"https://player.vimeo.com/video/76979871"_qs;
    QTest::newRow("spaces and line breaks around") << u" \n https://vimeo.com/42 \t"_qs
                                                   << u"https://player.vimeo.com/video/42"_qs;
    QTest::newRow("no scheme") << u"vimeo.com/42"_qs << u"https://player.vimeo.com/video/42"_qs;
    QTest::newRow("a slash without a hash") << u"https://vimeo.com/42/"_qs << u"https://player.vimeo.com/video/42"_qs;
    // The number ends at the first character that is not a digit; the rest is dropped and the link
    // still accepted.
    QTest::newRow("letters after the id") << u"https://vimeo.com/42abc"_qs << u"https://player.vimeo.com/video/42"_qs;
    // The hash stops at the hyphen, so "ab-cd" gives "ab", and the query of the original link is
    // not carried over.
    QTest::newRow("hash ends at a non-letter") << u"https://vimeo.com/42/ab-cd?share=copy"_qs
                                               << u"https://player.vimeo.com/video/42?h=ab"_qs;
    // The domain is matched by case, although host names as such ignore it.
    QTest::newRow("domain in upper case") << u"https://VIMEO.com/42"_qs << QString();
    // The number has to follow the domain directly; with a word in between, as here and in the
    // next row, the link is refused.
    QTest::newRow("channel") << u"https://vimeo.com/channels/staffpicks/42"_qs << QString();
    QTest::newRow("showcase") << u"https://vimeo.com/showcase/42"_qs << QString();
    QTest::newRow("another site") << u"https://example.com/42"_qs << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("spaces") << u"   "_qs << QString();
}

void WebReviewBuilderTest::vimeoLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, expected);
    const std::optional<QUrl> url = vimeoEmbedURL(link);
    // A missing URL is turned into an empty text, so accepted and refused links go through one
    // comparison. Full encoding makes the text independent of how QUrl would display it.
    QCOMPARE(url ? url->toString(QUrl::FullyEncoded) : QString(), expected);
}

void WebReviewBuilderTest::iconStandsThreeTimes()
{
    const QString html = page(sampleSource());
    // The group takes characters of the Base64 alphabet, so it ends by itself at the quote or
    // bracket that closes the URI.
    static const QRegularExpression icon(u"data:image/png;base64,([A-Za-z0-9+/=]+)"_qs);
    QStringList uris;
    for (const QRegularExpressionMatch &match : icon.globalMatch(html))
        uris << match.captured(1);
    // Must come before first(), which may not be called on an empty list; a failed QCOMPARE leaves
    // the function here.
    QCOMPARE(uris.size(), 3);
    // The three copies have to be identical, so decoding the first one below covers them all.
    QCOMPARE(uris.count(uris.first()), 3);
    const QImage image = QImage::fromData(QByteArray::fromBase64(uris.first().toLatin1()), "PNG");
    // Data that does not decode gives a null image of size 0 by 0, so this also checks that the
    // PNG can be read.
    QCOMPARE(image.size(), QSize(128, 128));
    QVERIFY(image.hasAlphaChannel());
}

// Runs the tests without an application object, so the page builder has to work without one here.
QTEST_APPLESS_MAIN(WebReviewBuilderTest)
#include "tst_webreviewbuilder.moc"
