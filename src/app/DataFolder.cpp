#include "app/DataFolder.h"

#include "services/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace DataFolder {

void nameApplication()
{
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName(QLatin1String(applicationName));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Fellmark"));
}

QString earlierFolder(const QString& genericData) { return genericData + QStringLiteral("/Fellmark/Fellmark"); }

QString folder(const QString& genericData) { return genericData + QLatin1Char('/') + QLatin1String(applicationName); }

bool moveEarlierDataFolder(const QString& genericData)
{
    const QString from = earlierFolder(genericData);
    const QString to = folder(genericData);
    // exists() is false for a dangling link too; a file or link of the new name is left alone.
    if (!QFileInfo(from).isDir() || QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        return false;
    if (!QDir().rename(from, to)) {
        qCWarning(lcDiag, "data folder: could not move %s to %s; the earlier data stays there",
                  qUtf8Printable(from), qUtf8Printable(to));
        return false;
    }
    qCInfo(lcDiag, "data folder: moved %s to %s", qUtf8Printable(from), qUtf8Printable(to));
    // Only removes the organisation folder when nothing else is in it.
    QDir().rmdir(genericData + QStringLiteral("/Fellmark"));
    return true;
}

}  // namespace DataFolder
