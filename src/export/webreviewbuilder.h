#pragma once

#include "review/reviewcomment.h"
#include "review/vellumardocument.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The self-contained review page a client opens in a browser: styles, script, icon, texts and
// the project data all travel inside one HTML file. The page's sources live in export/web/ and
// are compiled in as resources.
namespace WebReviewBuilder {

/// Where the page's player gets the video.
class VideoSource
{
public:
    enum class Kind { vimeo, downloadLink, localFile };

    /// The Vimeo player address, as `vimeoEmbedURL` gives it.
    [[nodiscard]] static VideoSource vimeo(QUrl embedURL) { return VideoSource(Kind::vimeo, std::move(embedURL)); }
    /// A web link to the video file; the page offers it and then plays the file the client picks.
    [[nodiscard]] static VideoSource downloadLink(QUrl link) { return VideoSource(Kind::downloadLink, std::move(link)); }
    [[nodiscard]] static VideoSource localFile() { return VideoSource(Kind::localFile, QUrl()); }

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// Empty for a local file.
    [[nodiscard]] const QUrl &url() const { return m_url; }

    bool operator==(const VideoSource &) const = default;

private:
    VideoSource(Kind kind, QUrl url) : m_kind(kind), m_url(std::move(url)) {}

    Kind m_kind;
    QUrl m_url;
};

enum class Language { english, italian };

/// The page's texts in one language.
struct Localization {
    QString reviewSuffix;
    QString intro;
    QString alreadyNotedHeading;
    QString noCommentsYet;
    QString yourNameHeading;
    QString namePlaceholder;
    QString addCommentHeading;
    QString timecodeLabel;
    QString usePositionLabel;
    QString invalidTimecodeWarning;
    QString commentLabel;
    QString commentPlaceholder;
    QString addCommentButton;
    QString cancelLabel;
    QString yourCommentsHeading;
    QString downloadHint;
    QString downloadButton;
    QString removeLabel;
    QString chooseVideoHint;
    QString draftRestored;
    QString madeWith;
    QString clearDataButton;
    QString clearDataConfirm;
    QString themeLabel;
    QString themeSystemLabel;
    QString themeLightLabel;
    QString themeDarkLabel;
    QString resolvedLabel;
    QString roundWord;
    QString removeAllButton;
    QString removeAllConfirm;
    QString otherNotesHeading;
    QString changeVideoButton;
    QString videoMismatchWarning;
    /// Shown when the browser cannot play the chosen file.
    QString videoUnplayable;
    QString downloadVideoButton;
    QString downloadVideoHint;
    QString shareLabel;
    QString shareFileButton;

    bool operator==(const Localization &) const = default;
};

[[nodiscard]] const Localization &localization(Language language);

/// The project data the page carries; its script reads these keys back.
struct EmbeddedProject {
    QString name;
    QString fileNameBase;
    qint64 frameRateNumerator = 24;
    qint64 frameRateDenominator = 1;
    QString frameRateLabel;
    qint64 totalFrames = 0;
    qint64 width = 0;
    qint64 height = 0;
    /// Sorted by frame, then index, as a saved document writes them; each is written as its
    /// StoredComment.
    QList<ReviewComment> comments;
    qint64 roundNumber = 0;
    QString roundNote;
    QString roundDate;
    QString pageID;

    bool operator==(const EmbeddedProject &) const = default;

    /// Compact JSON with every "<" written as \u003c, so no text in it can end or open an
    /// element of the page it is embedded in.
    [[nodiscard]] QByteArray embeddedJSON() const;
    /// The same appended to `out`.
    void appendEmbeddedJSON(QByteArray &out) const;
};

/// Italian when the first preferred language starts with "it", else English.
[[nodiscard]] Language pageLanguage(const QStringList &preferredLanguages);
/// The same for the system's preferred languages.
[[nodiscard]] Language pageLanguage();

/// The Vimeo player address for a link as typed: the first "vimeo.com/" followed by an optional
/// "video/", the numeric id and an optional "/" and privacy hash. None for anything else.
[[nodiscard]] std::optional<QUrl> vimeoEmbedURL(const QString &link);

/// The page's UTF-8 bytes. `source` holds the comments to show (the model passes those included
/// in exports), `roundNote` is already trimmed. Never fails.
[[nodiscard]] QByteArray build(const CommentSource &source, const VideoSource &videoSource, qint64 roundNumber,
                               const QString &roundNote, const QDateTime &roundDate, const QString &pageID,
                               Language language);

} // namespace WebReviewBuilder
