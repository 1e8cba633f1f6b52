/*
 * Carries out the share actions on a file path and reports each outcome as a return value, keeping
 * no state between calls. Saving normalises the dialog's answer, checks the destination, reads the
 * whole source into memory and only then writes. Asking the user is left to the caller, who calls
 * again with replace set.
 */
#include "screens/pages/ShareActions.h"

#include "services/Logging.h"
#include "services/WholeFile.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <memory>

QString ShareActions::localPathFromDialog(const QString& urlOrPath)
{
    if (urlOrPath.isEmpty())
        return {};
    // A bare absolute path is what Qt's own dialog returns; a URL is what the portal returns.
    if (urlOrPath.startsWith(u'/'))
        return QFileInfo(urlOrPath).absoluteFilePath();
    const QUrl url(urlOrPath);
    // A URL of another scheme, or a relative path such as "x.png", is not a local file URL and
    // gives an empty text.
    return url.isLocalFile() ? QFileInfo(url.toLocalFile()).absoluteFilePath() : QString();
}

ShareActions::SaveOutcome ShareActions::saveCopy(const QString& sourcePath, const QString& destination,
                                                 bool replace)
{
    const QString target = localPathFromDialog(destination);
    if (target.isEmpty())
        return SaveOutcome::failed;
    const QFileInfo targetInfo(target);
    if (targetInfo.exists()) {
        if (targetInfo.isDir())
            return SaveOutcome::failed;
        // Canonical paths resolve symbolic links, so a link to the source counts as the source.
        // This comes before the replace check so that no confirmation is asked for a write that
        // will not happen.
        if (targetInfo.canonicalFilePath() == QFileInfo(sourcePath).canonicalFilePath())
            return SaveOutcome::saved;
        if (!replace)
            return SaveOutcome::needsReplaceConfirmation;
    }
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return SaveOutcome::failed;
    const QByteArray bytes = source.readAll();
    // readAll() returns what it got even when reading fails; only the error state reveals a
    // partial read, which must not reach the target.
    if (source.error() != QFileDevice::NoError)
        return SaveOutcome::failed;
    const WholeFileWrite written = writeWholeFile(target, bytes);
    if (!written)
        qCWarning(lcDiag, "copy not saved: %s", qUtf8Printable(written.error));
    return written ? SaveOutcome::saved : SaveOutcome::failed;
}

bool ShareActions::open(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool ShareActions::copyToClipboard(const QString& path)
{
    const ShareFile file{{}, path};
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(path)});
    if (file.isImage()) {
        const QImage image(path);
        if (image.isNull())
            return false;
        data->setImageData(image);
    } else {
        if (!QFileInfo(path).isFile())
            return false;
        data->setText(path);
    }
    // The clipboard takes ownership of the data, hence release(); on the early returns above the
    // unique_ptr frees it.
    QGuiApplication::clipboard()->setMimeData(data.release());
    return true;
}
