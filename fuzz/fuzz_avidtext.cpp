#include "readerresult.h"

#include "review/avidlocatorreader.h"
#include "review/parseerror.h"

#include <cstddef>
#include <cstdint>

// Avid locator text comes from outside: the .txt test must cope with any text, and the reader must
// give a comment set that keeps the readers' promises or a ParseError.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // The input's size picks the rate, so every standard rate is met without spending input bytes.
    const FrameRate &rate = FrameRate::all()[static_cast<qsizetype>(size % 8)];
    (void)CommentParser::looksLikeAvidLocatorText(text);
    try {
        checkReaderResult(CommentParser::parseAvidLocatorText(text, QStringLiteral("fuzz.txt"), rate, std::nullopt,
                                                              u"01:00:00:00"));
    } catch (const ParseError &) {
    }
    return 0;
}
