#pragma once

#include <QDialog>
#include <QUrl>

namespace App {

/// The About box: icon, name, version (and build, when one is given), the publisher's web
/// address as a link when the build sets one, and a Close button.
class AboutDialog final : public QDialog
{
    Q_OBJECT

public:
    AboutDialog(const QString &build, const QUrl &publisher, QWidget *parent = nullptr);
};

} // namespace App
