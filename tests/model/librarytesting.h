#pragma once

// What the library and reference-folder tests share: folder trees laid out as Final Cut Pro
// keeps a library, a comment export naming its video, and a video made once per test run.

#include "modelfixture.h"
#include "testvideo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTest>

namespace LibraryTesting {

inline QString fixture(const QString &name)
{
    return QStringLiteral(VELLUMAR_TEST_DATA "/") + name;
}

/// A library at `path` whose events each hold their event file and an empty media folder.
inline bool makeLibrary(const QString &path, const QStringList &events)
{
    for (const QString &event : events) {
        const QString folder = path + u'/' + event;
        if (!QDir().mkpath(folder + u"/Original Media"_qs))
            return false;
        QFile marker(folder + u"/CurrentVersion.fcpevent"_qs);
        if (!marker.open(QIODevice::WriteOnly))
            return false;
    }
    return QDir().mkpath(path);
}

/// Copies the video to `target`, making its folders.
inline bool placeVideo(const QString &video, const QString &target)
{
    return QDir().mkpath(QFileInfo(target).path()) && QFile::copy(video, target);
}

/// A CSV export of two comments whose File column names `videoName`, so the set carries that name.
inline bool writeExport(const QString &path, const QString &videoName)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString text = u"Timecode,Comment,File\n00:00:00:05,Warm colour,%1\n00:00:00:20,Trim,%1\n"_qs.arg(videoName);
    file.write(text.toUtf8());
    return file.commit();
}

/// The file's path with its links resolved, as the lookups report it.
inline QString resolved(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

inline std::optional<QString> loadedPath(const ConverterModel &model)
{
    if (!model.media())
        return std::nullopt;
    return model.media()->url.toLocalFile();
}

/// The outcomes of the jobs of one kind that a spy on `Jobs::settled` has seen, in order.
inline QList<Model::JobOutcome> outcomes(const QSignalSpy &settled, Model::JobKind kind)
{
    QList<Model::JobOutcome> seen;
    for (const QList<QVariant> &arguments : settled) {
        if (arguments.at(0).value<Model::JobKind>() == kind)
            seen.append(arguments.at(1).value<Model::JobOutcome>());
    }
    return seen;
}

/// A short silent video, made once and copied wherever a test needs one.
class VideoSource
{
public:
    /// Empty on success, else ffmpeg's output.
    QString make()
    {
        if (!m_folder.isValid())
            return u"no temporary folder"_qs;
        return TestVideo::makeVideo(path(), TestVideo::VideoOptions().withFrames(25).withTone(TestVideo::Tone::none));
    }
    [[nodiscard]] QString path() const { return m_folder.path(u"source.mov"_qs); }

private:
    TestVideo::Folder m_folder;
};

} // namespace LibraryTesting
