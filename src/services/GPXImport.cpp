#include "services/GPXImport.h"

#include "services/GPXBuilder.h"

#include <QTextBoundaryFinder>
#include <QUuid>

#include <expat.h>

#include <array>
#include <memory>
#include <string_view>

namespace {

// Cannot occur in XML names or namespace URIs (control characters are not XML characters).
constexpr char namespaceSeparator = '\x01';

constexpr int nameCharacters = 40;

constexpr std::array<std::string_view, 4> gpxNamespaces{
    "http://www.topografix.com/GPX/1/1",
    "http://www.topografix.com/GPX/1/0",
    "https://www.topografix.com/GPX/1/1",
    "https://www.topografix.com/GPX/1/0",
};

// The GPX element an expanded expat name stands for; `other` for foreign namespaces.
GPXElement gpxElement(std::string_view expanded)
{
    std::string_view local = expanded;
    if (const auto sep = expanded.find(namespaceSeparator); sep != std::string_view::npos) {
        const std::string_view uri = expanded.substr(0, sep);
        bool known = false;
        for (const std::string_view ns : gpxNamespaces)
            known = known || uri == ns;
        if (!known)
            return GPXElement::other;
        local = expanded.substr(sep + 1);
    }
    static constexpr std::array<std::pair<std::string_view, GPXElement>, 9> names{{
        {"trkpt", GPXElement::trkpt}, {"ele", GPXElement::ele}, {"time", GPXElement::time},
        {"trkseg", GPXElement::trkseg}, {"trk", GPXElement::trk}, {"rtept", GPXElement::rtept},
        {"rte", GPXElement::rte}, {"wpt", GPXElement::wpt}, {"name", GPXElement::name},
    }};
    for (const auto& [text, element] : names)
        if (local == text)
            return element;
    return GPXElement::other;
}

struct ParseState {
    XML_Parser parser = nullptr;
    GPXBuilder builder;
};

void XMLCALL onStart(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    auto& state = *static_cast<ParseState*>(userData);
    const GPXElement element = gpxElement(name);
    if (element == GPXElement::other) {
        state.builder.startOtherElement();
        return;
    }
    std::optional<std::string_view> lat, lon;
    if (element == GPXElement::trkpt || element == GPXElement::rtept || element == GPXElement::wpt) {
        // Unprefixed attributes carry no namespace, so "lat" arrives exactly as written.
        for (const XML_Char** a = attributes; *a; a += 2) {
            const std::string_view key = a[0];
            if (key == "lat")
                lat = a[1];
            else if (key == "lon")
                lon = a[1];
        }
    }
    state.builder.startElement(element, lat, lon);
}

void XMLCALL onEnd(void* userData, const XML_Char* name)
{
    auto& state = *static_cast<ParseState*>(userData);
    state.builder.endElement(gpxElement(name));
}

void XMLCALL onCharacters(void* userData, const XML_Char* text, int length)
{
    static_cast<ParseState*>(userData)->builder.characters(std::string_view(text, std::size_t(length)));
}

// A GPX file has no use for a DTD; refusing one outright means no entity is ever expanded (no
// exponential "billion laughs" text) and nothing outside the file is ever read.
void XMLCALL onDoctype(void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    XML_StopParser(static_cast<ParseState*>(userData)->parser, XML_FALSE);
}

void XMLCALL onEntityDeclaration(void* userData, const XML_Char*, int, const XML_Char*, int,
                                 const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
{
    XML_StopParser(static_cast<ParseState*>(userData)->parser, XML_FALSE);
}

struct ParserFree {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

QString cutToCharacters(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    for (qsizetype at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary())
        if (++seen == count)
            return text.left(at);
    return text;
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

GPXImportBundle makeBundle(const GPXBuilder& builder)
{
    GPXImportBundle bundle;
    GPXImportSummary& summary = bundle.summary;
    bundle.trips.reserve(builder.trips.size());
    for (const GPXBuilder::Trip& t : builder.trips) {
        QSTrip trip;
        trip.id = newId();
        trip.name = cutToCharacters(t.name, nameCharacters);
        trip.status = QSTripStatus::finished;
        trip.source = QStringLiteral("imported");
        trip.kind = t.kind;
        trip.importedFrom = QString();
        trip.segments = t.segments;
        trip.startedAt = t.segments.constFirst().constFirst().time;
        trip.endedAt = t.segments.constLast().constLast().time;
        (t.kind == u"route" ? summary.routes : summary.tracks) += 1;
        summary.segments += int(t.segments.size());
        for (const QSSegment& segment : t.segments) {
            summary.points += int(segment.size());
            for (const QSTripPoint& p : segment) {
                summary.hasElevation = summary.hasElevation || p.ele.has_value();
                summary.hasTime = summary.hasTime || p.time.has_value();
            }
        }
        bundle.trips.append(std::move(trip));
    }
    bundle.places.reserve(builder.places.size());
    for (const GPXBuilder::Place& p : builder.places) {
        bundle.places.append(QSPlace{newId(), cutToCharacters(p.name, nameCharacters), p.point.lat,
                                     p.point.lon, p.point.ele, QStringLiteral("imported")});
        summary.hasElevation = summary.hasElevation || p.point.ele.has_value();
        summary.hasTime = summary.hasTime || p.point.time.has_value();
    }
    summary.places = int(bundle.places.size());
    return bundle;
}

}  // namespace

std::variant<GPXImportBundle, GPXImportError> importGPXOrError(const QByteArray& data)
{
    if (data.isEmpty() || data.size() > gpxMaxFileSize)
        return GPXImportError::invalid;

    ParseState state;
    std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreateNS(nullptr, namespaceSeparator));
    if (!parser)
        return GPXImportError::invalid;
    state.parser = parser.get();
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(parser.get(), onCharacters);
    XML_SetStartDoctypeDeclHandler(parser.get(), onDoctype);
    XML_SetEntityDeclHandler(parser.get(), onEntityDeclaration);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    if (XML_Parse(parser.get(), data.constData(), int(data.size()), XML_TRUE) != XML_STATUS_OK)
        return GPXImportError::invalid;
    if (state.builder.trips.isEmpty() && state.builder.places.isEmpty())
        return GPXImportError::noData;
    return makeBundle(state.builder);
}

std::optional<GPXImportBundle> importGPX(const QByteArray& data)
{
    auto outcome = importGPXOrError(data);
    if (auto* bundle = std::get_if<GPXImportBundle>(&outcome))
        return std::move(*bundle);
    return std::nullopt;
}
