/*
 * Keeps the state of a web review, builds the page for its next round and takes in the replies
 * that come back. The open comments belong to others and are reached through the callbacks in
 * m_sources, while the log, the floor, the override, the note and the links live here. Building a
 * page records nothing: makeWebReviewPage reads the state, and a later recordWebReviewRound writes
 * the log and resets the note and the override. A reply goes from readReplyFile through
 * importReadReply, which either merges it or holds it as the pending import when it repeats a
 * round.
 */
#include "model/webreviewsession.h"

#include "export/webreviewbuilder.h"
#include "model/assignment.h"
#include "model/documentfiles.h"
#include "model/messagecenter.h"
#include "model/modelinputs.h"
#include "platform/filebookmark.h"
#include "review/textrules.h"

#include <QFileInfo>

namespace Model {

// The inputs are kept by reference, so displayTimestamp and makeWebReviewPage see the locale and
// zone as they are at the time of the call, not as they were at construction.
WebReviewSession::WebReviewSession(const ModelInputs &inputs, WebReviewSources sources, MessageCenter &messages,
                                   QObject *parent)
    : QObject(parent), m_inputs(inputs), m_sources(std::move(sources)), m_messages(messages)
{
}

void WebReviewSession::setWebReviewVideoMode(WebReviewVideoMode value)
{
    // The prompt has no stored text; it is worded from the mode alone, so a change of mode is what
    // makes it stale.
    if (assign(*this, m_videoMode, value, &WebReviewSession::webReviewVideoModeChanged))
        emit webReviewLinkPromptChanged();
}

void WebReviewSession::setWebReviewVideoLink(const QString &value)
{
    // Validity is worked out from the link on each read, so the signal follows the text and may
    // fire although the answer stays the same, as when one valid link replaces another.
    if (assign(*this, m_videoLink, value, &WebReviewSession::webReviewVideoLinkChanged))
        emit hasValidVimeoLinkChanged();
}

void WebReviewSession::setWebReviewDownloadLink(const QString &value)
{
    // The URL and its validity are both derived from this text when read. Listeners of either
    // property learn of a new link only through these two extra signals.
    if (assign(*this, m_downloadLink, value, &WebReviewSession::webReviewDownloadLinkChanged)) {
        emit webReviewDownloadURLChanged();
        emit hasValidDownloadLinkChanged();
    }
}

void WebReviewSession::setWebReviewRounds(const WebReviewRounds &value)
{
    assign(*this, m_rounds, value, &WebReviewSession::webReviewRoundsChanged);
}

void WebReviewSession::setLegacyWebReviewRoundFloor(qint64 value)
{
    assign(*this, m_legacyRoundFloor, value, &WebReviewSession::legacyWebReviewRoundFloorChanged);
}

void WebReviewSession::setWebReviewRoundOverride(const std::optional<qint64> &value)
{
    assign(*this, m_roundOverride, value, &WebReviewSession::webReviewRoundOverrideChanged);
}

void WebReviewSession::setWebReviewRoundNote(const QString &value)
{
    assign(*this, m_roundNote, value, &WebReviewSession::webReviewRoundNoteChanged);
}

void WebReviewSession::setPendingWebReviewImport(const std::optional<PendingWebReviewImport> &value)
{
    assign(*this, m_pendingImport, value, &WebReviewSession::pendingWebReviewImportChanged);
}

QList<ReviewComment> WebReviewSession::comments() const
{
    const CommentSource *source = m_sources.openSet();
    return source ? source->comments : QList<ReviewComment>();
}

void WebReviewSession::openRounds(const WebReviewRounds &rounds, qint64 legacyFloor)
{
    setWebReviewRounds(rounds);
    setLegacyWebReviewRoundFloor(legacyFloor);
    // An override left from the document before would win over the computed number in
    // webReviewPageRound and give the new document's next page a wrong round.
    setWebReviewRoundOverride(std::nullopt);
}

void WebReviewSession::clearRounds()
{
    setWebReviewRounds({});
    setLegacyWebReviewRoundFloor(0);
    setWebReviewRoundNote({});
    setWebReviewRoundOverride(std::nullopt);
}

// Rounds.

qint64 WebReviewSession::nextWebReviewRound() const
{
    // With rounds 1 and 2 in the log, a comment of round 4 and a floor of 3, the result is 5. With
    // no log, no comment rounds and a floor of 0 it is 1.
    return nextReviewRound(m_rounds, m_sources.openSetRounds(), m_legacyRoundFloor);
}

qint64 WebReviewSession::webReviewPageRound() const
{
    return m_roundOverride.value_or(nextWebReviewRound());
}

void WebReviewSession::recordWebReviewRound(qint64 number, const QDateTime &time)
{
    // Taken as a local copy because m_roundNote is emptied below. A note of nothing but spaces and
    // tabs is logged as none, so reviewRoundTitle adds no dash for it.
    const QString note = TextRules::trimmed(m_roundNote, TextRules::TrimSet::spacesAndTabs).toString();
    // An entry of the same number is replaced, so writing round 3 a second time leaves one round 3
    // with the newer time and note.
    setWebReviewRounds(withRecordedRound(
        m_rounds,
        {number, isoTimestamp(time), note.isEmpty() ? std::nullopt : std::optional<QString>(note)}));
    setWebReviewRoundNote({});
    // From here webReviewPageRound counts from the log again: after recording round 3 over rounds
    // 1 and 2, the next page is round 4.
    setWebReviewRoundOverride(std::nullopt);
    // The log is no comment layer: undo cannot take the round back, only a save clears the mark.
    m_sources.markChangedBeyondUndo();
}

QString WebReviewSession::reviewRoundTitle(qint64 number) const
{
    const auto entry = std::find_if(m_rounds.cbegin(), m_rounds.cend(),
                                    [number](const auto &round) { return round.number == number; });
    // Points into the open set's own list, so it must not be kept past this call.
    const ReviewComment *comment = nullptr;
    if (const CommentSource *source = m_sources.openSet()) {
        const auto it = std::find_if(source->comments.cbegin(), source->comments.cend(),
                                     [number](const ReviewComment &c) { return c.reviewRound() == number; });
        if (it != source->comments.cend())
            comment = &*it;
    }
    // The date of a logged round comes from the log alone: if its text can't be parsed, the title
    // goes without a date even when a comment has one. The note does fall back to the comment when
    // the log entry has none.
    const bool logged = entry != m_rounds.cend();
    std::optional<QString> date;
    if (logged)
        date = displayTimestamp(entry->generatedAt);
    else if (comment && comment->reviewRoundDate())
        date = displayTimestamp(*comment->reviewRoundDate());
    std::optional<QString> note;
    if (logged && entry->note)
        note = entry->note;
    else if (comment)
        note = comment->reviewRoundNote();
    // Goes in front of each part that is known, so a round with a note but no date reads "Round 3
    // — note" without a stray dash. The three values are filled in by one arg call, which keeps a
    // "%1" typed in a note from being replaced in turn.
    const QString separator = u" \u2014 "_qs;
    // One phrase, so that a translation may order the number, the date and the note its own way.
    return tr("Round %1%2%3")
        .arg(QString::number(number), date ? separator + *date : QString(), note ? separator + *note : QString());
}

WebReviewRounds WebReviewSession::allReviewRounds() const
{
    // The namespace is needed: inside the class the plain name finds this member, which hides the
    // free function.
    return Model::allReviewRounds(m_rounds,
                                  comments());
}

qint64 WebReviewSession::commentCount(qint64 round) const
{
    const CommentSource *source = m_sources.openSet();
    if (!source)
        return 0;
    return std::count_if(source->comments.cbegin(), source->comments.cend(),
                         [round](const ReviewComment &c) { return c.reviewRound() == round; });
}

std::optional<QString> WebReviewSession::displayTimestamp(const QString &iso8601) const
{
    const std::optional<QDateTime> time = parseISOTimestamp(iso8601);
    if (!time)
        return std::nullopt;
    return mediumDateTime(*time, m_inputs.locale, m_inputs.timeZone);
}

// Links and the page.

std::optional<QUrl> WebReviewSession::webReviewDownloadURL() const
{
    return validatedDownloadURL(m_downloadLink);
}

bool WebReviewSession::hasValidDownloadLink() const
{
    return webReviewDownloadURL().has_value();
}

bool WebReviewSession::hasUsableVideo() const
{
    // A new mode needs a case here and in makeWebReviewPage. Without one, control here would run
    // into Q_UNREACHABLE, which is undefined behaviour.
    switch (m_videoMode) {
    case WebReviewVideoMode::downloadLink:
        return hasValidDownloadLink();
    case WebReviewVideoMode::vimeo:
        return hasValidVimeoLink();
    case WebReviewVideoMode::localFile:
        return true;
    }
    Q_UNREACHABLE();
}

bool WebReviewSession::hasValidVimeoLink() const
{
    return WebReviewBuilder::vimeoEmbedURL(m_videoLink).has_value();
}

QString WebReviewSession::webReviewLinkPrompt() const
{
    // Modes other than downloadLink get the Vimeo text, the local file included; hasUsableVideo
    // tells whether a link is still wanted.
    return m_videoMode == WebReviewVideoMode::downloadLink
        ? tr("Add the download link to generate the page.")
        : tr("Add a Vimeo link to generate the page.");
}

std::optional<WebReviewPage> WebReviewSession::makeWebReviewPage() const
{
    std::optional<CommentSource> exported = m_sources.exportedComments();
    if (!exported)
        return std::nullopt;
    // Stays empty when the mode's link is unusable, which ends the build below before a round or
    // an id is worked out.
    std::optional<WebReviewBuilder::VideoSource> video;
    switch (m_videoMode) {
    case WebReviewVideoMode::downloadLink:
        if (const std::optional<QUrl> link = webReviewDownloadURL())
            video = WebReviewBuilder::VideoSource::downloadLink(*link);
        break;
    case WebReviewVideoMode::vimeo:
        if (const std::optional<QUrl> embed = WebReviewBuilder::vimeoEmbedURL(m_videoLink))
            video = WebReviewBuilder::VideoSource::vimeo(*embed);
        break;
    case WebReviewVideoMode::localFile:
        video = WebReviewBuilder::VideoSource::localFile();
        break;
    }
    if (!video)
        return std::nullopt;

    // Read once, so that the page's content, its round field and its file name agree; round 3
    // gives a name ending in "_R03_Review".
    const qint64 round = webReviewPageRound();
    // Trimmed just as recordWebReviewRound does it, so page and log carry the same note as long as
    // it isn't edited in between.
    const QString note = TextRules::trimmed(m_roundNote, TextRules::TrimSet::spacesAndTabs).toString();
    // The time and the id are new on each call, so two builds from the same state don't give the
    // same bytes.
    const QByteArray html = WebReviewBuilder::build(
        *exported, *video, round, note, QDateTime::currentDateTimeUtc(),
        QUuid::createUuid().toString(QUuid::WithoutBraces), WebReviewBuilder::pageLanguage(m_inputs.locale.uiLanguages()));
    return WebReviewPage{html, round, webReviewFileName(exported->name, round)};
}

std::optional<Export> WebReviewSession::makeWebReviewExport() const
{
    std::optional<WebReviewPage> page = makeWebReviewPage();
    if (!page)
        return std::nullopt;
    return Export::of(ExportDocument::webReview(std::move(page->html), page->round), page->fileName);
}

// Replies.

void WebReviewSession::importWebReviewReply(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    // Asked before reading, to spare the work on a file that could not be merged; importReadReply
    // asks again for callers that read elsewhere.
    if (!m_sources.acceptsReplies()) {
        m_messages.setErrorMessage(tr("Open the project this review belongs to first, then bring in %1.").arg(fileName));
        return;
    }
    importReadReply(fileName, readReplyFile(path));
}

WebReviewSession::ReplyFileRead WebReviewSession::readReplyFile(const QString &path, const ReadMonitor &monitor)
{
    ReplyFileRead read;
    // Declared before the read and held until the function returns, so it spans the whole use of
    // the path.
    const Platform::ScopedAccess access(path);
    // Reading fills the first half of the progress and decoding the second.
    const ReadFile file = readWholeFile(path, monitor.part(0, 0.5));
    if (!file.data) {
        read.failure = file.failure;
        return read;
    }
    monitor.reached(0.5);
    try {
        VellumarDocument reply = VellumarDocument::decode(*file.data);
        // A round outside the range no page writes is damage; it would also carry the
        // numbering of every later round past any bound.
        if (!hasAcceptedRound(reply))
            throw DocumentError::unreadable();
        // Set only after the round check, so a reply that is present has been decoded and
        // accepted; importReadReply relies on this to tell success from failure.
        read.reply = std::move(reply);
    } catch (const DocumentError &error) {
        read.failure = error.message();
    }
    monitor.reached(1);
    return read;
}

void WebReviewSession::importReadReply(const QString &fileName, ReplyFileRead read)
{
    if (!read.reply) {
        m_messages.setErrorMessage(tr("Can't read %1: %2").arg(fileName, read.failure));
        return;
    }
    // The review may have closed while a large reply was read.
    if (!m_sources.acceptsReplies()) {
        m_messages.setErrorMessage(tr("Open the project this review belongs to first, then bring in %1.").arg(fileName));
        return;
    }
    // Refers into the by-value parameter, so it is good until this function returns.
    const VellumarDocument &reply = *read.reply;
    m_messages.setErrorMessage(std::nullopt);
    // A newer reply replaces one still waiting for the question.
    setPendingWebReviewImport(std::nullopt);
    if (reply.comments.isEmpty()) {
        m_messages.setStatusMessage(tr("%1 had no comments in it.").arg(fileName));
        return;
    }
    // A repeat adds nothing yet: the reply waits with its file name, round and commenter until it
    // is merged through mergeWebReviewReply or the pending import is cleared.
    if (const std::optional<RepeatedRound> repeat = duplicateRoundImport(reply)) {
        setPendingWebReviewImport(PendingWebReviewImport{reply, fileName, repeat->round, repeat->commenter});
        return;
    }
    mergeWebReviewReply(reply);
}

std::optional<RepeatedRound> WebReviewSession::duplicateRoundImport(const VellumarDocument &reply) const
{
    const CommentSource *source = m_sources.openSet();
    if (!reply.roundNumber || !source)
        return std::nullopt;
    // Names are compared exactly and the first match in reply order is reported. If Ann already
    // has comments of round 2, a round 2 reply from Bob and Ann gives round 2 and Ann, while one
    // from Bob alone gives none.
    QSet<QString> answered;
    for (const ReviewComment &comment : source->comments) {
        if (comment.reviewRound() == reply.roundNumber)
            answered.insert(comment.commenter);
    }
    for (const VellumarDocument::StoredComment &comment : reply.comments) {
        if (answered.contains(comment.commenter))
            return RepeatedRound{*reply.roundNumber, comment.commenter};
    }
    return std::nullopt;
}

void WebReviewSession::mergeWebReviewReply(const VellumarDocument &reply)
{
    const CommentSource *source = m_sources.openSet();
    // Checked here too, because this method is public and a reply may reach it without passing
    // through readReplyFile.
    if (!source || !hasAcceptedRound(reply))
        return;
    const CommentSource replySource = reply.commentSource();
    // Worked out before the comments are added: source points at the set that addReplyComments
    // changes, so it must not be used after that call.
    const std::optional<QString> warning = replyWarning(replySource, *source);
    const ReplyComments merged = m_sources.addReplyComments(reply, replySource);

    // Names and count come from the comments as merged. The new id sets apart two notices with the
    // same text.
    m_messages.setSuccessNotice(SuccessNotice{QUuid::createUuid(), replyNotice(reply.roundNumber, merged.comments)});
    m_messages.setStatusMessage(replyStatus(merged, warning));
}

} // namespace Model
