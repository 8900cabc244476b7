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
[[nodiscard]] CommandLine readCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace App
