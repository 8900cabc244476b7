/*
 * Checks the launch's options at two levels. The first test calls App::readCommandLine directly
 * and catches both streams in strings, which covers the parsing and the exact wording. The second
 * starts the built executable as a child process and reads its real output and exit status, with
 * and without a display. Both are table driven: Qt Test runs the slot ending in _data first, then
 * the test once for each row, and QFETCH picks up the columns by name.
 */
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
    // This runs before either table is built. The "version" row reads
    // QCoreApplication::applicationVersion() for its expected text, so the identity has to be in
    // place by then.
    VellumarApp::applyIdentity();
}

void CommandLineTest::readsOptionsAndFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Empty means the launch goes on to open its files; a value means it ends there with that
    // code, 0 for an answer and 2 for a refusal.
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
    // The text ends in a line break, so although only the start of the output is compared, nothing
    // may follow the version on its line.
    QTest::newRow("version") << QStringList{u"--version"_qs} << std::optional(0) << QStringList{}
                             << u"Vellumar %1\n"_qs.arg(QCoreApplication::applicationVersion()) << QString();
    QTest::newRow("unknown short option") << QStringList{u"-x"_qs} << std::optional(2) << QStringList{} << QString()
                                          << usage.arg(u"-x"_qs);
    // The argument is not split into single letters: the message names -x.csv, not -x.
    QTest::newRow("a file name taken for an option is named whole")
        << QStringList{u"-x.csv"_qs} << std::optional(2) << QStringList{} << QString() << usage.arg(u"-x.csv"_qs);
    // The message leaves out the value, so --frame-rate=25 is reported as --frame-rate. The
    // refusal also empties the file list: a.csv is not returned although it is a good argument.
    QTest::newRow("unknown long option with files") << QStringList{u"a.csv"_qs, u"--frame-rate=25"_qs}
                                                    << std::optional(2) << QStringList{} << QString()
                                                    << usage.arg(u"--frame-rate"_qs);
    // Several unknown options share one message with its own plural wording, in the order they
    // were typed.
    QTest::newRow("two unknown options")
        << QStringList{u"--bogus"_qs, u"-x.csv"_qs} << std::optional(2) << QStringList{} << QString()
        << u"vellumar: Unknown options: --bogus, -x.csv.\nTry 'vellumar --help' for more information.\n"_qs;
    QTest::newRow("help-all") << QStringList{u"--help-all"_qs} << std::optional(0) << QStringList{}
                              << u"Usage: vellumar [options] [files...]"_qs << QString();
    // The "--" itself is dropped: from "--" and "-x" only "-x" reaches the file list.
    QTest::newRow("-- then a file named -x") << QStringList{u"--"_qs, u"-x"_qs} << runs << QStringList{u"-x"_qs}
                                             << QString() << QString();
    QTest::newRow("-- then a file named -x.csv") << QStringList{u"--"_qs, u"-x.csv"_qs} << runs
                                                 << QStringList{u"-x.csv"_qs} << QString() << QString();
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
    // The first element stands for the program's own path, as in a real argument list, and must
    // not turn up among the files.
    const App::CommandLine command =
        App::readCommandLine(QStringList{u"/usr/bin/vellumar"_qs} + arguments, outStream, errStream);
    QCOMPARE(command.exitCode, exitCode);
    QCOMPARE(command.files, files);
    // Help goes on after its usage line, so only the start is compared. Every string starts with
    // an empty one, so "nothing printed" needs its own exact check.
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
    const QString unknown = u"vellumar: Unknown option '%1'.\nTry 'vellumar --help' for more information.\n"_qs;
    // Each with the window system and without it, as over a remote shell: the answer is the same.
    for (const bool display : {true, false}) {
        // The suffix keeps the row names of the two passes apart, for example "--help" and
        // "--help, no display".
        const char *const where = display ? "" : ", no display";
        QTest::addRow("--help%s", where) << QStringList{u"--help"_qs} << 0 << usage << QString() << display;
        QTest::addRow("--help-all%s", where) << QStringList{u"--help-all"_qs} << 0 << usage << QString() << display;
        QTest::addRow("-v%s", where) << QStringList{u"-v"_qs} << 0 << u"Vellumar "_qs << QString() << display;
        QTest::addRow("-x%s", where) << QStringList{u"-x"_qs} << 2 << QString() << unknown.arg(u"-x"_qs) << display;
        QTest::addRow("--bogus%s", where) << QStringList{u"--bogus"_qs} << 2 << QString() << unknown.arg(u"--bogus"_qs)
                                          << display;
        QTest::addRow("-x.csv%s", where) << QStringList{u"-x.csv"_qs} << 2 << QString()
                                         << unknown.arg(u"-x.csv"_qs) << display;
        // The window system's own options are passed over, not refused.
        QTest::addRow("-style fusion --help%s", where) << QStringList{u"-style"_qs, u"fusion"_qs, u"--help"_qs} << 0
                                                       << usage << QString() << display;
    }
    // A file named like an option after "--" is opened, which needs the window system: without
    // one the launch goes as far as the toolkit's own complaint.
    QTest::newRow("-- -x.csv, no display") << QStringList{u"--"_qs, u"-x.csv"_qs} << 134 << QString()
                                           << u"could not connect to display"_qs << false;
}

void CommandLineTest::theExecutableAnswersOnTheTerminal()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(bool, display);
    QProcess vellumar;
    // With a display the child simply inherits this process's environment.
    if (!display) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"DISPLAY"_qs);
        environment.remove(u"WAYLAND_DISPLAY"_qs);
        // Replaces any inherited platform choice. Without it, a test run under the offscreen
        // platform would pass that on and the child would never look for a display.
        environment.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
        vellumar.setProcessEnvironment(environment);
    }
    vellumar.start(QStringLiteral(VELLUMAR_EXECUTABLE), arguments);
    // This also fails when the executable could not be started at all.
    QVERIFY(vellumar.waitForFinished(60'000));
    // 134 is how a shell reports an abort, 128 plus signal 6. QProcess reports it as a crash
    // instead, so the number only selects this branch and is not compared.
    if (exitCode == 134) {
        // Qt aborts when it finds no display.
        QCOMPARE(vellumar.exitStatus(), QProcess::CrashExit);
    } else {
        QCOMPARE(vellumar.exitStatus(), QProcess::NormalExit);
        QCOMPARE(vellumar.exitCode(), exitCode);
    }
    const QString printed = QString::fromLocal8Bit(vellumar.readAllStandardOutput());
    const QString complained = QString::fromLocal8Bit(vellumar.readAllStandardError());
    QVERIFY2(out.isEmpty() ? printed.isEmpty() : printed.startsWith(out), qPrintable(printed));
    // The toolkit may write warnings of its own to the error stream. A row that expects no error
    // therefore refuses only the program's own "vellumar:" prefix, and a row that expects one
    // looks for it anywhere in the text.
    QVERIFY2(err.isEmpty() ? !complained.contains(u"vellumar:"_qs) : complained.contains(err), qPrintable(complained));
    // The usage line is the same for --help and --help-all; the toolkit's -platform option in the
    // list shows that the longer help was printed.
    if (arguments.contains(u"--help-all"_qs))
        QVERIFY2(printed.contains(u"-platform <name>"_qs), qPrintable(printed));
}

// The test itself needs no display, since it creates only a QCoreApplication; the rows with a
// window system depend on the environment the child gets.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
