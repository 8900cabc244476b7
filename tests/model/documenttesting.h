#pragma once

// What the document tests share: small documents written to disk, the saved file read back,
// a save driven through the scripted panel, and a folder that refuses writes.

#include "model/documentfiles.h"
#include "modelfixture.h"
#include "review/vellumardocument.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace DocumentTesting {

using Model::storedComments;

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

inline VellumarDocument::StoredComment stored(qint64 frame, const QString &text,
                                              std::optional<qint64> round = std::nullopt)
{
    VellumarDocument::StoredComment comment;
    comment.frame = frame;
    comment.text = text;
    comment.commenter = QStringLiteral("Ana");
    comment.reviewRound = round;
    return comment;
}

/// 100 frames at 24 fps, one comment on frame 0.
inline VellumarDocument minimalDocument()
{
    VellumarDocument document;
    document.name = QStringLiteral("Minimal");
    document.totalFrames = 100;
    document.comments = {stored(0, QStringLiteral("first"))};
    return document;
}

inline QList<qint64> frames(const VellumarDocument &document)
{
    QList<qint64> out;
    for (const VellumarDocument::StoredComment &comment : document.comments)
        out.append(comment.frame);
    return out;
}

/// Lets answers that the scripted dialogs post, and what they set off, arrive.
inline void drainEvents()
{
    for (int round = 0; round < 10; ++round)
        QCoreApplication::processEvents();
}

enum class SaveCommand { save, saveAs };

/// Runs the command; a save panel, when one is asked for, gets `answer`. What the completion
/// received, or none when it was not called.
inline std::optional<bool> saveAnswering(ConverterModel &model, ScriptedDialogs &dialogs,
                                         const std::optional<QString> &answer,
                                         SaveCommand command = SaveCommand::save)
{
    std::optional<bool> written;
    const auto completion = [&written](bool ok) { written = ok; };
    command == SaveCommand::save ? model.save(completion) : model.saveDocumentAs(completion);
    if (!written) {
        if (!QTest::qWaitFor([&] { return dialogs.openSaves() > 0 || written.has_value(); }))
            return std::nullopt;
        if (dialogs.openSaves() > 0)
            dialogs.answerSave(answer);
        if (!QTest::qWaitFor([&] { return written.has_value(); }))
            return std::nullopt;
    }
    return written;
}

/// A folder nobody may write into while this lives. The superuser passes over permissions,
/// so under it the files written meanwhile may not grow beyond one byte instead: a write fails
/// as on a full disk.
class UnwritableFolder
{
public:
    explicit UnwritableFolder(const QString &path) : m_path(path)
    {
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner);
        if (geteuid() == 0) {
            getrlimit(RLIMIT_FSIZE, &m_limit);
            m_signal = std::signal(SIGXFSZ, SIG_IGN);
            rlimit tight = m_limit;
            tight.rlim_cur = 1;
            setrlimit(RLIMIT_FSIZE, &tight);
            m_limited = true;
        }
    }
    ~UnwritableFolder()
    {
        if (m_limited) {
            setrlimit(RLIMIT_FSIZE, &m_limit);
            std::signal(SIGXFSZ, m_signal);
        }
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    UnwritableFolder(const UnwritableFolder &) = delete;
    UnwritableFolder &operator=(const UnwritableFolder &) = delete;

private:
    QString m_path;
    rlimit m_limit{};
    void (*m_signal)(int) = SIG_DFL;
    bool m_limited = false;
};

} // namespace DocumentTesting
