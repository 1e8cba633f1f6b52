/*
 * Keeps each value in a file named after its key, inside a single directory. Keys pass one name
 * check before a path is built from them, and a write tightens the directory's permissions before
 * it replaces the file. A value can also be set aside under a timestamped name, by a verified copy
 * or by a rename. The cleanup of leftover temporaries recognises those timestamped names by
 * pattern, so the naming and the pattern must change together.
 */
#include "state/UserDefaults.h"

#include "services/WholeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
constexpr unsigned privateFile = 0600;
// Used as a mask over the current permissions, not as the mode to set.
constexpr QFileDevice::Permissions privateDirectory =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

bool isPlainKey(const QString& key)
{
    // The first character cannot be a dot or a dash, and a slash is not accepted: "skerry.v3"
    // passes, while ".v3", "a/b" and, by the check below, "a..b" do not.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9._-]*$"));
    return plain.match(key).hasMatch() && !key.contains(QLatin1String(".."));
}
}  // namespace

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
    // Masking can only take bits away: 0755 becomes 0700 and 0555 becomes 0500. A directory
    // without group or other bits is left untouched.
    return !(now & others) || QFile::setPermissions(m_directory, now & privateDirectory);
}

std::optional<QByteArray> UserDefaults::data(const QString& key) const
{
    const auto path = pathFor(key);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    // A missing file and one that cannot be opened look the same here; read() tells them apart.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

WholeFileWrite UserDefaults::write(const QString& key, QByteArrayView bytes) const
{
    const auto path = pathFor(key);
    if (!path)
        return {QStringLiteral("%1 is not a plain key").arg(key)};
    if (!ensureDirectory())
        return {QStringLiteral("the folder %1 cannot be made private").arg(m_directory)};
    return writeWholeFile(*path, bytes, privateFile);
}

bool UserDefaults::setData(const QString& key, const QByteArray& bytes, QString* why) const
{
    const WholeFileWrite written = write(key, bytes);
    if (!written && why)
        *why = written.error;
    return bool(written);
}

bool UserDefaults::boolValue(const QString& key) const
{
    const auto bytes = data(key);
    // Surrounding whitespace is ignored, so "true\n" counts, but "True", "1" and a missing value
    // are all false.
    return bytes && bytes->trimmed() == "true";
}

WholeFileWrite UserDefaults::setBool(const QString& key, bool value) const
{
    return write(key, value ? QByteArrayView("true") : QByteArrayView("false"));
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

// Dereferences pathFor() unchecked, so callers must have verified the key first.
QString UserDefaults::freeKeptPath(const QString& key) const
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString base = *pathFor(key) + QStringLiteral(".kept-") + stamp;
    QString path = base;
    // exists() follows links and reports false for a dangling one, hence the separate link test.
    // The stamp has one-second resolution, so a second file within the same second gets "-2", the
    // next "-3".
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = base + QLatin1Char('-') + QString::number(n);
    return path;
}

UserDefaults::Aside UserDefaults::keepAside(const QString& key) const
{
    const MappedFile original = read(key);
    switch (original.status()) {
    // Both fields stay empty, which tells the caller that there was nothing to keep.
    case MappedFile::Status::missing: return {};
    case MappedFile::Status::unreadable: return {{}, original.reason()};
    case MappedFile::Status::present: break;
    }
    Aside kept = keepAside(key, original.bytes());
    // Checked after the copy, because a change to the source during copying could leave a mixture
    // of old and new bytes.
    if (!kept.path.isEmpty() && !original.intact()) {
        QFile::remove(kept.path);
        return {{}, QStringLiteral("%1 changed while it was copied").arg(*pathFor(key))};
    }
    return kept;
}

UserDefaults::Aside UserDefaults::keepAside(const QString& key, QByteArrayView bytes) const
{
    if (!pathFor(key))
        return {{}, QStringLiteral("%1 is not a plain key").arg(key)};
    const auto same = [&](const QString& path) {
        const MappedFile copy = MappedFile::open(path);
        // The size is compared before the contents, and intact() comes last so that it also covers
        // the time spent comparing.
        return copy.status() == MappedFile::Status::present && copy.bytes().size() == bytes.size()
               && copy.bytes() == bytes && copy.intact();
    };
    // A document that keeps coming back (a newer version on every launch) is kept once.
    const QDir dir(m_directory);
    const QFileInfoList kept = dir.entryInfoList({key + QStringLiteral(".kept-*")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& info : kept) {
        // The listed size rules out most candidates without opening them.
        if (info.size() == bytes.size() && same(info.filePath()))
            return {info.filePath(), {}};
    }
    const QString path = freeKeptPath(key);
    const WholeFileWrite written = writeWholeFile(path, bytes, privateFile);
    if (!written) {
        // A failed write may still have put the new file in place; it is removed so that no
        // unconfirmed copy remains.
        if (written.replaced)
            QFile::remove(path);
        return {{}, written.error};
    }
    // Nothing may replace the original on the word of the write alone: the copy is read back.
    if (!same(path)) {
        QFile::remove(path);
        return {{}, QStringLiteral("the copy %1 did not read back as the %2 bytes written").arg(path).arg(bytes.size())};
    }
    return {path, {}};
}

UserDefaults::Aside UserDefaults::moveAside(const QString& key) const
{
    const auto path = pathFor(key);
    if (!path)
        return {{}, QStringLiteral("%1 is not a plain key").arg(key)};
    const QString target = freeKeptPath(key);
    // rename() silently replaces an existing file, so the target must be a free name. It acts on a
    // link itself, not on what the link points to. Unlike keepAside(), a missing value is reported
    // as an error.
    if (::rename(QFile::encodeName(*path).constData(), QFile::encodeName(target).constData()) != 0)
        return {{}, QString::fromLocal8Bit(std::strerror(errno))};
    return {target, {}};
}

// Pass all keys in use: with only "a" listed, the value of a key "a.backup" would match as "a"
// plus six letters and be deleted. A temporary of a write still in progress matches too, so this
// must not overlap with writes.
QStringList UserDefaults::removeStrayTemporaries(const QStringList& keys) const
{
    QStringList plain;
    QStringList escaped;
    for (const QString& key : keys) {
        if (isPlainKey(key)) {
            plain << key;
            // Dots are common in keys and would otherwise match any character.
            escaped << QRegularExpression::escape(key);
        }
    }
    // Without this, the empty alternation would match a bare ".abcdef".
    if (plain.isEmpty())
        return {};
    // The names of a key's files: its own, and those of the copies kept aside.
    const QString names = QStringLiteral("(?:%1)(?:\\.kept-[0-9]{8}T[0-9]{6}Z(?:-[0-9]+)?)?").arg(escaped.join(u'|'));
    // QSaveFile's temporary names end in six letters.
    const QRegularExpression stray(QStringLiteral("^(?:%1|(?:%2)\\.[A-Za-z]{6})$")
                                       .arg(WholeFile::temporaryNamePattern(names), names));
    QStringList removed;
    const QFileInfoList entries = QDir(m_directory).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        // A key's own file is never a stray: the pattern, compiled at its first match, is asked
        // only of other names (a folder holding the document alone asks it nothing).
        if (plain.contains(entry.fileName()) || entry.isSymLink() || !stray.match(entry.fileName()).hasMatch())
            continue;
        // A file that cannot be removed is skipped and left out of the result.
        if (QFile::remove(entry.filePath()))
            removed << entry.fileName();
    }
    return removed;
}
