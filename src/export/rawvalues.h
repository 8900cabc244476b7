#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>

// Settings store enumerations by fixed texts that never depend on C++ identifiers: each
// enumeration has one table of its cases in list order with the text stored for each.
namespace RawValues {

template<typename Enum>
struct Row {
    Enum value;
    const char16_t *text;
};

/// The cases in table order.
template<typename Enum, std::size_t N>
[[nodiscard]] QList<Enum> allCases(const Row<Enum> (&table)[N])
{
    QList<Enum> cases;
    cases.reserve(N);
    for (const Row<Enum> &row : table)
        cases.append(row.value);
    return cases;
}

template<typename Enum, std::size_t N>
[[nodiscard]] QString text(const Row<Enum> (&table)[N], Enum value)
{
    for (const Row<Enum> &row : table) {
        if (row.value == value)
            return QString::fromUtf16(row.text);
    }
    Q_UNREACHABLE();
}

/// The case stored as exactly this text; none for any other text.
template<typename Enum, std::size_t N>
[[nodiscard]] std::optional<Enum> find(const Row<Enum> (&table)[N], QStringView text)
{
    for (const Row<Enum> &row : table) {
        if (text == QStringView(row.text))
            return row.value;
    }
    return std::nullopt;
}

} // namespace RawValues
