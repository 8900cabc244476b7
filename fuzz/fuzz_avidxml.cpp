#include "readerresult.h"

#include "review/avidlocatorreader.h"

#include <cstddef>
#include <cstdint>

// Avid locator XML comes from outside: any bytes, broken XML included, must give a comment set that
// keeps the readers' promises or a ParseError.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    readAndCheck([&] {
        return CommentParser::parseAvidLocatorXML(bytes, QStringLiteral("fuzz.xml"), rateForSize(size), std::nullopt,
                                                  u"01:00:00:00");
    });
    return 0;
}
