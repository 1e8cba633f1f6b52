#pragma once
// Small helpers shared by the GPX tests: a compact text picture of an import, fixture paths, and a
// runner for the peer tools (gpsbabel, xmllint).

#include "services/GPXImport.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace gpxtest {

inline QString fixturePath(const QString& name)
{
    return QStringLiteral(FELLMARK_SOURCE_DIR "/tests/services/gpx/fixtures/") + name;
}

inline QString corpusPath(const QString& name)
{
    return QStringLiteral(FELLMARK_SHARED_DIR "/gpx-corpus/") + name;
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// "track 'A' 3+2 | route 'R' 4 | place 'W'" : kind, name and segment sizes of every trip, then the
/// places; "invalid" or "noData" for the failures.
inline std::string picture(const std::variant<GPXImportBundle, GPXImportError>& outcome)
{
    if (const auto* error = std::get_if<GPXImportError>(&outcome))
        return *error == GPXImportError::invalid ? "invalid" : "noData";
    const auto& bundle = std::get<GPXImportBundle>(outcome);
    QStringList parts;
    for (const QSTrip& trip : bundle.trips) {
        QStringList sizes;
        for (const QSSegment& s : trip.segments)
            sizes << QString::number(s.size());
        parts << QStringLiteral("%1 '%2' %3").arg(trip.kind, trip.name, sizes.join(u'+'));
    }
    for (const QSPlace& place : bundle.places)
        parts << QStringLiteral("place '%1'").arg(place.name);
    return parts.join(QStringLiteral(" | ")).toStdString();
}

struct ToolResult {
    bool started = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline ToolResult runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    ToolResult result;
    result.started = process.waitForStarted(10000);
    if (!result.started)
        return result;
    process.waitForFinished(60000);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

inline bool haveTool(const char* name)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

}  // namespace gpxtest
