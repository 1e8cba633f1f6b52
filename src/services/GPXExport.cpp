/*
 * Turns one trip into GPX text and stores it in a file. exportGPX drives the rest: gpxDocument
 * builds the complete text in memory, and only when that succeeds are the folder prepared and the
 * file written, so an unwritable trip leaves the disk untouched. Failure travels upwards as an
 * empty value: an empty element from gpxPointElement makes gpxDocument return nothing, which makes
 * exportGPX return nothing. The functions share no state apart from the file system.
 */
#include "services/GPXExport.h"

#include "model/ISO8601Formatter.h"
#include "model/TypedName.h"
#include "services/Logging.h"
#include "services/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <charconv>
#include <cmath>

namespace {

// The longest fixed-form double (DBL_MAX, or the smallest subnormal) needs about 330 characters.
constexpr int numberBufferSize = 400;

// Room left for the temporary file's extra 12 bytes and for a file system's 255-byte name limit.
constexpr qsizetype maxFileNameBytes = 200;

constexpr int slugCharacters = 40;

// Nothing is escaped here: names must pass through gpxEscaped first, while numbers and times
// contain no markup characters and go in as they are.
template <typename Text>  // QStringView or, for ASCII, QLatin1StringView
void appendElement(QString& out, QLatin1StringView tag, Text escapedText)
{
    out += u'<';
    out += tag;
    out += u'>';
    out += escapedText;
    out += u"</";
    out += tag;
    out += u'>';
}

}  // namespace

QString gpxNumberText(double value)
{
    char buffer[numberBufferSize];
    // Without a precision argument to_chars gives the shortest text that reads back to the same
    // double, whatever the locale. It adds no terminating zero, so the length has to come from
    // `end`.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc())
        return QString();
    QString text = QString::fromLatin1(buffer, end - buffer);
    // 46.0 comes out of to_chars as "46" and becomes "46.0" here; 46.5 already has its point and
    // stays.
    if (!text.contains(u'.'))
        text += u".0";
    return text;
}

QString gpxEscaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    // The walk is over UTF-16 units of the input, so an ampersand put into `out` is not escaped a
    // second time. A character beyond U+FFFF arrives as two surrogates, which both reach the
    // default case and are kept in order.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += u"&amp;"; break;
        case '<': out += u"&lt;"; break;
        case '>': out += u"&gt;"; break;
        case '"': out += u"&quot;"; break;
        case '\'': out += u"&apos;"; break;
        case '\t':
        case '\n':
        case '\r': out += c; break;
        default:
            // XML 1.0 has no way to carry other control characters, not even as references; a
            // name pasted with one must still give a well-formed file.
            if (c.unicode() >= 0x20 && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF)
                out += c;
        }
    }
    return out;
}

std::string_view gpxTimeText(const PointTime& time, char (&out)[ISO8601Formatter::textLength])
{
    const std::optional<Instant> moment = time.instant();
    if (!moment)
        return {};
    const std::string_view text = ISO8601Formatter::write(*moment, out);
    // xsd:dateTime has no year 0000; the writer's own range starts there.
    if (text.starts_with("0000"))
        return {};
    return text;
}

QString gpxPointElement(const QSTripPoint& point, QStringView elementName)
{
    // Checked before any number is formatted, because to_chars would write "nan" or "inf" without
    // reporting an error. The empty result cannot be mistaken for a point, since a written element
    // has at least its tag.
    if (!std::isfinite(point.lat) || !std::isfinite(point.lon) || (point.ele && !std::isfinite(*point.ele)))
        return QString();
    QString children;
    // The GPX schema fixes the order of a point's children: `ele` has to come before `time`.
    if (point.ele)
        appendElement(children, QLatin1StringView("ele"), gpxNumberText(*point.ele));
    char timeBuffer[ISO8601Formatter::textLength];
    if (const std::string_view time = gpxTimeText(point.time, timeBuffer); !time.empty())
        appendElement(children, QLatin1StringView("time"),
                      QLatin1StringView(time.data(), qsizetype(time.size())));

    QString out;
    out += u'<';
    out += elementName;
    out += u" lat=\"";
    out += gpxNumberText(point.lat);
    out += u"\" lon=\"";
    out += gpxNumberText(point.lon == 180 ? -180.0 : point.lon);
    out += u'"';
    if (children.isEmpty()) {
        out += u"/>";
        return out;
    }
    out += u'>';
    out += children;
    out += u"</";
    out += elementName;
    out += u'>';
    return out;
}

std::optional<QString> gpxDocument(const QSTrip& trip, QStringView name)
{
    // Empty segments are dropped before any markup is written, so no `trkseg` or `rte` appears
    // without points: segments of 3, 0 and 2 points give two elements.
    QList<QSSegment> kept;
    for (const QSSegment& segment : trip.segments)
        if (!segment.isEmpty())
            kept.append(segment);
    if (kept.isEmpty())
        return std::nullopt;

    const QString n = gpxEscaped(name);
    QString body;
    // False once a point cannot be written: half a trip must not pass for the whole.
    const auto appendPoints = [&body](const QSSegment& segment, QStringView elementName) {
        for (const QSTripPoint& p : segment) {
            const QString element = gpxPointElement(p, elementName);
            // On failure `body` is left half built; both callers then return at once and discard
            // it.
            if (element.isEmpty())
                return false;
            body += element;
        }
        return true;
    };
    // A `rte` has no level for segments, so each segment becomes a route of its own. Every kind
    // other than "route" is written as a track.
    if (trip.kind == u"route") {
        for (const QSSegment& segment : kept) {
            body += u"<rte>";
            appendElement(body, QLatin1StringView("name"), n);
            if (!appendPoints(segment, u"rtept"))
                return std::nullopt;
            body += u"</rte>";
        }
    } else {
        body += u"<trk>";
        appendElement(body, QLatin1StringView("name"), n);
        for (const QSSegment& segment : kept) {
            body += u"<trkseg>";
            if (!appendPoints(segment, u"trkpt"))
                return std::nullopt;
            body += u"</trkseg>";
        }
        body += u"</trk>";
    }

    QString doc;
    doc.reserve(body.size() + 400);
    // The declared encoding holds because exportGPX converts the text with toUtf8 before writing
    // it.
    doc += u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    doc += u"<gpx version=\"1.1\" creator=\"";
    doc += QLatin1StringView(GPXText::creator);
    doc += u"\" xmlns=\"";
    doc += QLatin1StringView(GPXText::namespaceURI);
    doc += u"\">";
    // The schema wants `metadata` ahead of the routes and tracks, hence the body is appended after
    // it.
    doc += u"<metadata>";
    appendElement(doc, QLatin1StringView("name"), n);
    appendElement(doc, QLatin1StringView("desc"), gpxEscaped(QString::fromLatin1(GPXText::description)));
    doc += u"</metadata>";
    doc += body;
    doc += u"</gpx>";
    return doc;
}

QString gpxFileSlug(QStringView name)
{
    const QString lowered = firstCharacters(name.trimmed(), slugCharacters).toLower();

    QString slug;
    slug.reserve(lowered.size());
    // Set while inside a run of other characters, so that only the first adds a hyphen: "Piz
    // Lunghin!" gives "piz-lunghin-", and the trimming below removes the last one.
    bool inRun = false;
    // Whole code points are tested, since half of a surrogate pair would not count as a letter.
    for (const char32_t c : lowered.toUcs4()) {
        if (QChar::isLetterOrNumber(c)) {
            slug += QStringView(QChar::fromUcs4(c));
            inRun = false;
        } else if (!inRun) {
            slug += u'-';
            inRun = true;
        }
    }
    while (slug.startsWith(u'-'))
        slug.remove(0, 1);
    while (slug.endsWith(u'-'))
        slug.chop(1);
    return slug.isEmpty() ? QString::fromLatin1(GPXText::emptySlug) : slug;
}

QString gpxFileName(QStringView name)
{
    const QString prefix = QString::fromLatin1(GPXText::filePrefix);
    const QString extension = QString::fromLatin1(GPXText::fileExtension);
    QString slug = gpxFileSlug(name);

    // The slug is letters, numbers and hyphens only, but 40 user-perceived characters can still be
    // hundreds of bytes (a long run of conjoining jamo is one character). Cut whole code points.
    const qsizetype budget = maxFileNameBytes - prefix.size() - extension.size();
    // The budget is 200 - 7 - 4 = 189 bytes; prefix and extension are ASCII, so their sizes are
    // byte counts too. Forty letters of three bytes each take 120 and pass uncut.
    if (slug.toUtf8().size() > budget) {
        slug = WholeFile::leadingBytes(slug, budget);
        // The cut may fall just behind a hyphen that was inside the slug before.
        while (slug.endsWith(u'-'))
            slug.chop(1);
    }
    return prefix + slug + extension;
}

QString gpxExportDirectory()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty())
        return QString();
    QString path = cache + QStringLiteral("/share");
    // mkdir makes a single level, so the cache folder has to exist first. It also fails for a
    // folder that is already there, which is why isDir is asked before it.
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // Made private from the start, so that no other user can ever list or open it.
    if (!QDir().mkpath(cache) || (!QFileInfo(path).isDir() && !QDir().mkdir(path, ownerOnly)))
        return QString();
    // Covers a folder left from an earlier run with other permissions; if they cannot be set,
    // nothing is exported.
    if (!QFile::setPermissions(path, ownerOnly))
        return QString();
    return path;
}

std::optional<QUrl> exportGPX(const QSTrip& trip, const QString& name)
{
    const std::optional<QString> document = gpxDocument(trip, name);
    if (!document)
        return std::nullopt;
    const QString directory = gpxExportDirectory();
    if (directory.isEmpty())
        return std::nullopt;

    // The name cannot lead out of the folder, because separators and dots in it turn into hyphens:
    // "../x" gives "skerry-x.gpx".
    const QString path = directory + u'/' + gpxFileName(name);
    if (const WholeFileWrite written = writeWholeFile(path, document->toUtf8()); !written) {
        qCWarning(lcDiag, "GPX export failed: %s", qUtf8Printable(written.error));
        return std::nullopt;
    }
    return QUrl::fromLocalFile(path);
}
