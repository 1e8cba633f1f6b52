#pragma once
// The GPX writer: one trip as a compact GPX 1.1 document (the XML declaration, a line feed, then the
// whole document on one line), written to a file that the trip page hands to the share sheet.
//
//   gpxDocument(trip, "Piz Lunghin")   -> "<?xml …?>\n<gpx …><metadata>…</metadata><trk>…</trk></gpx>"
//   gpxFileSlug("  Piz Lunghin Loop! ") -> "piz-lunghin-loop"
//   exportGPX(trip, "Piz Lunghin")     -> file:///…/cache/…/share/skerry-piz-lunghin.gpx
//
// Tracks are one `trk` with a `trkseg` per non-empty segment; routes are one `rte` per non-empty
// segment, each carrying the name. Degrees and metres are written as the shortest decimal text that
// reads back to the same double, always in plain decimal form with a fractional part ("46.0",
// "0.00001"): GPX coordinates are xsd:decimal, which has no exponent form. Longitude 180 is written
// as -180.0, the same meridian, since the GPX schema stops short of 180.
// Every document is valid GPX 1.1: a time is written as its instant in UTC, in whole seconds, with
// "Z" ("2024-05-01T08:30:00.5+02:00" becomes "2024-05-01T06:30:00Z"), and left out when it has no
// such form (unreadable, or outside the years 0001 to 9999); a point with a number that is not
// finite cannot be written, and its trip gives no document and no file.
//
// Files go to a private folder (mode 0700) under the cache location, never the shared temporary
// folder; the name is made only of letters, numbers and hyphens, and is written atomically.
// Thread rule: pure functions, except exportGPX, which writes a file; call it from one thread.

#include "model/ISO8601Formatter.h"
#include "model/QSTrip.h"
#include "model/QSTripPoint.h"

#include <QString>
#include <QStringView>
#include <QUrl>
#include <optional>
#include <string_view>

namespace GPXText {
inline constexpr char creator[] = "Skerry prototype";
inline constexpr char description[] = "Exported by the Skerry prototype preview. Not a navigable route.";
inline constexpr char filePrefix[] = "skerry-";
inline constexpr char fileExtension[] = ".gpx";
inline constexpr char emptySlug[] = "skerry-trip";
inline constexpr char namespaceURI[] = "http://www.topografix.com/GPX/1/1";
}  // namespace GPXText

/// The file's URL, or nothing when the trip has no points, a point cannot be written (see above) or
/// the file cannot be written.
/// An existing file of the same name is replaced; a failed write leaves no partial file.
std::optional<QUrl> exportGPX(const QSTrip& trip, const QString& name);

/// The whole document, or nothing when every segment is empty or a point cannot be written.
std::optional<QString> gpxDocument(const QSTrip& trip, QStringView name);

/// One `trkpt` or `rtept` element, self-closing when it has neither elevation nor time; an empty
/// text when the point's latitude, longitude or elevation is not finite.
QString gpxPointElement(const QSTripPoint& point, QStringView elementName);

/// The time text as written, "YYYY-MM-DDTHH:MM:SSZ", into `out`; an empty view for none (see above).
std::string_view gpxTimeText(const PointTime& time, char (&out)[ISO8601Formatter::textLength]);

/// Trimmed, cut to 40 user-perceived characters, lower-cased, every run of characters that are
/// neither letters nor numbers (any script) made one hyphen, hyphens at the ends removed;
/// "skerry-trip" when nothing is left.
QString gpxFileSlug(QStringView name);

/// "skerry-" + slug + ".gpx", with the slug shortened (at a character boundary) where needed so that
/// the name stays well inside the 255-byte limit of common file systems.
QString gpxFileName(QStringView name);

/// The private folder the exports go to, created with mode 0700 when missing (and set back to 0700
/// when found wider); empty when it cannot be made.
QString gpxExportDirectory();

/// Text escaping for element content: & < > " ' as their five predefined entities.
QString gpxEscaped(QStringView text);

/// The number form of coordinates and elevations (see above). Finite values only.
QString gpxNumberText(double value);
