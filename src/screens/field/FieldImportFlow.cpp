#include "screens/field/FieldImportFlow.h"

namespace FieldImportFlow {

QStringList summaryLines(const GPXImportSummary& s, Lang lang)
{
    QStringList lines;
    const std::pair<K, int> counts[] = {{K::importTracks, s.tracks}, {K::importRoutes, s.routes}, {K::importSegments, s.segments}, {K::importPoints, s.points}, {K::importPlacesCount, s.places}};
    for (const auto& [key, count] : counts) {
        if (count >= 1)
            lines << ::tr(lang, key, {{QStringLiteral("count"), QString::number(count)}});
    }
    lines << ::tr(lang, s.hasElevation ? K::importElevation : K::importNoElevation);
    lines << ::tr(lang, s.hasTime ? K::importTime : K::importNoTime);
    return lines;
}

std::optional<QString> localPath(const QUrl& url)
{
    if (url.isLocalFile()) {
        // "file://host/…" names a share on another machine.
        if (!url.host().isEmpty() && url.host() != QStringLiteral("localhost"))
            return std::nullopt;
        return url.toLocalFile();
    }
    // The dialog may hand back a bare path without a scheme.
    if (url.scheme().isEmpty() && url.host().isEmpty() && url.path().startsWith(u'/'))
        return url.path();
    return std::nullopt;
}

Result resultOf(std::variant<GPXImportBundle, GPXImportError> outcome)
{
    if (auto* bundle = std::get_if<GPXImportBundle>(&outcome))
        return {std::move(*bundle), std::nullopt};
    switch (std::get<GPXImportError>(outcome)) {
    case GPXImportError::noData: return {std::nullopt, K::noSupportedData};
    case GPXImportError::invalid: break;
    }
    return {std::nullopt, K::invalidGpx};
}

Result readPicked(const QUrl& url, const std::atomic<bool>* stop)
{
    const std::optional<QString> path = localPath(url);
    if (!path || path->isEmpty())
        return {std::nullopt, K::invalidGpx};
    // importGPXFile opens only a regular file within the cap, and checks it did not change.
    return resultOf(importGPXFile(*path, stop));
}

}  // namespace FieldImportFlow
