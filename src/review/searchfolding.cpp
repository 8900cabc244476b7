#include "review/searchfolding.h"

#include <unicode/stringoptions.h>
#include <unicode/ustring.h>

#include <algorithm>

namespace SearchFolding {

namespace {

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

/// ICU's full default case folding (the one that turns "ß" into "ss").
QString fullFold(const QString &text)
{
    if (text.isEmpty())
        return text;
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    const auto length = static_cast<int32_t>(text.size());
    // Folding seldom makes a text much longer: room for a few more units, and a second pass
    // with the length ICU asks for when that was not enough.
    QString out(text.size() + 8, Qt::Uninitialized);
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t written = u_strFoldCase(reinterpret_cast<UChar *>(out.data()), static_cast<int32_t>(out.size()),
                                              source, length, U_FOLD_CASE_DEFAULT, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(written);
            continue;
        }
        if (U_FAILURE(status))
            return text.toCaseFolded();
        out.resize(written);
        return out;
    }
    return text.toCaseFolded();
}

} // namespace

QString folded(QStringView text)
{
    if (isAscii(text))
        return text.toString().toLower();
    return fullFold(text.toString().normalized(QString::NormalizationForm_C)).normalized(QString::NormalizationForm_C);
}

bool contains(QStringView text, const QString &foldedNeedle)
{
    if (isAscii(text)) {
        // ASCII folds to ASCII: a needle with any other letter is never in it.
        return isAscii(foldedNeedle) && text.contains(foldedNeedle, Qt::CaseInsensitive);
    }
    return folded(text).contains(foldedNeedle);
}

} // namespace SearchFolding
