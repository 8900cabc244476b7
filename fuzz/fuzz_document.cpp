#include "review/documenterror.h"
#include "review/vellumardocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Saved documents and web review replies come from outside: any bytes must either decode or be
// refused with a DocumentError. Whatever decodes must be written and read back unchanged, and
// convert into a comment set with a usable rate, length and size.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    VellumarDocument document;
    try {
        document = VellumarDocument::decode(bytes);
    } catch (const DocumentError &error) {
        if (error.message().isEmpty())
            std::abort();
        return 0;
    }
    if (VellumarDocument::decode(document.encoded()) != document)
        std::abort();
    const CommentSource source = document.commentSource();
    if (source.frameRate.framesPerSecond().numerator() <= 0 || source.totalFrames < 1 || source.width < 1
        || source.height < 1 || source.comments.size() != document.comments.size())
        std::abort();
    return 0;
}
