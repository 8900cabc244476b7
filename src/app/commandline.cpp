#include "app/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace App {

CommandLine readCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("CommandLine", "Turn review comments on a video into markers, reports and review pages."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("files"),
        QCoreApplication::translate("CommandLine", "Reviews, comment exports, web review replies or videos to open."),
        QStringLiteral("[files...]"));

    // Printed here rather than through the parser's own calls, which end the process.
    const QString program = QFileInfo(arguments.value(0, QStringLiteral("vellumar"))).fileName();
    if (!parser.parse(arguments)) {
        err << program << ": " << parser.errorText() << '\n'
            << QCoreApplication::translate("CommandLine", "Try '%1 --help' for more information.").arg(program) << '\n';
        err.flush();
        return {{}, 2};
    }
    if (parser.isSet(help)) {
        // The parser names the program by the path it was started with; the name reads better.
        QString text = parser.helpText();
        const qsizetype options = text.indexOf(QStringLiteral(" [options]"));
        if (text.startsWith(QStringLiteral("Usage: ")) && options > 0)
            text.replace(0, options, QStringLiteral("Usage: ") + program);
        out << text;
        out.flush();
        return {{}, 0};
    }
    if (parser.isSet(version)) {
        out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion() << '\n';
        out.flush();
        return {{}, 0};
    }
    return {parser.positionalArguments(), std::nullopt};
}

} // namespace App
