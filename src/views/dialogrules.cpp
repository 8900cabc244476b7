#include "views/dialogrules.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTextDocument>

namespace Views {

namespace {

QWidget *shownWindow(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    }
    return nullptr;
}

class CloseWatcher final : public QObject
{
public:
    CloseWatcher(QDialog *dialog, QWidget *window) : QObject(dialog), m_dialog(dialog) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A close the window refuses (it asks first) leaves it shown: only the hiding counts.
        if (event->type() == QEvent::Hide && m_dialog && m_dialog->isVisible())
            m_dialog->reject();
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QDialog> m_dialog;
};

} // namespace

QWidget *frontWindow()
{
    QWidget *document = shownWindow(u"Document"_qs);
    if (document && document->isActiveWindow())
        return document;
    if (QWidget *welcome = shownWindow(u"Welcome"_qs))
        return welcome;
    return document;
}

void rejectWhenWindowCloses(QDialog *dialog, QWidget *window)
{
    if (window)
        new CloseWatcher(dialog, window);
}

void openForModel(QDialog *dialog, QWidget *window)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    rejectWhenWindowCloses(dialog, window);
    dialog->open();
}

void showPlainTexts(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
    // The informative label is made by the box on the first informative text and takes no
    // format from it.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
}

QString plainToolTip(const QString &text)
{
    // The tooltip's own test for rich text: what passes as plain is already shown as it is.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

QString plainMenuText(const QString &text)
{
    QString escaped = text;
    return escaped.replace(u'&', QStringLiteral("&&"));
}

} // namespace Views
