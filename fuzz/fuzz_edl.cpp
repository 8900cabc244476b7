#include "readerresult.h"

#include "review/edlreader.h"

#include <cstddef>
#include <cstdint>

// Marker EDLs come from outside in any encoding: any bytes must give a comment set that keeps the
// readers' promises or a ParseError.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    readAndCheck([&] {
        return CommentParser::parseEDL(bytes, QStringLiteral("fuzz.edl"), rateForSize(size), std::nullopt,
                                       u"01:00:00:00");
    });
    return 0;
}
