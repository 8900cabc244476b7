/*
 * Builds the HTML page on which a reviewer watches a video and writes timecoded comments. build
 * gathers the project data, the texts of the chosen language and the video source into a table of
 * values and a set of flags, and fillTemplate merges them into the page template read from the
 * resources. Values enter the template unchanged, so each must be escaped beforehand for the place
 * where it stands: htmlEscaped for markup, scriptLiteral for fixed texts in the script. The
 * project itself goes in as JSON, written directly into the output by EmbeddedProject.
 */
#include "export/webreviewbuilder.h"

#include "export/commentorder.h"
#include "export/exportfilename.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

// Resources of a static library are only linked in when something refers to them, and the
// reference must name the initializer from the global namespace.
static void initWebReviewResources()
{
    // Has to run before the first resource is opened; pageSources sees to that.
    Q_INIT_RESOURCE(webreview);
}

namespace WebReviewBuilder {

namespace {

// Shared by the embed address and the player script's address, so that both name the same host.
const QString vimeoPlayerHost = QStringLiteral("https://player.vimeo.com");

// Used for every language but Italian. Designated initializers must follow the order in which
// Localization declares its fields, and a field left out becomes an empty text without an error,
// so a new field needs an entry here, in the Italian table and in textFields. The texts are stored
// unescaped because some of them go into both markup and script, which need different escaping.
const Localization english{
    .reviewSuffix = QStringLiteral("Review"),
    .intro = QStringLiteral("Watch the video and leave timecoded comments. When you're done, download the file "
                            "below and send it back."),
    .alreadyNotedHeading = QStringLiteral("Already noted"),
    .noCommentsYet = QStringLiteral("No comments yet."),
    .yourNameHeading = QStringLiteral("Your name"),
    .namePlaceholder = QStringLiteral("Your name"),
    .addCommentHeading = QStringLiteral("Add a comment"),
    .timecodeLabel = QStringLiteral("Timecode"),
    .usePositionLabel = QStringLiteral("Use current position"),
    .invalidTimecodeWarning = QStringLiteral("Not a timecode: use HH:MM:SS:FF."),
    .commentLabel = QStringLiteral("Comment"),
    .commentPlaceholder = QStringLiteral("What did you notice here?"),
    .addCommentButton = QStringLiteral("Add comment"),
    .cancelLabel = QStringLiteral("Cancel"),
    .yourCommentsHeading = QStringLiteral("Your comments"),
    .downloadHint = QStringLiteral("Add at least one comment to download."),
    .downloadButton = QStringLiteral("Download my comments"),
    .removeLabel = QStringLiteral("Remove"),
    .chooseVideoHint = QStringLiteral("Choose the video file to review it here \u2014 nothing is uploaded, it stays "
                                      "on this computer."),
    .draftRestored = QStringLiteral("Restored from where you left off."),
    .madeWith = QStringLiteral("Made with"),
    .clearDataButton = QStringLiteral("Clear saved data"),
    .clearDataConfirm = QStringLiteral("Clear your name and draft comments saved in this browser? This can't be "
                                       "undone."),
    .themeLabel = QStringLiteral("Theme"),
    .themeSystemLabel = QStringLiteral("System"),
    .themeLightLabel = QStringLiteral("Light"),
    .themeDarkLabel = QStringLiteral("Dark"),
    .resolvedLabel = QStringLiteral("Resolved"),
    .roundWord = QStringLiteral("Round"),
    .removeAllButton = QStringLiteral("Remove all"),
    .removeAllConfirm = QStringLiteral("Remove all your comments on this page? Your name stays."),
    .otherNotesHeading = QStringLiteral("Other notes"),
    .changeVideoButton = QStringLiteral("Change video\u2026"),
    .videoMismatchWarning = QStringLiteral("This doesn't look like the same video the editor sent \u2014 "
                                           "double-check before relying on the timecodes."),
    .videoUnplayable = QStringLiteral("This browser can't play this file. Choose another copy of the video, "
                                      "for example an MP4 or a WebM."),
    .downloadVideoButton = QStringLiteral("download it here"),
    .downloadVideoHint = QStringLiteral("Don't have the file yet?"),
    .shareLabel = QStringLiteral("Or send it straight to the editor:"),
    .shareFileButton = QStringLiteral("Share file"),
};

// Takes the place of the English table as a whole: a text missing here would be empty on the page,
// not English.
const Localization italian{
    .reviewSuffix = QStringLiteral("Revisione"),
    .intro = QStringLiteral("Guarda il video e lascia commenti con il timecode. Quando hai finito, scarica il file "
                            "qui sotto e rimandalo indietro."),
    .alreadyNotedHeading = QStringLiteral("Gi\u00e0 segnalati"),
    .noCommentsYet = QStringLiteral("Ancora nessun commento."),
    .yourNameHeading = QStringLiteral("Il tuo nome"),
    .namePlaceholder = QStringLiteral("Il tuo nome"),
    .addCommentHeading = QStringLiteral("Aggiungi un commento"),
    .timecodeLabel = QStringLiteral("Timecode"),
    .usePositionLabel = QStringLiteral("Usa la posizione attuale"),
    .invalidTimecodeWarning = QStringLiteral("Non \u00e8 un timecode: usa HH:MM:SS:FF."),
    .commentLabel = QStringLiteral("Commento"),
    .commentPlaceholder = QStringLiteral("Cosa hai notato qui?"),
    .addCommentButton = QStringLiteral("Aggiungi commento"),
    .cancelLabel = QStringLiteral("Annulla"),
    .yourCommentsHeading = QStringLiteral("I tuoi commenti"),
    .downloadHint = QStringLiteral("Aggiungi almeno un commento per poter scaricare."),
    .downloadButton = QStringLiteral("Scarica i tuoi commenti"),
    .removeLabel = QStringLiteral("Rimuovi"),
    .chooseVideoHint = QStringLiteral("Scegli il file video per rivederlo qui: non viene caricato da nessuna parte, "
                                      "resta su questo computer."),
    .draftRestored = QStringLiteral("Ripristinato da dove avevi interrotto."),
    .madeWith = QStringLiteral("Realizzato con"),
    .clearDataButton = QStringLiteral("Cancella dati salvati"),
    .clearDataConfirm = QStringLiteral("Cancellare il tuo nome e la bozza dei commenti salvati in questo browser? "
                                       "Non si pu\u00f2 annullare."),
    .themeLabel = QStringLiteral("Tema"),
    .themeSystemLabel = QStringLiteral("Sistema"),
    .themeLightLabel = QStringLiteral("Chiaro"),
    .themeDarkLabel = QStringLiteral("Scuro"),
    .resolvedLabel = QStringLiteral("Risolto"),
    .roundWord = QStringLiteral("Round"),
    .removeAllButton = QStringLiteral("Rimuovi tutti"),
    .removeAllConfirm = QStringLiteral("Rimuovere tutti i tuoi commenti su questa pagina? Il tuo nome resta."),
    .otherNotesHeading = QStringLiteral("Altre note"),
    .changeVideoButton = QStringLiteral("Cambia video\u2026"),
    .videoMismatchWarning = QStringLiteral("Questo non sembra essere lo stesso video inviato dall'editor \u2014 "
                                           "verifica prima di fidarti dei timecode."),
    .videoUnplayable = QStringLiteral("Questo browser non riesce a riprodurre il file. Scegli un'altra copia "
                                      "del video, per esempio un MP4 o un WebM."),
    .downloadVideoButton = QStringLiteral("scaricalo qui"),
    .downloadVideoHint = QStringLiteral("Non hai ancora il file?"),
    .shareLabel = QStringLiteral("Oppure mandalo direttamente all'editor:"),
    .shareFileButton = QStringLiteral("Invia file"),
};

// The page template names each text by its field.
struct TextField {
    // What stands between the double braces in the template, in exact spelling.
    QString key;
    // A pointer to member, so one table serves both languages: build applies it to whichever
    // Localization was chosen.
    QString Localization::*member;
};

// build turns each row into a template value. A field without a row never reaches the page, and
// its placeholder would stay visible there.
const TextField textFields[] = {
    {QStringLiteral("reviewSuffix"), &Localization::reviewSuffix},
    {QStringLiteral("intro"), &Localization::intro},
    {QStringLiteral("alreadyNotedHeading"), &Localization::alreadyNotedHeading},
    {QStringLiteral("noCommentsYet"), &Localization::noCommentsYet},
    {QStringLiteral("yourNameHeading"), &Localization::yourNameHeading},
    {QStringLiteral("namePlaceholder"), &Localization::namePlaceholder},
    {QStringLiteral("addCommentHeading"), &Localization::addCommentHeading},
    {QStringLiteral("timecodeLabel"), &Localization::timecodeLabel},
    {QStringLiteral("usePositionLabel"), &Localization::usePositionLabel},
    {QStringLiteral("invalidTimecodeWarning"), &Localization::invalidTimecodeWarning},
    {QStringLiteral("commentLabel"), &Localization::commentLabel},
    {QStringLiteral("commentPlaceholder"), &Localization::commentPlaceholder},
    {QStringLiteral("addCommentButton"), &Localization::addCommentButton},
    {QStringLiteral("cancelLabel"), &Localization::cancelLabel},
    {QStringLiteral("yourCommentsHeading"), &Localization::yourCommentsHeading},
    {QStringLiteral("downloadHint"), &Localization::downloadHint},
    {QStringLiteral("downloadButton"), &Localization::downloadButton},
    {QStringLiteral("removeLabel"), &Localization::removeLabel},
    {QStringLiteral("chooseVideoHint"), &Localization::chooseVideoHint},
    {QStringLiteral("draftRestored"), &Localization::draftRestored},
    {QStringLiteral("madeWith"), &Localization::madeWith},
    {QStringLiteral("clearDataButton"), &Localization::clearDataButton},
    {QStringLiteral("clearDataConfirm"), &Localization::clearDataConfirm},
    {QStringLiteral("themeLabel"), &Localization::themeLabel},
    {QStringLiteral("themeSystemLabel"), &Localization::themeSystemLabel},
    {QStringLiteral("themeLightLabel"), &Localization::themeLightLabel},
    {QStringLiteral("themeDarkLabel"), &Localization::themeDarkLabel},
    {QStringLiteral("resolvedLabel"), &Localization::resolvedLabel},
    {QStringLiteral("roundWord"), &Localization::roundWord},
    {QStringLiteral("removeAllButton"), &Localization::removeAllButton},
    {QStringLiteral("removeAllConfirm"), &Localization::removeAllConfirm},
    {QStringLiteral("otherNotesHeading"), &Localization::otherNotesHeading},
    {QStringLiteral("changeVideoButton"), &Localization::changeVideoButton},
    {QStringLiteral("videoMismatchWarning"), &Localization::videoMismatchWarning},
    {QStringLiteral("videoUnplayable"), &Localization::videoUnplayable},
    {QStringLiteral("downloadVideoButton"), &Localization::downloadVideoButton},
    {QStringLiteral("downloadVideoHint"), &Localization::downloadVideoHint},
    {QStringLiteral("shareLabel"), &Localization::shareLabel},
    {QStringLiteral("shareFileButton"), &Localization::shareFileButton},
};

// The page's own sources, read from the resources once.
struct PageSources {
    // Only this text is searched for placeholders. The style and script are inserted as values, so
    // double braces in them have no special meaning.
    QString html;
    QString style;
    // Both scripts in one text, in the order in which they must run.
    QString script;
    // The whole image in base64, so the page needs no icon file beside it.
    QString iconDataURI;
};

// Reads one file whole. The names are fixed in pageSources, so a failed open means the program was
// built without its resources; qFatal ends it there rather than letting an incomplete page go out.
QByteArray resource(const QString &name)
{
    QFile file(u":/vellumar/web/"_qs + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The web review page resource %s is missing", qPrintable(name));
    return file.readAll();
}

// The first call reads the files and later calls return the same object. C++ runs the initializer
// of a local static once even when several threads arrive together, and the reference stays valid
// while the program runs.
const PageSources &pageSources()
{
    static const PageSources sources = [] {
        // Must stay ahead of the reads below, which would otherwise find nothing and end the
        // program.
        initWebReviewResources();
        // The line break between the two scripts keeps a last line without one, such as a line
        // comment, from swallowing the start of the next script.
        return PageSources{
            .html = QString::fromUtf8(resource(u"page.html"_qs)),
            .style = QString::fromUtf8(resource(u"page.css"_qs)),
            .script = QString::fromUtf8(resource(u"timecode.js"_qs)) + u'\n'
                + QString::fromUtf8(resource(u"page.js"_qs)),
            .iconDataURI = u"data:image/png;base64,"_qs + QString::fromLatin1(resource(u"icon.png"_qs).toBase64()),
        };
    }();
    return sources;
}

// Makes text fit for element content and for attributes in double quotes; a single quote is not
// changed. For example, A<B & "C" becomes A&lt;B &amp; &quot;C&quot;. Apply it once per text,
// since a second pass would escape the ampersands of the first.
QString htmlEscaped(const QString &text)
{
    QString escaped = text;
    // The ampersand goes first: after the others, it would turn the fresh "&lt;" into "&amp;lt;".
    escaped.replace(u'&', u"&amp;"_qs);
    escaped.replace(u'<', u"&lt;"_qs);
    escaped.replace(u'>', u"&gt;"_qs);
    escaped.replace(u'"', u"&quot;"_qs);
    return escaped;
}

// Returns a double-quoted script string, quotes included, so the template must not add its own. It
// handles backslashes, double quotes and line feeds, which is enough for the fixed texts it is
// given here; names, notes and comments reach the script as JSON instead.
QString scriptLiteral(const QString &text)
{
    QString escaped = text;
    // Backslashes are doubled before the other steps add theirs; in the reverse order \" would
    // become \\" and end the string early.
    escaped.replace(u'\\', u"\\\\"_qs);
    escaped.replace(u'"', u"\\\""_qs);
    escaped.replace(u'\n', u"\\n"_qs);
    return u'"' + escaped + u'"';
}

// Fills {{key}} with its value and keeps {{#flag}}…{{/flag}} only when the flag is on. Values
// are never read again, so a name that happens to look like a placeholder stays as it is; an
// unknown key is left in place, where a test sees it. The page is written as UTF-8 as it is
// filled, and the project data ({{json}}), most of a long review's page, is written straight
// into it rather than through a UTF-16 copy of the whole page and back.
QByteArray fillTemplate(QStringView text, const QHash<QString, QByteArray> &values, const QSet<QString> &flags,
                        const EmbeddedProject &project)
{
    // Adds up the inserted values so that the buffer can be sized ahead. A template of 10,000
    // units with 50,000 bytes of values reserves 70,000 bytes; the project JSON is not counted,
    // and the buffer grows for it if needed.
    qsizetype valuesSize = 0;
    for (const QByteArray &value : values)
        valuesSize += value.size();
    QByteArray out;
    out.reserve(text.size() * 2 + valuesSize);
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(u"{{", at);
        // The search for the end starts behind the opening braces. Without an opening or without
        // an end there are no more placeholders, and the rest is copied as it is.
        const qsizetype close = open < 0 ? -1 : text.indexOf(u"}}", open + 2);
        if (close < 0) {
            out += text.mid(at).toUtf8();
            break;
        }
        out += text.mid(at, open - at).toUtf8();
        const QStringView key = text.mid(open + 2, close - open - 2);
        // Moves past the placeholder before it is handled, so each round makes progress and the
        // text just inserted is never searched.
        at = close + 2;
        // With the flag on, only the tag itself is dropped and the section is filled like the rest
        // of the page. With it off, reading resumes behind the closing tag: {{#vimeo}}X{{/vimeo}}Y
        // gives Y alone. The first closing tag of that name counts, so a section cannot hold
        // another of the same flag, and a section that is never closed drops the rest of the page.
        if (key.startsWith(u'#')) {
            const QString flag = key.mid(1).toString();
            if (!flags.contains(flag)) {
                const QString end = u"{{/"_qs + flag + u"}}"_qs;
                const qsizetype skipTo = text.indexOf(end, at);
                at = skipTo < 0 ? text.size() : skipTo + end.size();
            }
        } else if (!key.startsWith(u'/')) {
            const auto value = values.constFind(key.toString());
            if (key == u"json")
                project.appendEmbeddedJSON(out);
            else if (value != values.constEnd())
                out += *value;
            else
                out += text.mid(open, close + 2 - open).toUtf8();
        }
    }
    return out;
}

// Appends the JSON with each "<" as \u003c. "<" only ever stands inside JSON strings, where the
// escape reads back as the same character.
void appendEscapingOpenBracket(QByteArray &out, QByteArrayView json)
{
    qsizetype from = 0;
    for (qsizetype at = json.indexOf('<'); at >= 0; at = json.indexOf('<', from)) {
        out.append(json.sliced(from, at - from));
        out.append("\\u003c");
        from = at + 1;
    }
    // The stretch after the last bracket, or the entire JSON when it has none.
    out.append(json.sliced(from));
}

// What a page language needs besides its texts: the code for the lang value and the means to write
// the round's date.
struct LanguageTraits {
    QString code;
    // Supplies the month names and the AM/PM texts for the format below.
    QLocale locale;
    // A medium date with a short time, as the editor's platform writes it in that language.
    QString dateTimeFormat;
};

// Falls back to English for any other language, as localization does, so the texts and the date
// always agree. In the English format the quotes keep "at" from being read as date letters, and AP
// switches to the 12-hour clock: 14:07 is written as 2:07 PM, while the Italian format keeps
// 14:07.
LanguageTraits traits(Language language)
{
    if (language == Language::italian)
        return {u"it"_qs, QLocale(QLocale::Italian, QLocale::Italy), u"d MMM yyyy, HH:mm"_qs};
    return {u"en"_qs, QLocale(QLocale::English, QLocale::UnitedStates), u"MMM d, yyyy 'at' h:mm AP"_qs};
}

} // namespace

// Returns one of the two static tables, so the caller may keep the reference and nothing is
// copied.
const Localization &localization(Language language)
{
    return language == Language::italian ? italian : english;
}

void EmbeddedProject::appendEmbeddedJSON(QByteArray &out) const
{
    // The document's own encoder writes the comments, so the page carries each one exactly as
    // a saved document would, and straight into the page as compact JSON: a long review's
    // comments are most of the page, and a JSON tree or a copy of them costs more than the
    // page itself. "comments" sorts first, so the other members follow in the order
    // QJsonObject keeps.
    const QJsonObject others{
        {u"name"_qs, name},
        {u"fileNameBase"_qs, fileNameBase},
        {u"frameRateNumerator"_qs, frameRateNumerator},
        {u"frameRateDenominator"_qs, frameRateDenominator},
        {u"frameRateLabel"_qs, frameRateLabel},
        {u"totalFrames"_qs, totalFrames},
        {u"width"_qs, width},
        {u"height"_qs, height},
        {u"roundNumber"_qs, roundNumber},
        {u"roundNote"_qs, roundNote},
        {u"roundDate"_qs, roundDate},
        {u"pageID"_qs, pageID},
    };
    // The object is opened by hand because the comments are not part of the JSON tree built above.
    out.append("{\"comments\":");
    VellumarDocument::appendCompactComments(out, comments, VellumarDocument::OpenBracket::escaped);
    out.append(',');
    // Joins the two halves into one object: sliced(1) drops the opening brace of the second, and
    // its closing brace ends the whole, as in {"comments":[],"fileNameBase":"x",…}. The comma
    // before it is right because the second half always has members. The view reads a temporary
    // byte array that lives only until the end of this statement.
    appendEscapingOpenBracket(out, QByteArrayView(QJsonDocument(others).toJson(QJsonDocument::Compact)).sliced(1));
}

// Gives the same bytes the page carries, for callers that want them without a page.
QByteArray EmbeddedProject::embeddedJSON() const
{
    QByteArray json;
    appendEmbeddedJSON(json);
    return json;
}

// Looks at the first preference only: "it" and "it-IT" give Italian, while French followed by
// Italian gives English. An empty list yields an empty string from value(0), and so English.
Language pageLanguage(const QStringList &preferredLanguages)
{
    return preferredLanguages.value(0).startsWith(u"it"_qs) ? Language::italian : Language::english;
}

// Uses the languages the system reports for its user interface, in order of preference.
Language pageLanguage()
{
    return pageLanguage(QLocale::system().uiLanguages());
}

// Finds the video number and, if present, the code behind it, then builds a fresh player address
// from those parts alone. A link ending in 12345/ab12 leads to the path /video/12345 with the
// query h=ab12. Blank text, or a link without a number in the expected place, gives no URL.
std::optional<QUrl> vimeoEmbedURL(const QString &link)
{
    // Compiled on the first call and kept. The pattern is not anchored, so the link may come with
    // or without a scheme or "www".
    static const QRegularExpression pattern(u"vimeo\\.com/(?:video/)?([0-9]+)(?:/([A-Za-z0-9]+))?"_qs);
    const QString trimmed = link.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QRegularExpressionMatch match = pattern.match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    QString address = vimeoPlayerHost + u"/video/"_qs + match.captured(1);
    // The second group is optional; without it no empty h parameter is added.
    if (match.hasCaptured(2))
        address += u"?h="_qs + match.captured(2);
    return QUrl(address);
}

// Prepares the project data first, then the values and flags, and fills the template last, since
// fillTemplate needs them all complete.
QByteArray build(const CommentSource &source, const VideoSource &videoSource, qint64 roundNumber,
                 const QString &roundNote, const QDateTime &roundDate, const QString &pageID, Language language)
{
    const PageSources &sources = pageSources();
    const Localization &texts = localization(language);
    const LanguageTraits languageTraits = traits(language);

    // These members hold the raw texts: the JSON encoder does its own escaping, and HTML escapes
    // would show up literally in the data. The round date is stored in UTC in ISO form, so it does
    // not depend on the time zone of the machine that builds the page.
    EmbeddedProject project{
        .name = source.name,
        .fileNameBase = sanitizedFileName(source.name),
        .frameRateNumerator = source.frameRate.framesPerSecond().numerator(),
        .frameRateDenominator = source.frameRate.framesPerSecond().denominator(),
        .frameRateLabel = source.frameRate.label(),
        .totalFrames = source.totalFrames,
        .width = source.width,
        .height = source.height,
        .comments = {},
        .roundNumber = roundNumber,
        .roundNote = roundNote,
        .roundDate = roundDate.toUTC().toString(Qt::ISODate),
        .pageID = pageID,
    };

    // The comments as they are, shared with the source when already in order: a copy of each
    // as a StoredComment would cost a long review more than writing it.
    project.comments = PDFReportBuilder::sortComments(source.comments);

    // Escaped once here and used for both the title and the heading, so neither may escape it
    // again.
    const QString name = htmlEscaped(source.name);
    const QString roundLabel = htmlEscaped(texts.roundWord) + u' ' + QString::number(roundNumber);
    // The readable form of the date, in the local time of the machine that builds the page, unlike
    // the UTC text in the project data.
    const QString roundMeta =
        languageTraits.locale.toString(roundDate.toLocalTime(), languageTraits.dateTimeFormat);

    QHash<QString, QByteArray> values;
    // Picks each text from the chosen language through its member pointer and escapes it for
    // markup, since these all stand in the HTML.
    for (const TextField &field : textFields)
        values.insert(field.key, htmlEscaped(texts.*field.member).toUtf8());
    values.insert(u"lang"_qs, languageTraits.code.toUtf8());
    // The parts are escaped already and the dashes need no escaping. A film named "A&B" in round 2
    // gives "A&amp;B — Round 2 — Review".
    values.insert(u"title"_qs, (name + u" \u2014 "_qs + roundLabel + u" \u2014 "_qs + htmlEscaped(texts.reviewSuffix)).toUtf8());
    values.insert(u"icon"_qs, sources.iconDataURI.toUtf8());
    values.insert(u"style"_qs, sources.style.toUtf8());
    values.insert(u"name"_qs, name.toUtf8());
    values.insert(u"roundLabel"_qs, roundLabel.toUtf8());
    values.insert(u"roundMeta"_qs, htmlEscaped(roundMeta).toUtf8());
    values.insert(u"roundNote"_qs, htmlEscaped(roundNote).toUtf8());
    values.insert(u"vimeoAPI"_qs, (vimeoPlayerHost + u"/api/player.js"_qs).toUtf8());
    values.insert(u"script"_qs, sources.script.toUtf8());
    // The script knows two modes only: a download link counts as local, because the reviewer opens
    // the downloaded file from disk.
    values.insert(u"videoMode"_qs,
                  scriptLiteral(videoSource.kind() == VideoSource::Kind::vimeo ? u"vimeo"_qs : u"local"_qs).toUtf8());
    // From here on come texts the script uses at run time. Some are in the table above too, but
    // under another key and with HTML escapes, which a script string would show literally; hence
    // the separate keys ending in "Text".
    values.insert(u"removeLabelText"_qs, scriptLiteral(texts.removeLabel).toUtf8());
    values.insert(u"clearDataConfirmText"_qs, scriptLiteral(texts.clearDataConfirm).toUtf8());
    values.insert(u"resolvedLabelText"_qs, scriptLiteral(texts.resolvedLabel).toUtf8());
    values.insert(u"roundWordText"_qs, scriptLiteral(texts.roundWord).toUtf8());
    values.insert(u"otherNotesHeadingText"_qs, scriptLiteral(texts.otherNotesHeading).toUtf8());
    values.insert(u"removeAllConfirmText"_qs, scriptLiteral(texts.removeAllConfirm).toUtf8());
    values.insert(u"noCommentsText"_qs, scriptLiteral(texts.noCommentsYet).toUtf8());

    QSet<QString> flags;
    // The flag and the value share a name: {{#roundNote}} decides whether the section appears and
    // {{roundNote}} fills it. An empty note drops the section with everything around the text.
    if (!roundNote.isEmpty())
        flags.insert(u"roundNote"_qs);
    // Each kind turns on its own sections and sets only the address it uses. {{embedURL}} and
    // {{downloadURL}} must therefore stand inside the vimeo and downloadLink sections, or they
    // would remain in the page as unfilled placeholders.
    switch (videoSource.kind()) {
    case VideoSource::Kind::vimeo:
        flags.insert(u"vimeo"_qs);
        // Built from the player host, digits and letters only; escaping changes nothing there
        // but keeps a hand-made source from leaving the attribute.
        values.insert(u"embedURL"_qs, htmlEscaped(videoSource.url().toString(QUrl::FullyEncoded)).toUtf8());
        break;
    case VideoSource::Kind::downloadLink:
        // The page still plays a local file; the link is an addition for reviewers who do not have
        // it yet.
        flags.insert(u"localPlayer"_qs);
        flags.insert(u"downloadLink"_qs);
        values.insert(u"downloadURL"_qs, htmlEscaped(videoSource.url().toString(QUrl::FullyEncoded)).toUtf8());
        break;
    case VideoSource::Kind::localFile:
        // Without the download flag, the section offering the link is left out.
        flags.insert(u"localPlayer"_qs);
        break;
    }

    // The project is handed over separately from the values, because {{json}} is written by the
    // project itself.
    return fillTemplate(sources.html, values, flags, project);
}

} // namespace WebReviewBuilder
