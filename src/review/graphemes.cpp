#include "review/graphemes.h"

#include <unicode/ubrk.h>

#include <memory>

namespace Graphemes {

namespace {

struct BreakIteratorCloser {
    void operator()(UBreakIterator *iterator) const { ubrk_close(iterator); }
};
using BreakIterator = std::unique_ptr<UBreakIterator, BreakIteratorCloser>;

// One iterator per thread, set to the text of each call: opening one loads and clones the rules.
// Null only when ICU cannot open its data, which the callers treat as one cluster per code unit.
UBreakIterator *iteratorOver(QStringView text)
{
    thread_local const BreakIterator iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        BreakIterator opened(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
        return U_SUCCESS(status) ? std::move(opened) : BreakIterator();
    }();
    if (!iterator || text.size() > INT32_MAX)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(iterator.get(), text.utf16(), static_cast<int32_t>(text.size()), &status);
    return U_SUCCESS(status) ? iterator.get() : nullptr;
}

} // namespace

std::optional<qsizetype> endOfFirst(QStringView text, qsizetype count)
{
    // Each character takes at least one code unit.
    if (text.size() <= count)
        return std::nullopt;
    UBreakIterator *iterator = iteratorOver(text);
    if (!iterator)
        return std::nullopt;
    qsizetype end = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const int32_t next = ubrk_next(iterator);
        if (next == UBRK_DONE)
            return std::nullopt;
        end = next;
    }
    if (end >= text.size())
        return std::nullopt;
    return end;
}

bool isBoundary(QStringView text, qsizetype position)
{
    if (position <= 0 || position >= text.size())
        return true;
    UBreakIterator *iterator = iteratorOver(text);
    return !iterator || ubrk_isBoundary(iterator, static_cast<int32_t>(position)) != 0;
}

} // namespace Graphemes
