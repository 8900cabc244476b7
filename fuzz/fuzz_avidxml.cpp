#include "readerresult.h"

#include "review/avidlocatorreader.h"
#include "review/parseerror.h"

#include <cstddef>
#include <cstdint>

// Avid locator XML comes from outside: any bytes, broken XML included, must give a comment set that
// keeps the readers' promises or a ParseError.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const FrameRate &rate = FrameRate::all()[static_cast<qsizetype>(size % 8)];
    try {
        checkReaderResult(CommentParser::parseAvidLocatorXML(bytes, QStringLiteral("fuzz.xml"), rate, std::nullopt,
                                                             u"01:00:00:00"));
    } catch (const ParseError &) {
    }
    return 0;
}
