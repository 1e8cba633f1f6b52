#pragma once
// Small helpers shared by the GPX tests: a compact text picture of an import, fixture paths, and a
// runner for the peer tools (gpsbabel, xmllint).

#include "services/GPXImport.h"

#include <QByteArray>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <string>

namespace gpxtest {

inline QString fixturePath(const QString& name)
{
    return QStringLiteral(FELLMARK_SOURCE_DIR "/tests/services/gpx/fixtures/") + name;
}

inline QString corpusPath(const QString& name)
{
    return QStringLiteral(FELLMARK_SHARED_DIR "/gpx-corpus/") + name;
}

/// The GPX schemas ("gpx10.xsd", "gpx11.xsd"), kept in the project beside the tests.
inline QString schemaPath(const QString& name)
{
    return QStringLiteral(FELLMARK_SOURCE_DIR "/tests/services/gpx/schema/") + name;
}

/// Empty when the outside corpus is there; otherwise the one line that says where it belongs.
/// Under CI (CI=true) the corpus is required, so a test without it fails instead of skipping.
inline std::string missingCorpus()
{
    if (QFile::exists(corpusPath(QStringLiteral("MANIFEST.tsv"))))
        return {};
    return "the outside GPX corpus is not here: put the gpx-corpus folder (with MANIFEST.tsv) at "
           + QDir::cleanPath(QFileInfo(corpusPath({})).absoluteFilePath()).toStdString();
}
#define SKIP_WITHOUT_GPX_CORPUS()                                                     \
    do {                                                                              \
        if (const std::string missing = gpxtest::missingCorpus(); !missing.empty()) { \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                  \
                FAIL() << missing << " (required under CI)";                          \
            GTEST_SKIP() << missing;                                                  \
        }                                                                             \
    } while (false)

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// Whether two imports gave the same: every trip, place and count, or the same failure.
inline bool sameOutcome(const std::variant<GPXImportBundle, GPXImportError>& a,
                        const std::variant<GPXImportBundle, GPXImportError>& b)
{
    const auto* x = std::get_if<GPXImportBundle>(&a);
    const auto* y = std::get_if<GPXImportBundle>(&b);
    if (!x || !y)
        return !x && !y && std::get<GPXImportError>(a) == std::get<GPXImportError>(b);
    return x->trips == y->trips && x->places == y->places && x->summary == y->summary;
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
