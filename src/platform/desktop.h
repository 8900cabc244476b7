#pragma once

// The desktop's file services: the default application, the file manager, the clipboard and
// the mail composer. Everything that hands a file to the desktop goes through here, so tests
// capture the calls (QDesktopServices::setUrlHandler) instead of starting applications.

#include <QString>

class QUrl;

namespace Platform {

/// Opens the file with the desktop's default application; false when the desktop refused.
bool openInDefaultApplication(const QString &path);

/// Shows the file selected in the file manager (the freedesktop FileManager1 service), or opens
/// its folder when no such service answers. The answer may come later; nothing is reported.
void showInFileManager(const QString &path);

/// Puts the file on the clipboard as a file-URL list, as file managers copy files.
void copyFileToClipboard(const QString &path);

/// Whether a mail composer can be started with a file attached (xdg-email is installed).
[[nodiscard]] bool canEmailFile();
/// Starts a new mail with the file attached; false when the composer could not be started.
bool emailFile(const QString &path);

/// Hands the mailto address to the desktop's mail program; false when the desktop names none
/// for mailto addresses, or refused to start it.
bool composeMail(const QUrl &mailto);

} // namespace Platform
