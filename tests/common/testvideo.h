#pragma once

// Test media made at test time with the ffmpeg command line. Every video frame shows its own
// number as vertical bars that survive compression, so a decoded picture tells which frame it is.

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>
#include <utility>

namespace TestVideo {

enum class Tone { none, sine };
/// Closed groups start at an IDR frame; in open ones the frames shown just before a key frame
/// are decoded after it and lean on the group before.
enum class Groups { closed, open };

struct VideoOptions {
    /// Frames per second as ffmpeg reads it: "25", "30000/1001".
    QString rate = QStringLiteral("25");
    /// The upright picture size, as a player shows it.
    QSize size{320, 180};
    int frames = 50;
    Tone tone = Tone::sine;
    int audioChannels = 2;
    int sampleRate = 48000;
    /// The clockwise turn a player applies to show the stored picture upright: 0, 90, 180 or 270.
    /// 90 is a portrait phone recording (stored landscape).
    int rotation = 0;
    /// H.264 key frame interval; reordered (B) frames are on.
    int keyFrameInterval = 12;
    Groups groups = Groups::closed;
    /// An ffmpeg select expression over the source frame number n; frames it drops leave gaps
    /// in time (a variable-rate file) and later frames keep their numbers.
    QString keepFrames;
    /// The start timecode the container carries, as a camera writes it ("10:00:00:00"); none
    /// when empty.
    QString timecode;

    VideoOptions &withRate(const QString &value) { rate = value; return *this; }
    VideoOptions &withSize(QSize value) { size = value; return *this; }
    VideoOptions &withFrames(int value) { frames = value; return *this; }
    VideoOptions &withTone(Tone value) { tone = value; return *this; }
    VideoOptions &withAudio(int channels, int rateInHertz)
    {
        audioChannels = channels;
        sampleRate = rateInHertz;
        return *this;
    }
    VideoOptions &withRotation(int value) { rotation = value; return *this; }
    VideoOptions &withGroups(Groups value) { groups = value; return *this; }
    VideoOptions &keeping(const QString &expression) { keepFrames = expression; return *this; }
    VideoOptions &withTimecode(const QString &value) { timecode = value; return *this; }
    VideoOptions &withKeyFrameInterval(int value) { keyFrameInterval = value; return *this; }
};

/// A keepFrames expression that drops every odd frame from first to last: a stretch at half
/// the rate, as a recorder that cannot keep up writes it.
[[nodiscard]] QString droppingOddFrames(int first, int last);

/// Makes a video (the container follows the extension). Empty on success, else ffmpeg's output.
[[nodiscard]] QString makeVideo(const QString &path, const VideoOptions &options = {});

enum class Cover { none, picture };

/// Makes an audio file with a tone (the container follows the extension), with a cover
/// picture stored as an attached picture when asked. Empty on success, else ffmpeg's output.
[[nodiscard]] QString makeAudio(const QString &path, double seconds, Cover cover = Cover::none);

/// The frame number drawn on an upright picture; none when the bars cannot be read (a turned
/// or mirrored picture reads as none, not as a wrong number).
[[nodiscard]] std::optional<int> frameNumber(const QImage &image);

/// The largest frame number the bars can show.
constexpr int maxFrameNumber = 4095;

/// Lists that name another local video, each under a name like a video's: an ffconcat list,
/// an HLS playlist, an extended M3U list and a PLS list. None of them is a video.
[[nodiscard]] QList<std::pair<QString, QByteArray>> listsNaming(const QString &videoPath);

/// A temporary folder of test media, removed with it.
class Folder
{
public:
    [[nodiscard]] bool isValid() const { return m_dir.isValid(); }
    [[nodiscard]] QString path(const QString &name) const { return m_dir.filePath(name); }
    [[nodiscard]] QUrl url(const QString &name) const { return QUrl::fromLocalFile(path(name)); }
    /// Makes each named video. Empty on success, else the first failure.
    [[nodiscard]] QString makeVideos(const QList<std::pair<QString, VideoOptions>> &videos) const;
    /// Writes a small PDF document under the name: a file no demuxer takes for media.
    [[nodiscard]] bool writeDocument(const QString &name) const;
    /// Writes each of listsNaming(path(video)) under its name.
    [[nodiscard]] bool writeListsNaming(const QString &video) const;

private:
    QTemporaryDir m_dir;
};

} // namespace TestVideo
