#include "readerresult.h"

#include "review/frameioreader.h"

#include <cstddef>
#include <cstdint>

// Frame.io exports come from outside: any bytes must give a comment set that keeps the readers'
// promises or a ParseError; any other exception or a broken promise ends the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    readAndCheck([&] { return CommentParser::parseFrameIO(bytes, QStringLiteral("fuzz.fiojson")); });
    return 0;
}
