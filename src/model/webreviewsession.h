#pragma once

#include "model/exportdocument.h"
#include "model/modeltypes.h"
#include "model/webreviewrounds.h"
#include "review/readmonitor.h"
#include "review/reviewcomment.h"
#include "review/vellumardocument.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

struct RoundLogTesting;

namespace Model {

class MessageCenter;
struct ModelInputs;

/// What the web review needs of the open review; the areas that own it answer.
struct WebReviewSources {
    /// The open set; null without one.
    std::function<const CommentSource *()> openSet;
    /// The distinct rounds the open set's comments carry, ascending.
    std::function<QList<qint64>()> openSetRounds;
    /// The open set with only the comments going out, as an export takes it; none without a set.
    std::function<std::optional<CommentSource>()> exportedComments;
    /// A review is open that a reply can belong to.
    std::function<bool()> acceptsReplies;
    /// Adds the reply's comments to the open set as one undoable step and shows them.
    std::function<ReplyComments(const VellumarDocument &reply, const CommentSource &replySource)> addReplyComments;
    /// A change that undo cannot take back was made.
    std::function<void()> markChangedBeyondUndo;
};

/// The web review: the page's video link, the log of the rounds sent, the page of the next round,
/// and the replies coming back, merged or held for the repeated-round question.
class WebReviewSession final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Model::WebReviewVideoMode webReviewVideoMode READ webReviewVideoMode WRITE setWebReviewVideoMode NOTIFY webReviewVideoModeChanged)
    Q_PROPERTY(QString webReviewVideoLink READ webReviewVideoLink WRITE setWebReviewVideoLink NOTIFY webReviewVideoLinkChanged)
    Q_PROPERTY(QString webReviewDownloadLink READ webReviewDownloadLink WRITE setWebReviewDownloadLink NOTIFY webReviewDownloadLinkChanged)
    Q_PROPERTY(Model::WebReviewRounds webReviewRounds READ webReviewRounds NOTIFY webReviewRoundsChanged)
    Q_PROPERTY(qint64 legacyWebReviewRoundFloor READ legacyWebReviewRoundFloor NOTIFY legacyWebReviewRoundFloorChanged)
    Q_PROPERTY(std::optional<qint64> webReviewRoundOverride READ webReviewRoundOverride WRITE setWebReviewRoundOverride NOTIFY webReviewRoundOverrideChanged)
    Q_PROPERTY(QString webReviewRoundNote READ webReviewRoundNote WRITE setWebReviewRoundNote NOTIFY webReviewRoundNoteChanged)
    Q_PROPERTY(std::optional<Model::PendingWebReviewImport> pendingWebReviewImport READ pendingWebReviewImport WRITE setPendingWebReviewImport NOTIFY pendingWebReviewImportChanged)
    Q_PROPERTY(std::optional<QUrl> webReviewDownloadURL READ webReviewDownloadURL NOTIFY webReviewDownloadURLChanged)
    Q_PROPERTY(bool hasValidDownloadLink READ hasValidDownloadLink NOTIFY hasValidDownloadLinkChanged)
    Q_PROPERTY(bool hasValidVimeoLink READ hasValidVimeoLink NOTIFY hasValidVimeoLinkChanged)
    Q_PROPERTY(QString webReviewLinkPrompt READ webReviewLinkPrompt NOTIFY webReviewLinkPromptChanged)

public:
    /// The inputs and the messages must outlive it.
    WebReviewSession(const ModelInputs &inputs, WebReviewSources sources, MessageCenter &messages,
                     QObject *parent = nullptr);

    [[nodiscard]] WebReviewVideoMode webReviewVideoMode() const { return m_videoMode; }
    [[nodiscard]] const QString &webReviewVideoLink() const { return m_videoLink; }
    [[nodiscard]] const QString &webReviewDownloadLink() const { return m_downloadLink; }
    [[nodiscard]] const WebReviewRounds &webReviewRounds() const { return m_rounds; }
    [[nodiscard]] qint64 legacyWebReviewRoundFloor() const { return m_legacyRoundFloor; }
    [[nodiscard]] const std::optional<qint64> &webReviewRoundOverride() const { return m_roundOverride; }
    [[nodiscard]] const QString &webReviewRoundNote() const { return m_roundNote; }
    [[nodiscard]] const std::optional<PendingWebReviewImport> &pendingWebReviewImport() const { return m_pendingImport; }

    void setWebReviewVideoMode(WebReviewVideoMode value);
    void setWebReviewVideoLink(const QString &value);
    void setWebReviewDownloadLink(const QString &value);
    void setWebReviewRoundOverride(const std::optional<qint64> &value);
    void setWebReviewRoundNote(const QString &value);
    /// None lets a held reply go unmerged.
    void setPendingWebReviewImport(const std::optional<PendingWebReviewImport> &value);

    /// 1 + the largest round of the log, of the comments and the legacy floor, each counted
    /// only within the accepted round range.
    [[nodiscard]] qint64 nextWebReviewRound() const;
    /// The round the next page is built for: the override, else the next round.
    [[nodiscard]] qint64 webReviewPageRound() const;
    /// The typed download link when it is an http or https address with a host.
    [[nodiscard]] std::optional<QUrl> webReviewDownloadURL() const;
    [[nodiscard]] bool hasValidDownloadLink() const;
    [[nodiscard]] bool hasValidVimeoLink() const;
    /// What the link mode asks for while its link is unusable.
    [[nodiscard]] QString webReviewLinkPrompt() const;
    /// The link the video mode needs is usable (the local file needs none).
    [[nodiscard]] bool hasUsableVideo() const;
    /// The page of the next round for the included comments; none without a set or without the
    /// address the video mode needs. Records nothing.
    [[nodiscard]] std::optional<WebReviewPage> makeWebReviewPage() const;
    /// The web page of the next (or the chosen) round; none without a set or a usable link.
    [[nodiscard]] std::optional<Export> makeWebReviewExport() const;
    /// Logs round `number` as written at `time`, with the note as typed; clears the note and
    /// the override and marks the review until the next save (undo never takes it back).
    void recordWebReviewRound(qint64 number, const QDateTime &time);
    /// "Round N", then " — " and its date, then " — " and its note, when known.
    [[nodiscard]] QString reviewRoundTitle(qint64 number) const;
    [[nodiscard]] WebReviewRounds allReviewRounds() const;
    [[nodiscard]] qint64 commentCount(qint64 round) const;
    /// The ISO 8601 time as a medium date and short time of the model's locale and zone.
    [[nodiscard]] std::optional<QString> displayTimestamp(const QString &iso8601) const;

    /// Reads a reply and merges it, or holds it for the repeated-round question; failures go to
    /// the error text and leave the review as it was.
    void importWebReviewReply(const QString &path);
    /// A reply read and decoded, or why it could not be.
    struct ReplyFileRead {
        std::optional<VellumarDocument> reply;
        QString failure;
    };
    /// Reads and decodes the reply at the path on the calling thread (a worker's for a large
    /// one). Throws ReadStopped once the monitor stops it.
    [[nodiscard]] static ReplyFileRead readReplyFile(const QString &path, const ReadMonitor &monitor = {});
    /// The import from the read reply on, as importWebReviewReply goes on once it has read it.
    void importReadReply(const QString &fileName, ReplyFileRead read);
    /// A reply would be taken now: a review it can belong to is open.
    [[nodiscard]] bool acceptsReplies() const { return m_sources.acceptsReplies(); }
    /// The round and the commenter that the reply repeats, when one of its commenters already
    /// has comments of its round.
    [[nodiscard]] std::optional<RepeatedRound> duplicateRoundImport(const VellumarDocument &reply) const;
    /// Adds the reply's comments as one undoable step, with a notice and any warning.
    void mergeWebReviewReply(const VellumarDocument &reply);

    /// A document was opened: its log and floor, no override.
    void openRounds(const WebReviewRounds &rounds, qint64 legacyFloor);
    /// The review closed: no log, no floor, no note, no override.
    void clearRounds();

signals:
    void webReviewVideoModeChanged();
    void webReviewVideoLinkChanged();
    void webReviewDownloadLinkChanged();
    void webReviewRoundsChanged();
    void legacyWebReviewRoundFloorChanged();
    void webReviewRoundOverrideChanged();
    void webReviewRoundNoteChanged();
    void pendingWebReviewImportChanged();
    void webReviewDownloadURLChanged();
    void hasValidDownloadLinkChanged();
    void hasValidVimeoLinkChanged();
    void webReviewLinkPromptChanged();

private:
    friend struct ::RoundLogTesting;

    void setWebReviewRounds(const WebReviewRounds &value);
    void setLegacyWebReviewRoundFloor(qint64 value);
    /// The open set's comments; none without a set.
    [[nodiscard]] QList<ReviewComment> comments() const;

    const ModelInputs &m_inputs;
    WebReviewSources m_sources;
    MessageCenter &m_messages;

    WebReviewVideoMode m_videoMode = WebReviewVideoMode::downloadLink;
    QString m_videoLink;
    QString m_downloadLink;
    WebReviewRounds m_rounds;
    qint64 m_legacyRoundFloor = 0;
    std::optional<qint64> m_roundOverride;
    QString m_roundNote;
    std::optional<PendingWebReviewImport> m_pendingImport;
};

} // namespace Model
