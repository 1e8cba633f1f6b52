/*
 * Turns a rendered card into PNG bytes and a trip id into a file name that stays a single path
 * component, and joins the two in writeShareCard(). Encoding comes first there, so an image that
 * yields no bytes ends the call before a folder is chosen. Each failure comes back as nullopt, and
 * a failed write is also logged.
 */
#include "screens/pages/ShareCardFile.h"

#include "services/GPXExport.h"
#include "services/Logging.h"
#include "services/WholeFile.h"

#include <QBuffer>
#include <QCryptographicHash>

namespace {
constexpr qsizetype maxPlainIdLength = 64;

bool isPlainId(const QString& id)
{
    // An empty id and one of 65 characters both count as not plain and are hashed by the caller.
    if (id.isEmpty() || id.size() > maxPlainIdLength)
        return false;
    for (const QChar c : id) {
        const char16_t u = c.unicode();
        // The ranges are spelt out because QChar's letter tests would also accept letters beyond
        // ASCII.
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-' || u == u'_';
        if (!ok)
            return false;
    }
    return true;
}
}  // namespace

QString shareCardIdComponent(const QString& tripId)
{
    if (isPlainId(tripId))
        return tripId;
    const QByteArray digest = QCryptographicHash::hash(tripId.toUtf8(), QCryptographicHash::Sha256);
    // The 16 bytes kept become 32 hex digits, so the component is 33 characters long whatever the
    // length of the id.
    return u'x' + QString::fromLatin1(digest.left(16).toHex());
}

QString shareCardFileName(const QString& tripId)
{
    return QString::fromLatin1(GPXText::filePrefix) + shareCardIdComponent(tripId) + QStringLiteral("-trip-card.png");
}

QByteArray encodeShareCardPng(const QImage& image)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // zlib's default level: the best level took twice as long for a few per cent.
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

std::optional<QString> writeShareCard(const QImage& image, const QString& tripId,
                                      const QString& directory)
{
    const QByteArray bytes = encodeShareCardPng(image);
    if (bytes.isEmpty())
        return std::nullopt;
    const QString folder = directory.isEmpty() ? gpxExportDirectory() : directory;
    if (folder.isEmpty())
        return std::nullopt;
    const QString path = folder + u'/' + shareCardFileName(tripId);
    if (const WholeFileWrite written = writeWholeFile(path, bytes); !written) {
        qCWarning(lcDiag, "share card not written: %s", qUtf8Printable(written.error));
        return std::nullopt;
    }
    return path;
}
