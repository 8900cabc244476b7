#include "platform/desktop.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace Platform {

namespace {

void openFolderOf(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

QString mailComposer()
{
    return QStandardPaths::findExecutable(u"xdg-email"_qs);
}

} // namespace

bool openInDefaultApplication(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void showInFileManager(const QString &path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolderOf(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.FileManager1"_qs,
                                                       u"/org/freedesktop/FileManager1"_qs,
                                                       u"org.freedesktop.FileManager1"_qs, u"ShowItems"_qs);
    call.setArguments({QStringList{QUrl::fromLocalFile(path).toString()}, QString()});
    // Asynchronous: a file manager that is slow to start never holds the window.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [path](QDBusPendingCallWatcher *done) {
        if (done->isError())
            openFolderOf(path);
        done->deleteLater();
    });
}

void copyFileToClipboard(const QString &path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    auto *data = new QMimeData;
    data->setUrls({url});
    // GNOME's file manager pastes only what it finds under its own type.
    data->setData(u"x-special/gnome-copied-files"_qs, "copy\n" + url.toEncoded());
    data->setText(path);
    QGuiApplication::clipboard()->setMimeData(data);
}

bool canEmailFile()
{
    return !mailComposer().isEmpty();
}

bool emailFile(const QString &path)
{
    const QString composer = mailComposer();
    if (composer.isEmpty())
        return false;
    // The path goes as one argument, never through a shell.
    return QProcess::startDetached(composer, {u"--attach"_qs, QFileInfo(path).absoluteFilePath()});
}

bool composeMail(const QUrl &mailto)
{
    // xdg-open starts happily without any mail program and then fails out of sight: ask the
    // desktop which program takes mailto addresses first.
    QProcess query;
    query.start(u"xdg-mime"_qs, {u"query"_qs, u"default"_qs, u"x-scheme-handler/mailto"_qs});
    if (!query.waitForFinished(3000) || query.exitCode() != 0 || query.readAllStandardOutput().trimmed().isEmpty())
        return false;
    return QDesktopServices::openUrl(mailto);
}

} // namespace Platform
