#pragma once
// One pushed page of a tab's navigation stack. The two trip pages carry only the trip id; the page
// looks the trip up when it is drawn.
// Thread rule: a plain value.

#include <QHashFunctions>
#include <QString>
#include <optional>

struct Route {
    enum class Kind {
        settings,
        tripDetail,
        tripShare,
        altimeter,
        celestial,
        help,
        privacy,
        terms
    };

    Kind kind = Kind::settings;
    QString tripId;  // only for tripDetail and tripShare

    static Route settings() { return {Kind::settings, {}}; }
    static Route tripDetail(QString id) { return {Kind::tripDetail, std::move(id)}; }
    static Route tripShare(QString id) { return {Kind::tripShare, std::move(id)}; }
    static Route altimeter() { return {Kind::altimeter, {}}; }
    static Route celestial() { return {Kind::celestial, {}}; }
    static Route help() { return {Kind::help, {}}; }
    static Route privacy() { return {Kind::privacy, {}}; }
    static Route terms() { return {Kind::terms, {}}; }

    bool carriesTrip() const { return kind == Kind::tripDetail || kind == Kind::tripShare; }

    /// The kind's text, as QML sees it: "settings", "tripDetail", "tripShare", "altimeter",
    /// "celestial", "help", "privacy", "terms".
    static QString kindName(Kind kind)
    {
        switch (kind) {
        case Kind::settings: return QStringLiteral("settings");
        case Kind::tripDetail: return QStringLiteral("tripDetail");
        case Kind::tripShare: return QStringLiteral("tripShare");
        case Kind::altimeter: return QStringLiteral("altimeter");
        case Kind::celestial: return QStringLiteral("celestial");
        case Kind::help: return QStringLiteral("help");
        case Kind::privacy: return QStringLiteral("privacy");
        case Kind::terms: return QStringLiteral("terms");
        }
        return {};
    }
    /// The kind whose text is exactly `name`, or nothing.
    static std::optional<Kind> kindNamed(const QString& name)
    {
        for (Kind k : {Kind::settings, Kind::tripDetail, Kind::tripShare, Kind::altimeter, Kind::celestial, Kind::help,
                       Kind::privacy, Kind::terms})
            if (kindName(k) == name)
                return k;
        return std::nullopt;
    }

    friend bool operator==(const Route& a, const Route& b)
    {
        return a.kind == b.kind && (!a.carriesTrip() || a.tripId == b.tripId);
    }
};

inline size_t qHash(const Route& r, size_t seed = 0)
{
    seed = qHashMulti(seed, int(r.kind));
    return r.carriesTrip() ? qHash(r.tripId, seed) : seed;
}
