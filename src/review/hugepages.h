#pragma once

#include <QtGlobal>

namespace HugePages {

/// Asks the kernel to back the whole 2 MB pages within the block with huge pages, for a block
/// of 4 MB or more that is about to be written. Only a hint: where the kernel declines, the
/// pages are small ones.
void advise(void *begin, qsizetype bytes);

/// Makes room in the list for `count` elements, advised as above.
template <typename List>
void reserve(List &list, qsizetype count)
{
    list.reserve(count);
    advise(list.data(), count * qsizetype(sizeof(typename List::value_type)));
}

} // namespace HugePages
