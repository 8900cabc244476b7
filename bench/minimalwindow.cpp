// The yardstick of the cold-start benchmark: a Qt Widgets program that opens one window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Minimal Window"));
    window.resize(420, 320);
    window.show();
    return QApplication::exec();
}
