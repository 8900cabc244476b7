/*
 * Turns stored variants into typed settings, accepting native types as well as their text form. A
 * value of another kind gives none, and the caller or subtitleDuration puts a default in its
 * place.
 */
#include "model/storedsettings.h"

#include <limits>

namespace StoredSettings {

namespace {
constexpr qint64 defaultSubtitleSeconds = 4;
} // namespace

std::optional<bool> boolean(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    if (stored.typeId() == QMetaType::QString) {
        const QString value = stored.toString();
        // The match is exact: "True" and "1" both read as none.
        if (value == u"true")
            return true;
        if (value == u"false")
            return false;
    }
    return std::nullopt;
}

std::optional<qint64> wholeNumber(const QVariant &stored)
{
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return stored.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong: {
        bool ok = false;
        const qulonglong value = stored.toULongLong(&ok);
        // A larger unsigned value, from 9223372036854775808 on, would turn negative in the cast
        // below.
        if (!ok || value > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(value);
    }
    case QMetaType::QString: {
        bool ok = false;
        // Base 10 is fixed, so "010" reads as 10 and "0x10" as none.
        const qint64 value = stored.toString().toLongLong(&ok, 10);
        if (!ok)
            return std::nullopt;
        return value;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QString> text(const QVariant &stored)
{
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return stored.toString();
}

qint64 subtitleDuration(const QVariant &stored)
{
    const std::optional<qint64> seconds = wholeNumber(stored);
    // A stored 0 or a negative number gives 4, just as a missing or unreadable one does.
    return seconds && *seconds >= 1 ? *seconds : defaultSubtitleSeconds;
}

PDFReportBuilder::PageSize defaultPageSize(const QLocale &locale)
{
    return locale.measurementSystem() == QLocale::ImperialUSSystem ? PDFReportBuilder::PageSize::usLetter
                                                                   : PDFReportBuilder::PageSize::a4;
}

} // namespace StoredSettings
