#pragma once

// The 1080p test video the media benchmarks share, made with the ffmpeg command line.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace Bench {

constexpr int patternFramesPerSecond = 25;
constexpr int patternSeconds = 30;

/// Runs a tool to its end; true when it exited with 0. Its error output goes to ours.
inline bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

/// 30 seconds of 1080p moving test pattern at 25 fps with a tone, H.264 with a key frame every
/// `keyFrameInterval` frames.
inline bool makePatternVideo(const QString &path, int keyFrameInterval)
{
    const QString seconds = QString::number(patternSeconds);
    return run(QStringLiteral("ffmpeg"),
               {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("testsrc2=s=1920x1080:r=%1:d=%2").arg(patternFramesPerSecond).arg(seconds),
                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("sine=frequency=440:duration=") + seconds, QStringLiteral("-c:v"),
                QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
                QStringLiteral("-g"), QString::number(keyFrameInterval), QStringLiteral("-pix_fmt"),
                QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"), path});
}

} // namespace Bench
