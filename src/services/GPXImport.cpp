#include "services/GPXImport.h"

#include "services/GPXBuilder.h"

#include <QFile>
#include <QFileInfo>

#include <expat.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

namespace {

// Cannot occur in XML names or namespace URIs (control characters are not XML characters).
constexpr char namespaceSeparator = '\x01';

constexpr std::array<std::string_view, 4> gpxNamespaces{
    "http://www.topografix.com/GPX/1/1",
    "http://www.topografix.com/GPX/1/0",
    "https://www.topografix.com/GPX/1/1",
    "https://www.topografix.com/GPX/1/0",
};

// The GPX element a local name stands for, whatever its namespace.
GPXElement localElement(std::string_view local)
{
    switch (local.size()) {
    case 3:
        return local == "ele"   ? GPXElement::ele
               : local == "trk" ? GPXElement::trk
               : local == "wpt" ? GPXElement::wpt
               : local == "rte" ? GPXElement::rte
                                : GPXElement::other;
    case 4:
        return local == "time" ? GPXElement::time : local == "name" ? GPXElement::name
                                                                    : GPXElement::other;
    case 5:
        return local == "trkpt" ? GPXElement::trkpt : local == "rtept" ? GPXElement::rtept
                                                                       : GPXElement::other;
    case 6:
        return local == "trkseg" ? GPXElement::trkseg : GPXElement::other;
    default:
        return GPXElement::other;
    }
}

// The GPX element an expanded expat name stands for; `other` for foreign namespaces.
GPXElement gpxElement(std::string_view expanded)
{
    const auto sep = expanded.rfind(namespaceSeparator);
    if (sep == std::string_view::npos)
        return localElement(expanded);
    // Most elements of a file are GPX ones: the namespace is looked at only for those.
    const GPXElement element = localElement(expanded.substr(sep + 1));
    if (element == GPXElement::other)
        return element;
    const std::string_view uri = expanded.substr(0, sep);
    for (const std::string_view ns : gpxNamespaces)
        if (uri == ns)
            return element;
    return GPXElement::other;
}

// Each piece of the file goes through the parser's own buffer and is parsed at once, so the
// parser holds a piece and the token that straddles it. Expat scans a token that is still open
// at the end of a piece again from its start with the next one: with pieces of one size a single
// long token (a comment, an attribute list) would be scanned once per piece, in time quadratic in
// its length. So while a piece brings no event at all (the token is still open), the next one is
// twice as large, and the scanning of any token adds up to a few times its length; the first event
// brings the pieces back to their usual size.
constexpr int pieceSize = 64 * 1024;
// One past the cap: a piece that fills it shows the file too large.
constexpr qint64 largestPiece = gpxMaxFileSize + 1;

// How long a device that delivers in bursts (a pipe) may leave the parser waiting for more.
constexpr int readWaitMilliseconds = 30000;

struct ParseState {
    XML_Parser parser = nullptr;
    int depth = 0;
    quint64 events = 0;                              ///< every call from the parser, to tell a piece that finished no token
    const std::atomic<bool>* stop = nullptr;         ///< looked at between elements within one parse call
    std::array<GPXElement, gpxMaxDepth + 1> open{};  ///< the element open at each level, for its end
    GPXBuilder builder;
};

void XMLCALL onStart(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    auto& state = *static_cast<ParseState*>(userData);
    ++state.events;
    if (state.stop && state.stop->load(std::memory_order_relaxed)) {
        XML_StopParser(state.parser, XML_FALSE);
        return;
    }
    // Without a bound, deep nesting costs the parser memory for every open element (hundreds of
    // bytes each) before the file could be judged; no real GPX file comes near the limit.
    if (++state.depth > gpxMaxDepth) {
        XML_StopParser(state.parser, XML_FALSE);
        return;
    }
    const GPXElement element = gpxElement(name);
    state.open[std::size_t(state.depth)] = element;
    if (element == GPXElement::other) {
        state.builder.startOtherElement();
        return;
    }
    std::optional<std::string_view> lat, lon;
    if (element == GPXElement::trkpt || element == GPXElement::rtept || element == GPXElement::wpt) {
        // Unprefixed attributes carry no namespace, so "lat" arrives exactly as written.
        for (const XML_Char** a = attributes; *a; a += 2) {
            const XML_Char* key = a[0];
            if (key[0] == 'l' && key[1] != 0 && key[2] != 0 && key[3] == 0) {
                if (key[1] == 'a' && key[2] == 't')
                    lat = a[1];
                else if (key[1] == 'o' && key[2] == 'n')
                    lon = a[1];
            }
        }
    }
    state.builder.startElement(element, lat, lon);
}

void XMLCALL onEnd(void* userData, const XML_Char*)
{
    auto& state = *static_cast<ParseState*>(userData);
    ++state.events;
    // An end tag names the element its start opened (expat checks that), so it is not matched again.
    if (state.depth > 0 && state.depth <= gpxMaxDepth)
        state.builder.endElement(state.open[std::size_t(state.depth)]);
    --state.depth;
}

void XMLCALL onCharacters(void* userData, const XML_Char* text, int length)
{
    auto& state = *static_cast<ParseState*>(userData);
    ++state.events;
    state.builder.characters(std::string_view(text, std::size_t(length)));
}

// Comments and processing instructions carry nothing for GPX; they only count as progress.
void XMLCALL onComment(void* userData, const XML_Char*) { ++static_cast<ParseState*>(userData)->events; }
void XMLCALL onProcessingInstruction(void* userData, const XML_Char*, const XML_Char*)
{
    ++static_cast<ParseState*>(userData)->events;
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

using Outcome = std::variant<GPXImportBundle, GPXImportError>;

// One expat parser set up for GPX: namespaces on, no DTD, no entities.
class Parser {
public:
    Parser() : m_parser(XML_ParserCreateNS(nullptr, namespaceSeparator))
    {
        if (!m_parser)
            return;
        XML_Parser p = m_parser.get();
        m_state.parser = p;
        XML_SetUserData(p, &m_state);
        XML_SetElementHandler(p, onStart, onEnd);
        XML_SetCharacterDataHandler(p, onCharacters);
        XML_SetCommentHandler(p, onComment);
        XML_SetProcessingInstructionHandler(p, onProcessingInstruction);
        XML_SetStartDoctypeDeclHandler(p, onDoctype);
        XML_SetEntityDeclHandler(p, onEntityDeclaration);
        XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
    }

    bool isValid() const { return m_parser != nullptr; }
    quint64 events() const { return m_state.events; }
    void stopWhen(const std::atomic<bool>* stop) { m_state.stop = stop; }

    /// Parses bytes that stay where they are (expat copies only what a piece leaves unfinished).
    bool parse(const char* data, int length, bool last)
    {
        return XML_Parse(m_parser.get(), data, length, last) == XML_STATUS_OK;
    }

    /// Room for `length` bytes inside the parser, to be filled and handed to parseBuffer().
    char* buffer(int length) { return static_cast<char*>(XML_GetBuffer(m_parser.get(), length)); }
    bool parseBuffer(int length, bool last)
    {
        return XML_ParseBuffer(m_parser.get(), length, last) == XML_STATUS_OK;
    }

    /// After the last piece parsed: the bundle, or no data.
    Outcome finish()
    {
        GPXBuilder& b = m_state.builder;
        if (b.trips.isEmpty() && b.places.isEmpty())
            return GPXImportError::noData;
        return GPXImportBundle{std::move(b.trips), std::move(b.places), b.summary};
    }

private:
    std::unique_ptr<XML_ParserStruct, ParserFree> m_parser;
    ParseState m_state;
};

}  // namespace

Outcome importGPXOrError(const QByteArray& data)
{
    if (data.isEmpty() || data.size() > gpxMaxFileSize)
        return GPXImportError::invalid;
    Parser parser;
    if (!parser.isValid())
        return GPXImportError::invalid;
    // The bytes are all here already: parsed in place in one call, no token is ever scanned twice.
    if (!parser.parse(data.constData(), int(data.size()), true))
        return GPXImportError::invalid;
    return parser.finish();
}

namespace {

// Feeds the parser what `read(into, most)` delivers (bytes, 0 at the end, -1 on failure) until the
// end, in pieces of the usual size that grow while a piece brings no event (see pieceSize). False
// when reading or parsing failed, more than the cap arrived, or `stop` was set (looked at before
// every piece); `total` counts what arrived.
template <typename Read>
bool parseInPieces(Parser& parser, Read&& read, const std::atomic<bool>* stop, qint64& total)
{
    total = 0;
    qint64 piece = pieceSize;
    for (;;) {
        if (stop && stop->load(std::memory_order_relaxed))
            return false;
        char* buffer = parser.buffer(int(piece));
        if (!buffer)
            return false;
        const qint64 length = read(buffer, piece);
        if (length < 0)
            return false;
        // A size seen before reading is only what the source held then; count what arrives.
        total += length;
        if (total > gpxMaxFileSize)
            return false;
        const bool last = length == 0;
        if (last && total == 0)
            return false;
        const quint64 eventsBefore = parser.events();
        if (!parser.parseBuffer(int(length), last))
            return false;
        if (last)
            return true;
        // Never past one byte over the cap: what is read beyond it would be thrown away.
        piece = parser.events() == eventsBefore ? std::min(piece * 2, largestPiece - total) : qint64(pieceSize);
    }
}

}  // namespace

Outcome importGPXOrError(QIODevice& device, const std::atomic<bool>* stop)
{
    if (!device.isReadable())
        return GPXImportError::invalid;
    if (!device.isSequential() && device.size() - device.pos() > gpxMaxFileSize)
        return GPXImportError::invalid;
    Parser parser;
    if (!parser.isValid())
        return GPXImportError::invalid;
    const auto read = [&device](char* into, qint64 most) {
        for (;;) {
            const qint64 length = device.read(into, most);
            if (length != 0 || !device.isSequential() || !device.waitForReadyRead(readWaitMilliseconds))
                return length;
        }
    };
    qint64 total = 0;
    if (!parseInPieces(parser, read, stop, total))
        return GPXImportError::invalid;
    return parser.finish();
}

namespace {

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
           && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec
           && a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

Outcome importGPXFile(const QString& path, const std::atomic<bool>* stop)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > gpxMaxFileSize)
        return GPXImportError::invalid;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return GPXImportError::invalid;
    const int fd = file.handle();
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_size == 0
        || opened.st_size > gpxMaxFileSize)
        return GPXImportError::invalid;
    // The whole file is asked for at once, so that the disk reads ahead of the parser rather than
    // one piece at a time; the pages belong to the system's cache, not to this process. Only
    // advice: where it is not taken, the reads are merely slower.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    ::posix_fadvise(fd, 0, opened.st_size, POSIX_FADV_WILLNEED);
    Parser parser;
    if (!parser.isValid())
        return GPXImportError::invalid;
    parser.stopWhen(stop);
    const auto read = [fd](char* into, qint64 most) -> qint64 {
        ssize_t n;
        while ((n = ::read(fd, into, std::size_t(most))) < 0 && errno == EINTR) {
        }
        return n;
    };
    qint64 total = 0;
    if (!parseInPieces(parser, read, stop, total) || total != opened.st_size)
        return GPXImportError::invalid;
    // A file written, cut short, replaced or removed while it was read gave bytes that are not the
    // file's: whatever they parsed to is not imported. (The change time moves with every write.)
    struct stat now {
    }, named{};
    const QByteArray encoded = QFile::encodeName(path);
    if (::fstat(fd, &now) != 0 || !sameFile(opened, now) || ::stat(encoded.constData(), &named) != 0
        || !sameFile(opened, named))
        return GPXImportError::invalid;
    return parser.finish();
}

std::optional<GPXImportBundle> importGPX(const QByteArray& data)
{
    auto outcome = importGPXOrError(data);
    if (auto* bundle = std::get_if<GPXImportBundle>(&outcome))
        return std::move(*bundle);
    return std::nullopt;
}
