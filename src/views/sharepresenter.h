#pragma once

// The share button's menu. The desktop has no share sheet, so a file the model has written for
// sharing (`fileToShare`) is offered through a menu at the share button: open it with the
// default application, show it in the file manager, copy it, or send it by e-mail (when a mail
// composer is installed). The request is consumed before the menu shows; a request that
// arrives while a menu is up, or while the anchor is in no shown window, is consumed and shows
// nothing.

#include <QObject>
#include <QPointer>

#include <QMenu>
class QWidget;

namespace Model {
class WindowRequests;
}

class SharePresenter final : public QObject
{
    Q_OBJECT

public:
    /// The requests outlive the presenter; the anchor is the share button.
    SharePresenter(Model::WindowRequests &requests, QWidget &anchor);

    /// The menu on screen, if any.
    [[nodiscard]] QMenu *menu() const { return m_menu; }

private:
    void present();

    Model::WindowRequests &m_requests;
    QWidget &m_anchor;
    QPointer<QMenu> m_menu;
};

/// Where a menu of this size opens from the button: under it with their left edges level, or
/// with their right edges level when the menu would leave the screen on the right.
[[nodiscard]] QPoint popupPosition(const QWidget &anchor, const QSize &menu);
