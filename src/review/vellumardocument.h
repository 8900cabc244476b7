#pragma once

#include "review/documenterror.h"
#include "review/reviewcomment.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

/// The saved document (.vellumar) and the web review reply (.vellumarreview): one JSON schema,
/// one encoder, one decoder. The JSON keys are the field names. Optional fields that are none
/// are not written; when reading, a null counts as absent.
///
/// Reading a file:
///     try {
///         const VellumarDocument document = VellumarDocument::decode(bytes);
///         const CommentSource source = document.commentSource();
///     } catch (const DocumentError &error) {
///         // error.message() is the text to show
///     }
struct VellumarDocument {
    /// The format version this build writes; files naming a later one are refused.
    static constexpr qint64 currentVersion = 1;

    /// One comment. A reply written by the web review page carries only frame, text and
    /// commenter; the rest reads as empty, false or none.
    struct StoredComment {
        qint64 frame = 0;
        QString text;
        QString commenter;
        std::optional<QString> markerName;
        bool completed = false;
        bool hasAnnotation = false;
        bool isReply = false;
        bool hasReplies = false;
        std::optional<qint64> reviewRound;
        std::optional<QString> reviewRoundNote;
        std::optional<QString> reviewRoundDate;

        bool operator==(const StoredComment &) const = default;
    };

    /// One web review page generated for the document.
    struct WebReviewRound {
        qint64 number = 0;
        /// ISO 8601 time of generation, kept as text.
        QString generatedAt;
        std::optional<QString> note;

        bool operator==(const WebReviewRound &) const = default;
    };

    qint64 version = currentVersion;
    QString name;
    qint64 frameRateNumerator = 24;
    qint64 frameRateDenominator = 1;
    QString frameRateLabel = QStringLiteral("24");
    qint64 totalFrames = 0;
    qint64 width = 1920;
    qint64 height = 1080;
    std::optional<QString> videoPath;
    std::optional<QByteArray> videoBookmark;
    std::optional<QString> importedFrom;
    std::optional<QList<WebReviewRound>> webReviewRounds;
    /// Older documents' count of generated pages; read, never written by the model.
    std::optional<qint64> webReviewRoundsGenerated;
    /// Reply files: the round the reply answers, its note and date text.
    std::optional<qint64> roundNumber;
    std::optional<QString> roundNote;
    std::optional<QString> roundDate;
    std::optional<QString> libraryPath;
    std::optional<QByteArray> libraryBookmark;
    QList<StoredComment> comments;

    /// UTF-8 JSON, indented, keys sorted, "/" not escaped, bookmarks as base64. Never fails.
    [[nodiscard]] QByteArray encoded() const;

    /// Whether "<" in a text is written as \u003c, as a page that embeds the JSON needs.
    enum class OpenBracket { asIs, escaped };

    /// Appends the comments as the JSON array `encoded` writes, compact: no white space between
    /// tokens, as QJsonDocument's compact form has it.
    static void appendCompactComments(QByteArray &out, const QList<StoredComment> &comments, OpenBracket openBracket);
    /// The same from the comments of a set, each written as its StoredComment would be: a long
    /// set is written without a stored copy of every comment.
    static void appendCompactComments(QByteArray &out, const QList<ReviewComment> &comments, OpenBracket openBracket);

    /// Reads a document or a reply. `version` is read first: above currentVersion throws
    /// DocumentError::tooNew whatever the rest holds. Anything else that is not this schema
    /// (not JSON, a required key missing or null, a value of the wrong JSON type, an integer
    /// that is fractional or beyond 64 bits, bad base64) throws DocumentError::unreadable.
    /// Keys the schema does not know are ignored.
    [[nodiscard]] static VellumarDocument decode(const QByteArray &bytes);

    /// The comment set of the document, for opening it or merging a reply. Never fails:
    /// a rate whose numerator or denominator is not above zero becomes the default 24,
    /// a length below 1 becomes 1, a width or height of 0 or less becomes 1920 or 1080.
    /// Comments keep their stored order and frames, get fresh ids and index = position;
    /// no warnings.
    [[nodiscard]] CommentSource commentSource() const;
    /// The same set, its texts taken from the stored comments rather than shared with them: a
    /// long document then costs no count changes to build the set and none to free. The
    /// document keeps no comments.
    [[nodiscard]] CommentSource takeCommentSource();

    bool operator==(const VellumarDocument &) const = default;
};
