#include "state/UserDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
constexpr QFileDevice::Permissions privateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions privateDirectory =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

bool isPlainKey(const QString& key)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9._-]*$"));
    return plain.match(key).hasMatch() && !key.contains(QLatin1String(".."));
}
}

QString UserDefaults::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/defaults");
}

UserDefaults::UserDefaults(QString directory) : m_directory(std::move(directory)) {}

std::optional<QString> UserDefaults::pathFor(const QString& key) const
{
    if (!isPlainKey(key))
        return std::nullopt;
    return m_directory + QLatin1Char('/') + key;
}

bool UserDefaults::ensureDirectory() const
{
    QDir dir(m_directory);
    if (!dir.exists() && !QDir().mkpath(m_directory))
        return false;
    // Private, but no more open than it is: a folder made read-only stays read-only.
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions now = QFile::permissions(m_directory);
    return !(now & others) || QFile::setPermissions(m_directory, now & privateDirectory);
}

std::optional<QByteArray> UserDefaults::data(const QString& key) const
{
    const auto path = pathFor(key);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool UserDefaults::setData(const QString& key, const QByteArray& bytes, QString* why) const
{
    const auto fail = [why](QString reason) {
        if (why)
            *why = std::move(reason);
        return false;
    };
    const auto path = pathFor(key);
    if (!path)
        return fail(QStringLiteral("not a plain key"));
    if (!ensureDirectory())
        return fail(QStringLiteral("the folder cannot be made private"));
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    file.setPermissions(privateFile);
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    return file.commit() || fail(file.errorString());
}

bool UserDefaults::boolValue(const QString& key) const
{
    const auto bytes = data(key);
    return bytes && bytes->trimmed() == "true";
}

bool UserDefaults::setBool(const QString& key, bool value) const
{
    return setData(key, value ? QByteArrayLiteral("true") : QByteArrayLiteral("false"));
}

bool UserDefaults::remove(const QString& key) const
{
    const auto path = pathFor(key);
    return path && QFile::remove(*path);
}

MappedFile UserDefaults::read(const QString& key) const
{
    const auto path = pathFor(key);
    return path ? MappedFile::open(*path) : MappedFile();
}

QString UserDefaults::freeKeptPath(const QString& key) const
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString base = *pathFor(key) + QStringLiteral(".kept-") + stamp;
    QString path = base;
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = base + QLatin1Char('-') + QString::number(n);
    return path;
}

QString UserDefaults::keepAside(const QString& key) const
{
    const auto bytes = data(key);
    return bytes ? keepAside(key, *bytes) : QString();
}

QString UserDefaults::keepAside(const QString& key, QByteArrayView bytes) const
{
    if (!pathFor(key))
        return {};
    // A document that keeps coming back (a newer version on every launch) is kept once.
    const QDir dir(m_directory);
    const QFileInfoList kept = dir.entryInfoList({key + QStringLiteral(".kept-*")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& info : kept) {
        if (info.size() != bytes.size())
            continue;
        const MappedFile copy = MappedFile::open(info.filePath());
        if (copy.status() == MappedFile::Status::present && copy.bytes() == bytes && copy.intact())
            return info.filePath();
    }
    QSaveFile file(freeKeptPath(key));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.setPermissions(privateFile);
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        file.cancelWriting();
        return {};
    }
    return file.commit() ? file.fileName() : QString();
}

UserDefaults::Moved UserDefaults::moveAside(const QString& key) const
{
    const auto path = pathFor(key);
    if (!path)
        return {{}, QStringLiteral("not a plain key")};
    const QString target = freeKeptPath(key);
    if (::rename(QFile::encodeName(*path).constData(), QFile::encodeName(target).constData()) != 0)
        return {{}, QString::fromLocal8Bit(std::strerror(errno))};
    return {target, {}};
}
