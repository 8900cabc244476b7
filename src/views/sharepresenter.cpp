#include "views/sharepresenter.h"

#include "model/windowrequests.h"
#include "platform/desktop.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWidget>

SharePresenter::SharePresenter(Model::WindowRequests &requests, QWidget &anchor)
    : QObject(&anchor), m_requests(requests), m_anchor(anchor)
{
    connect(&m_requests, &Model::WindowRequests::fileToShareChanged, this, [this] {
        // On the next turn: the menu is shown from the event loop, not from the model's signal.
        if (m_requests.fileToShare())
            QTimer::singleShot(0, this, &SharePresenter::present);
    });
}

void SharePresenter::present()
{
    const std::optional<QString> file = m_requests.fileToShare();
    if (!file)
        return;
    m_requests.setFileToShare(std::nullopt);
    if (m_menu || !m_anchor.isVisible())
        return;

    auto *menu = new QMenu(&m_anchor);
    menu->setObjectName(u"shareMenu"_qs);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString path = *file;
    const auto add = [menu](const QString &name, const QString &text, auto act) {
        QAction *action = menu->addAction(text);
        action->setObjectName(name);
        QObject::connect(action, &QAction::triggered, menu, act);
    };
    add(u"shareOpen"_qs, tr("Open with Default Application"), [path] { Platform::openInDefaultApplication(path); });
    add(u"shareShowInFileManager"_qs, tr("Show in File Manager"), [path] { Platform::showInFileManager(path); });
    add(u"shareCopy"_qs, tr("Copy File"), [path] { Platform::copyFileToClipboard(path); });
    if (Platform::canEmailFile())
        add(u"shareEmail"_qs, tr("Send by E-mail"), [path] { Platform::emailFile(path); });
    m_menu = menu;
    // The button changed its look this turn (busy while the file was made, back now): the
    // layouts around it place it anew, from the inside out, before the menu is placed under
    // it, not where it stood before.
    for (QWidget *around = &m_anchor; around; around = around->parentWidget()) {
        if (QLayout *layout = around->layout())
            layout->activate();
    }
    menu->popup(popupPosition(m_anchor, menu->sizeHint()));
}

QPoint popupPosition(const QWidget &anchor, const QSize &menu)
{
    // Under the button, its left edges level; its right edges level where the menu would
    // leave the screen on the right, and above the button where it would leave it at the bottom.
    const QRect button(anchor.mapToGlobal(QPoint(0, 0)), anchor.size());
    QPoint position(button.left(), button.bottom() + 1);
    const QScreen *screen = anchor.screen();
    if (!screen)
        return position;
    const QRect room = screen->availableGeometry();
    if (position.x() + menu.width() > room.right() + 1)
        position.setX(button.right() + 1 - menu.width());
    if (position.y() + menu.height() > room.bottom() + 1)
        position.setY(button.top() - menu.height());
    return position;
}
