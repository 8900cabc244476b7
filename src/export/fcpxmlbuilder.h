#pragma once

#include "export/markerlabels.h"
#include "review/framerate.h"
#include "review/mediareference.h"
#include "review/reviewcomment.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

/// The kind of Final Cut Pro marker written.
enum class MarkerType { todo, standard, chapter };

/// Every marker type, in picker order.
[[nodiscard]] const QList<MarkerType> &allMarkerTypes();
/// "todo", "standard" or "chapter".
[[nodiscard]] QString rawValue(MarkerType type);
/// Matches the raw values exactly, case-sensitively.
[[nodiscard]] std::optional<MarkerType> markerTypeFromRawValue(QStringView raw);
/// The localized picker text: "To-Do", "Standard", "Chapter".
[[nodiscard]] QString label(MarkerType type);

/// Where the markers go: on a clip of the reviewed video, or on a timeline that needs no media.
class OutputTarget
{
public:
    [[nodiscard]] static OutputTarget browserClip(MediaReference media) { return OutputTarget(std::move(media)); }
    [[nodiscard]] static OutputTarget referenceTimeline() { return OutputTarget(std::nullopt); }

    [[nodiscard]] bool isBrowserClip() const { return m_media.has_value(); }
    /// The video of a browser clip; none for the reference timeline.
    [[nodiscard]] const std::optional<MediaReference> &media() const { return m_media; }

    bool operator==(const OutputTarget &) const = default;

private:
    explicit OutputTarget(std::optional<MediaReference> media) : m_media(std::move(media)) {}

    std::optional<MediaReference> m_media;
};

/// Whether the reference timeline carries one on-screen title per marker.
enum class AddTitles : bool { no = false, yes = true };

namespace FCPXMLBuilder {

/// The media's name, a space and the suffix trimmed; the name alone when the suffix is blank.
[[nodiscard]] QString clipName(const MediaReference &media, const QString &suffix);

/// "FFVideoFormat1080p2398" and the like: none unless both the frame size and the rate are
/// ones Final Cut Pro names.
[[nodiscard]] std::optional<QString> formatName(qint64 width, qint64 height, const FrameRate &rate);

/// The Final Cut Pro XML 1.10 document as the UTF-8 of its file: one marker per commented frame
/// of each source, on a browser clip of the target's media or on a reference timeline. Never
/// fails.
[[nodiscard]] QByteArray buildUtf8(const QList<CommentSource> &sources, MarkerType markerType,
                                   const OutputTarget &target, const std::optional<QUrl> &libraryLocation,
                                   const QString &eventName, const QString &clipSuffix,
                                   IncludeCommenter includeCommenter, AddTitles addTitles);

/// The same document as text.
[[nodiscard]] QString build(const QList<CommentSource> &sources, MarkerType markerType, const OutputTarget &target,
                            const std::optional<QUrl> &libraryLocation, const QString &eventName,
                            const QString &clipSuffix, IncludeCommenter includeCommenter, AddTitles addTitles);

} // namespace FCPXMLBuilder
