#include "app/welcomewindow.h"

#include <QCloseEvent>
#include <QLayout>

WelcomeWindow::WelcomeWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Welcome"));
    setWindowTitle(tr("Welcome to Vellumar"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("welcomeContent"));
    content->setFixedSize(contentSize);
    setCentralWidget(content);
    // The window is as large as its content, like the fixed frame it shows.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void WelcomeWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    emit closed();
}
