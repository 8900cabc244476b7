/*
 * Makes the web review page for the open review and brings the replies to it back in as comments.
 * makeWebReviewPage turns the source, the video choice and a round number into HTML;
 * recordWebReviewRound logs the round once the page has been written. A reply is read, its round
 * is checked, and mergeWebReviewReply adds its comments, unless the same commenter already
 * answered that round: then it waits in pendingWebReviewImport. The round log, the comments and
 * the legacy floor together decide the next number.
 */
#include "model/convertermodel.h"

#include "export/webreviewbuilder.h"
#include "model/documentfiles.h"
#include "platform/filebookmark.h"
#include "review/textrules.h"

#include <QFileInfo>

using namespace Model;

void ConverterModel::setWebReviewVideoMode(Model::WebReviewVideoMode value)
{
    if (assign(m_state.webReviewVideoMode, value, &ConverterModel::webReviewVideoModeChanged))
        emit webReviewLinkPromptChanged();
}

void ConverterModel::setWebReviewVideoLink(const QString &value)
{
    if (assign(m_state.webReviewVideoLink, value, &ConverterModel::webReviewVideoLinkChanged))
        emit hasValidVimeoLinkChanged();
}

void ConverterModel::setWebReviewDownloadLink(const QString &value)
{
    if (assign(m_state.webReviewDownloadLink, value, &ConverterModel::webReviewDownloadLinkChanged)) {
        emit webReviewDownloadURLChanged();
        emit hasValidDownloadLinkChanged();
    }
}

void ConverterModel::setWebReviewRounds(const Model::WebReviewRounds &value)
{
    assign(m_state.webReviewRounds, value, &ConverterModel::webReviewRoundsChanged);
}

void ConverterModel::setLegacyWebReviewRoundFloor(qint64 value)
{
    assign(m_state.legacyWebReviewRoundFloor, value, &ConverterModel::legacyWebReviewRoundFloorChanged);
}

void ConverterModel::setWebReviewRoundOverride(const std::optional<qint64> &value)
{
    assign(m_state.webReviewRoundOverride, value, &ConverterModel::webReviewRoundOverrideChanged);
}

void ConverterModel::setWebReviewRoundNote(const QString &value)
{
    assign(m_state.webReviewRoundNote, value, &ConverterModel::webReviewRoundNoteChanged);
}

void ConverterModel::setPendingWebReviewImport(const std::optional<Model::PendingWebReviewImport> &value)
{
    assign(m_state.pendingWebReviewImport, value, &ConverterModel::pendingWebReviewImportChanged);
}

// Rounds.

qint64 ConverterModel::nextWebReviewRound() const
{
    return nextReviewRound(m_state.webReviewRounds, m_state.source ? m_state.source->comments : QList<ReviewComment>(),
                           m_state.legacyWebReviewRoundFloor);
}

qint64 ConverterModel::webReviewPageRound() const
{
    // A chosen number wins over the computed one; recordWebReviewRound clears it, so it holds for
    // one recorded round.
    return m_state.webReviewRoundOverride.value_or(nextWebReviewRound());
}

void ConverterModel::recordWebReviewRound(qint64 number, const QDateTime &time)
{
    // Read before the note field is emptied below; a note of spaces alone is logged as no note.
    const QString note =
        TextRules::trimmed(m_state.webReviewRoundNote, TextRules::TrimSet::spacesAndTabs).toString();
    setWebReviewRounds(withRecordedRound(
        m_state.webReviewRounds,
        {number, isoTimestamp(time), note.isEmpty() ? std::nullopt : std::optional<QString>(note)}));
    setWebReviewRoundNote({});
    setWebReviewRoundOverride(std::nullopt);
    // The log is no comment layer: undo cannot take the round back, only a save clears the mark.
    markChangedBeyondUndo();
}

QString ConverterModel::reviewRoundTitle(qint64 number) const
{
    const auto entry = std::find_if(m_state.webReviewRounds.cbegin(), m_state.webReviewRounds.cend(),
                                    [number](const auto &round) { return round.number == number; });
    const ReviewComment *comment = nullptr;
    if (m_state.source) {
        const auto it = std::find_if(m_state.source->comments.cbegin(), m_state.source->comments.cend(),
                                     [number](const ReviewComment &c) { return c.reviewRound == number; });
        if (it != m_state.source->comments.cend())
            comment = &*it;
    }
    const bool logged = entry != m_state.webReviewRounds.cend();
    // A logged round takes its date from the log alone, even when that can't be parsed and no date
    // is shown; a note missing from the log may still come from the round's first comment.
    std::optional<QString> date;
    if (logged)
        date = displayTimestamp(entry->generatedAt);
    else if (comment && comment->reviewRoundDate)
        date = displayTimestamp(*comment->reviewRoundDate);
    std::optional<QString> note;
    if (logged && entry->note)
        note = entry->note;
    else if (comment)
        note = comment->reviewRoundNote;
    // Each part brings its own separator, so a missing one leaves no gap: round 3 with only the
    // note Final reads Round 3 — Final. The three values go into one arg call, which replaces them
    // in a single pass, so a %1 typed in a note stays as it is.
    const QString separator = u" \u2014 "_qs;
    // One phrase, so that a translation may order the number, the date and the note its own way.
    return tr("Round %1%2%3")
        .arg(QString::number(number), date ? separator + *date : QString(), note ? separator + *note : QString());
}

Model::WebReviewRounds ConverterModel::allReviewRounds() const
{
    return Model::allReviewRounds(m_state.webReviewRounds,
                                  m_state.source ? m_state.source->comments : QList<ReviewComment>());
}

qint64 ConverterModel::commentCount(qint64 round) const
{
    if (!m_state.source)
        return 0;
    return std::count_if(m_state.source->comments.cbegin(), m_state.source->comments.cend(),
                         [round](const ReviewComment &c) { return c.reviewRound == round; });
}

std::optional<QString> ConverterModel::displayTimestamp(const QString &iso8601) const
{
    // Text that can't be parsed gives no value, so the title drops the date instead of showing the
    // raw string.
    const std::optional<QDateTime> time = parseISOTimestamp(iso8601);
    if (!time)
        return std::nullopt;
    return mediumDateTime(*time, m_inputs.locale, m_inputs.timeZone);
}

// Links and the page.

std::optional<QUrl> ConverterModel::webReviewDownloadURL() const
{
    return validatedDownloadURL(m_state.webReviewDownloadLink);
}

bool ConverterModel::hasValidDownloadLink() const
{
    return webReviewDownloadURL().has_value();
}

bool ConverterModel::hasValidVimeoLink() const
{
    // The same check as in makeWebReviewPage, so the flag and the page agree on which links count.
    return WebReviewBuilder::vimeoEmbedURL(m_state.webReviewVideoLink).has_value();
}

QString ConverterModel::webReviewLinkPrompt() const
{
    return m_state.webReviewVideoMode == WebReviewVideoMode::downloadLink
        ? tr("Add the download link to generate the page.")
        : tr("Add a Vimeo link to generate the page.");
}

// Records nothing: the page may be built again and again with the same round until it is written
// and recordWebReviewRound runs. Each build gets its own time and id, so two of them differ.
std::optional<WebReviewPage> ConverterModel::makeWebReviewPage() const
{
    if (!m_state.source)
        return std::nullopt;
    std::optional<WebReviewBuilder::VideoSource> video;
    switch (m_state.webReviewVideoMode) {
    case WebReviewVideoMode::downloadLink:
        if (const std::optional<QUrl> link = webReviewDownloadURL())
            video = WebReviewBuilder::VideoSource::downloadLink(*link);
        break;
    case WebReviewVideoMode::vimeo:
        if (const std::optional<QUrl> embed = WebReviewBuilder::vimeoEmbedURL(m_state.webReviewVideoLink))
            video = WebReviewBuilder::VideoSource::vimeo(*embed);
        break;
    case WebReviewVideoMode::localFile:
        video = WebReviewBuilder::VideoSource::localFile();
        break;
    }
    // Reached without a video when the mode wants a link and the link is not usable; a local file
    // needs none.
    if (!video)
        return std::nullopt;

    const CommentSource exported = exportSource(*m_state.source);
    // Asked once, so that the HTML, the returned round and the file name carry the same number.
    const qint64 round = webReviewPageRound();
    const QByteArray html = WebReviewBuilder::build(
        exported, *video, round,
        TextRules::trimmed(m_state.webReviewRoundNote, TextRules::TrimSet::spacesAndTabs).toString(),
        QDateTime::currentDateTimeUtc(),
        QUuid::createUuid().toString(QUuid::WithoutBraces), WebReviewBuilder::pageLanguage(m_inputs.locale.uiLanguages()));
    return WebReviewPage{html, round, webReviewFileName(exported.name, round)};
}

std::optional<Export> ConverterModel::makeWebReviewExport() const
{
    std::optional<WebReviewPage> page = makeWebReviewPage();
    if (!page)
        return std::nullopt;
    // The round travels inside the document, where makeShareFile reads it to record it.
    return Export::of(ExportDocument::webReview(std::move(page->html), page->round), page->fileName);
}

// Replies.

void ConverterModel::importWebReviewReply(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    if (m_state.origin == Origin::empty || !m_state.source) {
        setErrorMessage(tr("Open the project this review belongs to first, then bring in %1.").arg(fileName));
        return;
    }
    // Declared outside the block because it outlives the file access, which ends with the closing
    // brace, before anything is merged.
    VellumarDocument reply;
    {
        const Platform::ScopedAccess access(path);
        const ReadFile read = readWholeFile(path);
        if (!read.data) {
            setErrorMessage(tr("Can't read %1: %2").arg(fileName, read.failure));
            return;
        }
        // A round out of range is thrown into the same catch as a failed decode. Up to here the
        // comments and a reply already waiting are untouched, so a bad file only sets the error
        // message.
        try {
            reply = VellumarDocument::decode(*read.data);
            // A round outside the range no page writes is damage; it would also carry the
            // numbering of every later round past any bound.
            if (!hasAcceptedRound(reply))
                throw DocumentError::unreadable();
        } catch (const DocumentError &error) {
            setErrorMessage(tr("Can't read %1: %2").arg(fileName, error.message()));
            return;
        }
    }
    setErrorMessage(std::nullopt);
    // A newer reply replaces one still waiting for the question.
    setPendingWebReviewImport(std::nullopt);
    if (reply.comments.isEmpty()) {
        setStatusMessage(tr("%1 had no comments in it.").arg(fileName));
        return;
    }
    if (const std::optional<RepeatedRound> repeat = duplicateRoundImport(reply)) {
        setPendingWebReviewImport(PendingWebReviewImport{reply, fileName, repeat->round, repeat->commenter});
        return;
    }
    mergeWebReviewReply(reply);
}

// A repeat is the same commenter in the same round. With only A's comments in round 2, a reply by
// A and B to round 2 gives 2 and A, while one by B alone is no repeat. Neither is a reply without
// a round.
std::optional<RepeatedRound> ConverterModel::duplicateRoundImport(const VellumarDocument &reply) const
{
    if (!reply.roundNumber || !m_state.source)
        return std::nullopt;
    QSet<QString> answered;
    for (const ReviewComment &comment : m_state.source->comments) {
        if (comment.reviewRound == reply.roundNumber)
            answered.insert(comment.commenter);
    }
    for (const VellumarDocument::StoredComment &comment : reply.comments) {
        if (answered.contains(comment.commenter))
            return RepeatedRound{*reply.roundNumber, comment.commenter};
    }
    return std::nullopt;
}

void ConverterModel::mergeWebReviewReply(const VellumarDocument &reply)
{
    // Checked here too, so that a caller other than importWebReviewReply is held to the same rule.
    if (!m_state.source || !hasAcceptedRound(reply))
        return;
    const CommentSource replySource = reply.commentSource();
    // Compared with the review as it is before the merge adds to it.
    const std::optional<QString> warning = replyWarning(replySource, *m_state.source);

    // finishEdit is given the old layers, so they must be taken before the comments are appended.
    const CommentLayers before = commentLayers();
    const ReplyComments merged =
        replyComments(reply, replySource, m_state.source->totalFrames, m_state.nextAuthoredIndex);
    // The counter for authored comments runs downwards: three merged comments take it from -4 to
    // -7, so the next comment doesn't start from the same index again.
    m_state.nextAuthoredIndex -= merged.comments.size();
    m_state.authoredComments.append(merged.comments);
    emit authoredCommentsChanged();
    finishEdit(before, tr("Import Web Review Comments"), ContentChange::changes);
    // The new comments are to be seen, whatever round was chosen.
    setSelectedReviewRound(std::nullopt);

    // The fresh id tells two notices with the same wording apart.
    setSuccessNotice(SuccessNotice{QUuid::createUuid(), replyNotice(reply.roundNumber, merged.comments)});
    setStatusMessage(replyStatus(merged, warning));
}
