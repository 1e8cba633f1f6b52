#pragma once
// The three tabs, in tab order, each identified by its text.
// Thread rule: a plain value.

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

enum class MainTab {
    places,
    home,
    trail
};

namespace MainTabs {
inline constexpr std::array<MainTab, 3> all{MainTab::places, MainTab::home, MainTab::trail};

/// The tab's text: "places", "home" or "trail".
inline QString id(MainTab tab)
{
    switch (tab) {
    case MainTab::places: return QStringLiteral("places");
    case MainTab::home: return QStringLiteral("home");
    case MainTab::trail: return QStringLiteral("trail");
    }
    return {};
}

/// The tab whose text is exactly `text` (letter case included), or nothing.
inline std::optional<MainTab> fromRawValue(QStringView text)
{
    for (MainTab tab : all)
        if (id(tab) == text)
            return tab;
    return std::nullopt;
}
}  // namespace MainTabs
