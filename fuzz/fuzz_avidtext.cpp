#include "readerresult.h"

#include "review/avidlocatorreader.h"

#include <cstddef>
#include <cstdint>

// Avid locator text comes from outside: the .txt test must cope with any text, and the reader must
// give a comment set that keeps the readers' promises or a ParseError.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    (void)CommentParser::looksLikeAvidLocatorText(text);
    readAndCheck([&] {
        return CommentParser::parseAvidLocatorText(text, QStringLiteral("fuzz.txt"), rateForSize(size), std::nullopt,
                                                   u"01:00:00:00");
    });
    return 0;
}
