#pragma once

// The launch's command line: the files to open, or a question the launch answers on the
// terminal and then ends (help, version, a usage error).

#include <QStringList>

#include <optional>

class QTextStream;

namespace App {

/// What the command line asks for.
struct CommandLine {
    /// The files to open, as given (relative ones still relative).
    QStringList files;
    /// Set when the launch ends at once with this status: 0 after help or version, 2 after a
    /// usage error.
    std::optional<int> exitCode;
};

/// Reads the arguments (the program's name first, Qt's own options already taken out).
/// `--help` and `--version` print to `out`; an option it does not know prints a usage error
/// to `err`. After `--` every argument is a file, so a file named "-x" can be opened.
/// `--help-all` adds the window system's options to the help. Options are named whole: "-x.csv"
/// is one unknown option.
[[nodiscard]] CommandLine readCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err);

/// The arguments without the window system's own options and their values ("-platform xcb",
/// "-style=fusion"), which the toolkit takes out when it starts; nothing after "--" is taken.
[[nodiscard]] QStringList withoutToolkitOptions(const QStringList &arguments);

/// Whether any argument after the program's name is an option or "--": a launch with files
/// alone has nothing to answer before the window system.
[[nodiscard]] bool asksAnything(const QStringList &arguments);

} // namespace App
