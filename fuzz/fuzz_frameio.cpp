#include "frameioreference.h"
#include "readerresult.h"

#include "review/frameioreader.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

// The records a parse gave, the fresh ids aside, or none when it refused the bytes.
template <typename Parse>
std::optional<CommentParser::FrameIORecords> recordsOf(Parse parse, std::optional<ParseError> &error)
{
    try {
        CommentParser::FrameIORecords records = parse();
        for (ReviewComment &comment : records.source.comments)
            comment.id = QUuid();
        return records;
    } catch (const ParseError &refusal) {
        error = refusal;
        return std::nullopt;
    }
}

} // namespace

// Frame.io exports come from outside: any bytes must give a comment set that keeps the readers'
// promises or a ParseError; any other exception or a broken promise ends the run. The streaming
// reader must also agree with the whole-document parse it replaced, record for record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    readAndCheck([&] { return CommentParser::parseFrameIO(bytes, QStringLiteral("fuzz.fiojson")); });

    std::optional<ParseError> streamedError;
    std::optional<ParseError> documentError;
    const auto streamed = recordsOf([&] { return CommentParser::frameIORecords(bytes); }, streamedError);
    const auto document = recordsOf([&] { return FrameIOReference::records(bytes); }, documentError);
    if (streamed != document || streamedError != documentError)
        std::abort();
    return 0;
}
