/*
 * Sorts a launch's arguments into files to open, or a question that is answered on the given
 * streams with a status for the caller to end on. The toolkit's options are matched against one
 * table, which serves both to strip them from the list and to print them in the full help.
 * Stripping has to come first: the parser is told only of help, version and files, so a toolkit
 * option left in would be refused as unknown. No state is kept between calls.
 */
#include "app/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <array>

namespace App {

namespace {

/// The toolkit's own options, which it reads (and takes out) when it connects to the window
/// system: listed by --help-all, and passed over when the command line is read before that.
struct ToolkitOption {
    const char *name;
    const char *value; // null when the option takes none
    const char *help;
};

// The help texts are only marked for translation here; the lookup happens when the help is
// printed, under the same "CommandLine" context. The two must stay equal or the translations are
// not found.
constexpr std::array toolkitOptions{
    ToolkitOption{"platform", "name", QT_TRANSLATE_NOOP("CommandLine", "The window system plug-in: xcb, wayland, offscreen…")},
    ToolkitOption{"platformpluginpath", "path", QT_TRANSLATE_NOOP("CommandLine", "A folder of window system plug-ins.")},
    ToolkitOption{"platformtheme", "name", QT_TRANSLATE_NOOP("CommandLine", "The platform theme plug-in.")},
    ToolkitOption{"plugin", "name", QT_TRANSLATE_NOOP("CommandLine", "An input device plug-in to load.")},
    ToolkitOption{"display", "display", QT_TRANSLATE_NOOP("CommandLine", "The X display to open instead of $DISPLAY.")},
    ToolkitOption{"qwindowgeometry", "geometry", QT_TRANSLATE_NOOP("CommandLine", "The first window's place and size.")},
    ToolkitOption{"geometry", "geometry", QT_TRANSLATE_NOOP("CommandLine", "The same as -qwindowgeometry.")},
    ToolkitOption{"qwindowtitle", "title", QT_TRANSLATE_NOOP("CommandLine", "The first window's title.")},
    ToolkitOption{"title", "title", QT_TRANSLATE_NOOP("CommandLine", "The same as -qwindowtitle.")},
    ToolkitOption{"qwindowicon", "icon", QT_TRANSLATE_NOOP("CommandLine", "The windows' icon.")},
    ToolkitOption{"icon", "icon", QT_TRANSLATE_NOOP("CommandLine", "The same as -qwindowicon.")},
    ToolkitOption{"name", "name", QT_TRANSLATE_NOOP("CommandLine", "The application's name for the window manager.")},
    ToolkitOption{"style", "style", QT_TRANSLATE_NOOP("CommandLine", "The widget style.")},
    ToolkitOption{"stylesheet", "file", QT_TRANSLATE_NOOP("CommandLine", "A style sheet for every widget.")},
    ToolkitOption{"session", "id", QT_TRANSLATE_NOOP("CommandLine", "The session to restore.")},
    ToolkitOption{"reverse", nullptr, QT_TRANSLATE_NOOP("CommandLine", "Lays the windows out right to left.")},
    ToolkitOption{"widgetcount", nullptr, QT_TRANSLATE_NOOP("CommandLine", "Prints how many widgets are left at the end.")},
    ToolkitOption{"testability", nullptr, QT_TRANSLATE_NOOP("CommandLine", "Loads the testability driver.")},
    ToolkitOption{"sync", nullptr, QT_TRANSLATE_NOOP("CommandLine", "Talks to the X server synchronously.")},
    ToolkitOption{"nograb", nullptr, QT_TRANSLATE_NOOP("CommandLine", "Never grabs the pointer or the keyboard.")},
    ToolkitOption{"dograb", nullptr, QT_TRANSLATE_NOOP("CommandLine", "Grabs them even under a debugger.")},
};

/// The toolkit option an argument names ("-style", "--style" or "-style=fusion"), if any, and
/// whether its value is the next argument.
const ToolkitOption *toolkitOption(const QString &argument, bool *valueFollows)
{
    // A lone "-" is too short to name an option, so it stays in the list as an ordinary argument.
    if (!argument.startsWith(u'-') || argument.size() < 2)
        return nullptr;
    // "--style" loses two characters and "-style" one, so both compare as "style". The view
    // borrows the argument's characters and makes no copy.
    QStringView name = QStringView(argument).mid(argument.startsWith(u"--") ? 2 : 1);
    const qsizetype equals = name.indexOf(u'=');
    const bool valueInside = equals >= 0;
    if (valueInside)
        name = name.left(equals);
    for (const ToolkitOption &option : toolkitOptions) {
        if (name != QLatin1StringView(option.name))
            continue;
        // A flag written with a value, such as "-sync=1", does not count as the toolkit's option,
        // so it stays in the list for the parser to judge.
        if (valueInside && !option.value)
            return nullptr;
        *valueFollows = option.value && !valueInside;
        // The pointer leads into the static table, so it stays valid after the call. The caller's
        // flag is written only on a match and must be initialised beforehand.
        return &option;
    }
    return nullptr;
}

QString usageHint(const QString &program)
{
    return QCoreApplication::translate("CommandLine", "Try '%1 --help' for more information.").arg(program);
}

/// The unknown options as they were written, without a value given after "=": "-x.csv",
/// "--frame-rate".
QStringList writtenUnknownOptions(const QStringList &arguments, const QStringList &unknownNames)
{
    QStringList written;
    for (qsizetype at = 1; at < arguments.size(); ++at) {
        const QString &argument = arguments.at(at);
        if (argument == u"--")
            break;
        if (!argument.startsWith(u'-') || argument.size() < 2)
            continue;
        // "--frame-rate=24" is cut to "--frame-rate" for the message, while the bare "frame-rate"
        // is what gets compared with the parser's names.
        QString option = argument.section(u'=', 0, 0);
        const QString name = option.mid(option.startsWith(u"--") ? 2 : 1);
        if (unknownNames.contains(name) && !written.contains(option))
            written.append(option);
    }
    // If none of the parser's names is found among the arguments, its bare names are still shown,
    // so the message is never left without an option.
    return written.isEmpty() ? unknownNames : written;
}

} // namespace

// Copies the arguments in order and steps over each toolkit option, together with its value when
// that is a separate argument: "vellumar -platform xcb a.csv" becomes "vellumar a.csv", while
// "-style=fusion" takes out one argument only.
QStringList withoutToolkitOptions(const QStringList &arguments)
{
    QStringList kept;
    for (qsizetype at = 0; at < arguments.size(); ++at) {
        const QString &argument = arguments.at(at);
        if (argument == u"--") {
            // The "--" itself is kept too, because the parser still needs it to read what follows
            // as files.
            kept.append(arguments.mid(at));
            break;
        }
        bool valueFollows = false;
        // The first argument is the program's name and is kept whatever it looks like.
        if (at > 0 && toolkitOption(argument, &valueFollows)) {
            // The value is passed over unread, even if it starts with a dash. When the option
            // comes last there is no value, and the extra step just ends the loop.
            if (valueFollows)
                ++at;
            continue;
        }
        kept.append(argument);
    }
    return kept;
}

bool asksAnything(const QStringList &arguments)
{
    for (qsizetype at = 1; at < arguments.size(); ++at) {
        const QString &argument = arguments.at(at);
        if (argument == u"--")
            return false;
        // A lone "-" is not an option here either, matching the length test used when options are
        // looked up.
        if (argument.startsWith(u'-') && argument.size() > 1)
            return true;
    }
    return false;
}

// Parses first, then answers help before version, so one unknown option beside "--help" gives the
// usage error and status 2, and "--help --version" prints only the help. Each answer is flushed
// before returning, since the caller may end the process at once.
CommandLine readCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    // "-x.csv" is one option, named whole, not the five letters x, ., c, s and v.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QCoreApplication::translate("CommandLine", "Turn review comments on a video into markers, reports and review pages."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // Describes the files for the help text only; the parser collects them without this
    // declaration.
    parser.addPositionalArgument(
        QStringLiteral("files"),
        QCoreApplication::translate("CommandLine", "Reviews, comment exports, web review replies or videos to open."),
        QStringLiteral("[files...]"));

    // Printed here rather than through the parser's own calls, which end the process.
    const QString program = QFileInfo(arguments.value(0, QStringLiteral("vellumar"))).fileName();
    if (!parser.parse(arguments)) {
        // A parse can also fail without an unknown option; the parser's own error text is then
        // kept as the message.
        const QStringList unknown = parser.unknownOptionNames();
        QString problem = parser.errorText();
        if (!unknown.isEmpty()) {
            const QStringList written = writtenUnknownOptions(arguments, unknown);
            problem = written.size() == 1
                ? QCoreApplication::translate("CommandLine", "Unknown option '%1'.").arg(written.first())
                : QCoreApplication::translate("CommandLine", "Unknown options: %1.").arg(written.join(u", "));
        }
        err << program << ": " << problem << '\n' << usageHint(program) << '\n';
        err.flush();
        return {{}, 2};
    }
    // Adding the help option also registers "help-all", but only the plain help option is
    // returned, so this one is asked for by name.
    const bool helpAll = parser.isSet(QStringLiteral("help-all"));
    if (parser.isSet(help) || helpAll) {
        // The parser names the program by the path it was started with; the name reads better.
        QString text = parser.helpText();
        // Everything before " [options]" is replaced, so "Usage: ./bin/vellumar [options]" becomes
        // "Usage: vellumar [options]". If the parser's text has another shape, for instance in a
        // translation, it is printed as it is.
        const qsizetype options = text.indexOf(QStringLiteral(" [options]"));
        if (text.startsWith(QStringLiteral("Usage: ")) && options > 0)
            text.replace(0, options, QStringLiteral("Usage: ") + program);
        out << text;
        if (helpAll) {
            out << '\n' << QCoreApplication::translate("CommandLine", "Window system options:") << '\n';
            for (const ToolkitOption &option : toolkitOptions) {
                QString name = u"  -"_qs + QLatin1StringView(option.name);
                if (option.value)
                    name += u" <"_qs + QLatin1StringView(option.value) + u'>';
                // Padding to 34 columns lines the descriptions up: "  -platform <name>" has 18
                // characters and gets 16 spaces. A longer name would not be cut, only push its
                // description to the right.
                out << name.leftJustified(34) << ' ' << QCoreApplication::translate("CommandLine", option.help) << '\n';
            }
        }
        out.flush();
        return {{}, 0};
    }
    if (parser.isSet(version)) {
        out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion() << '\n';
        out.flush();
        return {{}, 0};
    }
    // No exit code means the launch goes on, even when the list of files is empty.
    return {parser.positionalArguments(), std::nullopt};
}

} // namespace App
