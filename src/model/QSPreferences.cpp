#include "model/QSPreferences.h"

const QSPreferences& QSPreferences::defaults()
{
    static const QSPreferences value{};
    return value;
}

size_t qHash(const QSPreferences& p, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, int(p.language));
    seed = combine(seed, int(p.theme));
    seed = combine(seed, int(p.units));
    seed = combine(seed, int(p.pressure));
    seed = combine(seed, int(p.coords));
    seed = combine(seed, int(p.north));
    for (const auto& flag : {p.showSampleData, p.starterContentSeeded}) {
        seed = combine(seed, flag.has_value());
        if (flag)
            seed = combine(seed, *flag);
    }
    return seed;
}
