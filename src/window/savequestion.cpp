/*
 * Builds a three-button warning box, opens it without blocking, and passes the user's choice to
 * the callback. The caller gets the box back straight away, while the callback runs later, when
 * the box reports that it has finished. The callback lives in a connection on the box, which
 * deletes itself on closing, so the returned pointer must not be used past that point.
 */
#include "window/savequestion.h"

#include "views/dialogrules.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace Window {

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("SaveQuestion", text);
}
} // namespace

QMessageBox *askToSaveComments(QWidget *window, const QString &title, std::function<void(SaveAnswer)> answer)
{
    auto *box = new QMessageBox(window);
    box->setObjectName(QStringLiteral("saveQuestion"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    box->setIcon(QMessageBox::Warning);
    box->setText(title);
    box->setInformativeText(
        tr("Comments written in Vellumar are lost unless they're saved to a document."));
    Views::showPlainTexts(*box);
    QPushButton *save = box->addButton(tr("Save"), QMessageBox::AcceptRole);
    QPushButton *dontSave = box->addButton(tr("Don't Save"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(save);
    box->setEscapeButton(cancel);

    QObject::connect(box, &QMessageBox::finished, box, [box, save, dontSave, answer = std::move(answer)] {
        // Whatever is not one of the two compared buttons falls through to cancel, a null clicked
        // button included.
        const QAbstractButton *clicked = box->clickedButton();
        if (clicked == save)
            answer(SaveAnswer::save);
        else if (clicked == dontSave)
            answer(SaveAnswer::dontSave);
        else
            answer(SaveAnswer::cancel);
    });
    box->open();
    return box;
}

} // namespace Window
