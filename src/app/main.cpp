#include <QApplication>
#include <QMainWindow>

#include <clocale>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tarvo"));
    QApplication::setApplicationName(QStringLiteral("Vellumar"));
    // mpv and FFmpeg parse numbers with the C library; Qt has set the user's locale by now.
    std::setlocale(LC_NUMERIC, "C");

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vellumar"));
    window.resize(960, 600);
    window.show();
    return QApplication::exec();
}
