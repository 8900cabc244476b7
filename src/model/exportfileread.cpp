#include "model/exportfileread.h"

#include "model/assignment.h"
#include "model/documentfiles.h"

#include <QFileInfo>

#include <functional>
#include <stop_token>
#include <thread>
#include <utility>

namespace Model {

namespace {

/// Compresses the bytes on a thread of its own while the caller goes on with them; the bytes
/// must stay alive and unchanged until kept() or the end of this object. Stops when the monitor
/// asks, or when it is destroyed unasked (the read that needed it failed).
class BesideCompression
{
public:
    BesideCompression(const QByteArray &bytes, const ReadMonitor &monitor)
        : m_thread([this, &bytes](std::stop_token stop) { compress(bytes, std::move(stop)); }),
          m_forward(monitor.stopToken(), [this] { m_thread.request_stop(); })
    {
    }

    /// The compressed bytes, once done. Throws ReadStopped when the monitor stopped them.
    [[nodiscard]] KeptBytes kept(const ReadMonitor &monitor)
    {
        m_thread.join();
        if (!m_kept) {
            // Only the monitor stops the compression while this object lives.
            monitor.reached(1);
            throw ReadStopped{};
        }
        return std::move(*m_kept);
    }

private:
    void compress(const QByteArray &bytes, std::stop_token stop)
    {
        // Nothing thrown here may leave the thread: a failure keeps the bytes as they are.
        try {
            m_kept = KeptBytes::compressed(bytes, stop);
        } catch (...) {
            if (!stop.stop_requested())
                m_kept = KeptBytes(bytes);
        }
    }

    std::optional<KeptBytes> m_kept;
    std::jthread m_thread;
    // Declared after the thread, so that it stops forwarding before the thread is joined.
    std::stop_callback<std::function<void()>> m_forward;
};

} // namespace

ExportFileRead readExportFile(const QString &path, const ReadRecipe &recipe, const ReadMonitor &monitor)
{
    const QFileInfo info(path);
    const QString fileName = info.fileName();
    ExportFileRead read;
    ReadFile file = readWholeFile(path, monitor.part(0, 0.1));
    if (!file.data) {
        read.readFailure = file.failure;
        read.file = KeptExport{KeptBytes(), fileName, std::nullopt};
        return read;
    }
    QByteArray bytes = std::exchange(*file.data, {});
    const QString extension = lowerCasedExtension(fileName);
    // The kept form is made while the records are parsed; the records hold their own texts, so
    // the bytes as read go before the comments are made and never lie beside them.
    BesideCompression compression(bytes, monitor);
    try {
        ParsedExport parsed = parseCommentExport(bytes, extension, recipe.inputs.columnMapping, monitor.part(0.1, 1));
        try {
            read.file = KeptExport{compression.kept(monitor), fileName, info.absolutePath()};
            bytes = QByteArray();
            // Each stage after the parse is a pass over every comment: a Cancel is seen between them.
            monitor.reached(1);
            // The comments take the ids their records draw, which the model keeps with the records.
            read.source = sourceByRecipe(parsed, recipe);
            monitor.reached(1);
        } catch (const ReadStopped &) {
            // Millions of records and comments take a while to free: the worker stops at once.
            releaseOnPool(std::move(parsed));
            releaseOnPool(std::move(read));
            throw;
        }
        read.parsed = std::move(parsed);
        read.sourceFacts = readSetFacts(*read.source);
    } catch (const ParseError &error) {
        read.error = error;
        if (error.kind() == ParseError::Kind::unrecognizedCSV && extension == u"csv") {
            try {
                read.preview = CommentParser::csvPreview(bytes, columnFormSampleRows);
            } catch (const ParseError &) {
            }
        }
        if (!read.file)
            read.file = KeptExport{compression.kept(monitor), fileName, info.absolutePath()};
    }
    return read;
}

} // namespace Model
