/*
 * Builds the About box entirely in its constructor, as one column whose height depends on whether
 * a usable publisher address is given. The version and the icon are read from the application
 * object at that moment, so both must be set before the dialog is made. The widgets go into the
 * layout, which makes the dialog their parent, and nothing here updates them afterwards.
 */
#include "app/aboutdialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace App {

AboutDialog::AboutDialog(const QString &build, const QUrl &publisher, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("about"));
    setWindowTitle(tr("About Vellumar"));
    auto *layout = new QVBoxLayout(this);
    // The dialog takes the layout's preferred size and cannot be resized, so it fits with or
    // without the link.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->setSpacing(8);

    auto *icon = new QLabel;
    icon->setObjectName(QStringLiteral("aboutIcon"));
    QIcon appIcon = QApplication::windowIcon();
    if (appIcon.isNull())
        appIcon = style()->standardIcon(QStyle::SP_DesktopIcon);
    icon->setPixmap(appIcon.pixmap(64, 64));
    layout->addWidget(icon, 0, Qt::AlignHCenter);

    auto *name = new QLabel(QStringLiteral("Vellumar"));
    name->setObjectName(QStringLiteral("aboutName"));
    QFont nameFont = name->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.3);
    name->setFont(nameFont);
    layout->addWidget(name, 0, Qt::AlignHCenter);

    auto *version = new QLabel(build.isEmpty() ? tr("Version %1").arg(QApplication::applicationVersion())
                                               : tr("Version %1 (%2)").arg(QApplication::applicationVersion(), build));
    version->setObjectName(QStringLiteral("aboutVersion"));
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(version, 0, Qt::AlignHCenter);

    // Only a web address becomes a link, shown by its host name.
    if (publisher.isValid() && (publisher.scheme() == u"https"_qs || publisher.scheme() == u"http"_qs)
        && !publisher.host().isEmpty()) {
        // Both markers are filled in one call: an encoded address may hold a sequence such as
        // "%1F", which a second, chained call could take for a marker. Escaping keeps "&" and
        // quotes from breaking the markup.
        auto *link = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                    .arg(publisher.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                         publisher.host().toHtmlEscaped()));
        link->setObjectName(QStringLiteral("aboutLink"));
        link->setTextFormat(Qt::RichText);
        link->setOpenExternalLinks(true);
        QFont small = link->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        link->setFont(small);
        layout->addWidget(link, 0, Qt::AlignHCenter);
    }

    layout->addSpacing(8);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->setCenterButtons(true);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("aboutClose"));
    // Close has the reject role, so the box emits rejected, and the button ends the dialog just as
    // Escape does.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace App
