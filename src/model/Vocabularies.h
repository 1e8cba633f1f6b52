#pragma once
// The small enumerations of the records, each stored and exchanged by its case-sensitive raw text.
//
//   fromRawValue<QSUnits>("metric")  -> QSUnits::metric      (nothing for an unknown text)
//   rawValue(QSNorth::trueNorth)      -> "true"
//   allCases<QSTheme>()               -> system, light, dark, red (not offered for QSTripStatus)
//
// Raw texts are ASCII, so they compare byte for byte against UTF-8 (JSON) or UTF-16 (QString) input.
// Thread rule: pure, constant data.

#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

enum class Lang {
    zh,
    en
};
enum class QSTheme {
    system,
    light,
    dark,
    red
};
enum class QSUnits {
    metric,
    imperial
};
enum class QSPressure {
    hPa,
    inHg,
    mmHg
};
enum class QSCoords {
    DD,
    DDM,
    DMS
};
enum class QSNorth {
    trueNorth,
    magnetic
};
enum class QSTripStatus {
    active,
    finished
};

template <typename E> struct EnumCases;  // specialised below: the cases in order with their raw texts

template <> struct EnumCases<Lang> {
    static constexpr std::array<std::pair<Lang, std::string_view>, 2> table{{{Lang::zh, "zh"}, {Lang::en, "en"}}};
};
template <> struct EnumCases<QSTheme> {
    static constexpr std::array<std::pair<QSTheme, std::string_view>, 4> table{{{QSTheme::system, "system"}, {QSTheme::light, "light"}, {QSTheme::dark, "dark"}, {QSTheme::red, "red"}}};
};
template <> struct EnumCases<QSUnits> {
    static constexpr std::array<std::pair<QSUnits, std::string_view>, 2> table{{{QSUnits::metric, "metric"}, {QSUnits::imperial, "imperial"}}};
};
template <> struct EnumCases<QSPressure> {
    static constexpr std::array<std::pair<QSPressure, std::string_view>, 3> table{{{QSPressure::hPa, "hPa"}, {QSPressure::inHg, "inHg"}, {QSPressure::mmHg, "mmHg"}}};
};
template <> struct EnumCases<QSCoords> {
    static constexpr std::array<std::pair<QSCoords, std::string_view>, 3> table{{{QSCoords::DD, "DD"}, {QSCoords::DDM, "DDM"}, {QSCoords::DMS, "DMS"}}};
};
template <> struct EnumCases<QSNorth> {
    static constexpr std::array<std::pair<QSNorth, std::string_view>, 2> table{{{QSNorth::trueNorth, "true"}, {QSNorth::magnetic, "magnetic"}}};
};
template <> struct EnumCases<QSTripStatus> {
    static constexpr std::array<std::pair<QSTripStatus, std::string_view>, 2> table{{{QSTripStatus::active, "active"}, {QSTripStatus::finished, "finished"}}};
};

/// The case whose raw text is exactly `text` (UTF-8), or nothing.
template <typename E>
constexpr std::optional<E> fromRawValue(std::string_view text)
{
    for (const auto& [value, raw] : EnumCases<E>::table)
        if (raw == text)
            return value;
    return std::nullopt;
}

/// The case whose raw text is exactly `text`, or nothing.
template <typename E>
std::optional<E> fromRawValue(QStringView text)
{
    for (const auto& [value, raw] : EnumCases<E>::table)
        if (QLatin1StringView(raw.data(), qsizetype(raw.size())) == text)
            return value;
    return std::nullopt;
}

/// The raw text of a case, as a view of constant ASCII data.
template <typename E>
constexpr std::string_view rawText(E value)
{
    for (const auto& [v, raw] : EnumCases<E>::table)
        if (v == value)
            return raw;
    return {};
}

/// The raw text of a case as a QString.
template <typename E>
QString rawValue(E value)
{
    const std::string_view raw = rawText(value);
    return QString::fromLatin1(raw.data(), qsizetype(raw.size()));
}

/// Every case in declaration order. Trip status deliberately offers no case list.
template <typename E>
requires(!std::is_same_v<E, QSTripStatus>) constexpr std::array<E, EnumCases<E>::table.size()> allCases()
{
    std::array<E, EnumCases<E>::table.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = EnumCases<E>::table[i].first;
    return out;
}
