/*
 * Settles the names and places of the program's files: it names the application for Qt, rewrites
 * relative folder variables, and renames an old data folder to its new path. The functions share
 * no variables; they meet in the process environment, in Qt's application names and on disk. A
 * base path handed to moveEarlierDataFolder() should be worked out after the names and the
 * environment are set, since both feed into Qt's paths.
 */
#include "app/DataFolder.h"

#include "services/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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

// Spells out by hand the path Qt builds when the organisation is empty, so it must change together
// with nameApplication().
QString folder(const QString& genericData) { return genericData + QLatin1Char('/') + QLatin1String(applicationName); }

void makeEnvironmentPathsAbsolute(const QString& workingFolder)
{
    const QDir working(workingFolder);
    const auto absolute = [&](const QString& path) {
        // Empty stays empty, because absoluteFilePath() would turn it into the working folder
        // itself. With /home/u/x as working folder, "../data" becomes /home/u/data.
        return path.isEmpty() || QDir::isAbsolutePath(path) ? path : QDir::cleanPath(working.absoluteFilePath(path));
    };
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
        const QString value = QFile::decodeName(qgetenv(name));
        const bool isList = QByteArrayView(name).endsWith("_DIRS");
        // Only the lists are split: in a single folder's path a colon is an ordinary character.
        QStringList parts = isList ? value.split(QLatin1Char(':')) : QStringList{value};
        for (QString& part : parts)
            part = absolute(part);
        const QString fixed = parts.join(QLatin1Char(':'));
        // An unset variable reads as empty and ends here, so it is not created.
        if (fixed == value)
            continue;
        qputenv(name, QFile::encodeName(fixed));
        qCInfo(lcDiag, "environment: %s=%s is relative; taken as %s", name, qUtf8Printable(value), qUtf8Printable(fixed));
    }
}

bool moveEarlierDataFolder(const QString& genericData)
{
    const QString from = earlierFolder(genericData);
    const QString to = folder(genericData);
    // exists() is false for a dangling link too; a file or link of the new name is left alone.
    if (!QFileInfo(from).isDir() || QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        return false;
    if (!QDir().rename(from, to)) {
        // Two first launches at once: the other one moved it.
        if (!QFileInfo::exists(from) && QFileInfo(to).isDir())
            return false;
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
