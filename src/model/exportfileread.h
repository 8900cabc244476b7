#pragma once

#include "model/exportreading.h"
#include "review/csvreader.h"
#include "review/parseerror.h"
#include "review/readmonitor.h"
#include "review/reviewcomment.h"

#include <QString>

#include <optional>

// Reading a large comment export file on a worker: the application's background import and the
// read benchmark run this one function.
namespace Model {

/// What reading an export file on a worker gave: the kept file with its comment set, or the
/// reason it gave none. A .csv whose columns were not recognised brings the mapping form's
/// preview along, so that the GUI thread never decodes the whole file for it.
struct ExportFileRead {
    std::optional<KeptExport> file;
    /// Why the file could not be read; empty when it was.
    QString readFailure;
    std::optional<CommentSource> source;
    /// Worked out from `source` on the worker.
    std::optional<ReadSetFacts> sourceFacts;
    /// The records the set was derived from: the model keeps them, so that its first re-read at
    /// other settings does not parse the whole file again on the GUI thread.
    std::optional<ParsedExport> parsed;
    std::optional<ParseError> error;
    std::optional<CommentParser::CSVPreview> preview;
};

/// Reads the export file at the path as the recipe says, on the calling (worker) thread. The
/// file is kept compressed, made beside the parse on a thread of its own, and its bytes as read
/// are let go before the comments are made from the records, so that they never lie in memory
/// beside the comments. Reports to the monitor and throws ReadStopped once it stops the read,
/// also while the bytes are compressed; any other failure is in the result.
[[nodiscard]] ExportFileRead readExportFile(const QString &path, const ReadRecipe &recipe, const ReadMonitor &monitor);

} // namespace Model
