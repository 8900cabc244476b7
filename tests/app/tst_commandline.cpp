#include "app/commandline.h"
#include "app/vellumarapp.h"

#include <QProcess>
#include <QTest>
#include <QTextStream>

// The launch's options: help and version answered on the terminal, an unknown option refused
// with a usage error, and every other argument a file to open.
class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsOptionsAndFiles_data();
    void readsOptionsAndFiles();
    void theExecutableAnswersOnTheTerminal_data();
    void theExecutableAnswersOnTheTerminal();
};

void CommandLineTest::initTestCase()
{
    VellumarApp::applyIdentity();
}

void CommandLineTest::readsOptionsAndFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<std::optional<int>>("exitCode");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QString usage = u"vellumar: Unknown option '%1'.\nTry 'vellumar --help' for more information.\n"_qs;
    const std::optional<int> runs;
    QTest::newRow("no arguments") << QStringList{} << runs << QStringList{} << QString() << QString();
    QTest::newRow("files in order") << QStringList{u"b.csv"_qs, u"a.mp4"_qs} << runs
                                    << QStringList{u"b.csv"_qs, u"a.mp4"_qs} << QString() << QString();
    QTest::newRow("help") << QStringList{u"--help"_qs} << std::optional(0) << QStringList{}
                          << u"Usage: vellumar [options] [files...]"_qs << QString();
    QTest::newRow("short help") << QStringList{u"-h"_qs} << std::optional(0) << QStringList{}
                                << u"Usage: vellumar [options] [files...]"_qs << QString();
    QTest::newRow("version") << QStringList{u"--version"_qs} << std::optional(0) << QStringList{}
                             << u"Vellumar %1\n"_qs.arg(QCoreApplication::applicationVersion()) << QString();
    QTest::newRow("unknown short option") << QStringList{u"-x"_qs} << std::optional(2) << QStringList{} << QString()
                                          << usage.arg(u"x"_qs);
    QTest::newRow("unknown long option with files") << QStringList{u"a.csv"_qs, u"--frame-rate=25"_qs}
                                                    << std::optional(2) << QStringList{} << QString()
                                                    << usage.arg(u"frame-rate"_qs);
    QTest::newRow("-- then a file named -x") << QStringList{u"--"_qs, u"-x"_qs} << runs << QStringList{u"-x"_qs}
                                             << QString() << QString();
    QTest::newRow("-- keeps even --help a file") << QStringList{u"a.csv"_qs, u"--"_qs, u"--help"_qs} << runs
                                                 << QStringList{u"a.csv"_qs, u"--help"_qs} << QString() << QString();
}

void CommandLineTest::readsOptionsAndFiles()
{
    QFETCH(QStringList, arguments);
    QFETCH(std::optional<int>, exitCode);
    QFETCH(QStringList, files);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QString printed;
    QString complained;
    QTextStream outStream(&printed);
    QTextStream errStream(&complained);
    const App::CommandLine command =
        App::readCommandLine(QStringList{u"/usr/bin/vellumar"_qs} + arguments, outStream, errStream);
    QCOMPARE(command.exitCode, exitCode);
    QCOMPARE(command.files, files);
    if (out.isEmpty())
        QCOMPARE(printed, QString());
    else
        QVERIFY2(printed.startsWith(out), qPrintable(printed));
    QCOMPARE(complained, err);
}

void CommandLineTest::theExecutableAnswersOnTheTerminal_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<bool>("display");
    const QString usage = u"Usage: vellumar [options] [files...]"_qs;
    QTest::newRow("--help") << QStringList{u"--help"_qs} << 0 << usage << QString() << true;
    QTest::newRow("--version") << QStringList{u"--version"_qs} << 0 << u"Vellumar "_qs << QString() << true;
    QTest::newRow("-x") << QStringList{u"-x"_qs} << 2 << QString() << u"vellumar: Unknown option 'x'."_qs << true;
    // On a terminal with no window system, as over a remote shell.
    QTest::newRow("--help, no display") << QStringList{u"--help"_qs} << 0 << usage << QString() << false;
    QTest::newRow("-v, no display") << QStringList{u"-v"_qs} << 0 << u"Vellumar "_qs << QString() << false;
}

void CommandLineTest::theExecutableAnswersOnTheTerminal()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(bool, display);
    QProcess vellumar;
    if (!display) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"DISPLAY"_qs);
        environment.remove(u"WAYLAND_DISPLAY"_qs);
        environment.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
        vellumar.setProcessEnvironment(environment);
    }
    vellumar.start(QStringLiteral(VELLUMAR_EXECUTABLE), arguments);
    QVERIFY(vellumar.waitForFinished(60'000));
    QCOMPARE(vellumar.exitStatus(), QProcess::NormalExit);
    QCOMPARE(vellumar.exitCode(), exitCode);
    const QString printed = QString::fromLocal8Bit(vellumar.readAllStandardOutput());
    const QString complained = QString::fromLocal8Bit(vellumar.readAllStandardError());
    QVERIFY2(out.isEmpty() ? printed.isEmpty() : printed.startsWith(out), qPrintable(printed));
    QVERIFY2(err.isEmpty() ? !complained.contains(u"vellumar:"_qs) : complained.contains(err), qPrintable(complained));
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
