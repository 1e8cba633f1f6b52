#include "state/UserDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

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
    return QFile::setPermissions(m_directory, privateDirectory);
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

bool UserDefaults::setData(const QString& key, const QByteArray& bytes) const
{
    const auto path = pathFor(key);
    if (!path || !ensureDirectory())
        return false;
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(privateFile);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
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

QString UserDefaults::keepAside(const QString& key) const
{
    const auto bytes = data(key);
    if (!bytes)
        return {};
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString copy = *pathFor(key) + QStringLiteral(".kept-") + stamp;
    for (int n = 2; QFile::exists(copy); ++n)
        copy = *pathFor(key) + QStringLiteral(".kept-") + stamp + QLatin1Char('-') + QString::number(n);
    QSaveFile file(copy);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.setPermissions(privateFile);
    file.write(*bytes);
    return file.commit() ? copy : QString();
}
