// Our side of the whole-process GPX comparison: imports one file as the app does and prints the
// summary the review sheet shows, one line. With -m it adds a line with the resident memory before
// the import and the process's peak after it (KiB, from getrusage), for the memory benchmark.
//
//   gpx_summary [-m] FILE   ->  "tracks 1 routes 0 segments 1 points 100000 places 0 elevation yes time yes"
//
// Exit status: 0 imported, 1 invalid file, 2 no data, 3 usage.
#include "services/GPXImport.h"

#include <QFile>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Resident now (VmRSS), which before the import is also the process's whole footprint so far.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool memory = argc == 3 && std::strcmp(argv[1], "-m") == 0;
    if (argc != 2 && !memory) {
        std::fprintf(stderr, "usage: gpx_summary [-m] FILE\n");
        return 3;
    }
    const long before = memory ? residentKiB() : 0;
    const auto outcome = importGPXFile(QFile::decodeName(argv[argc - 1]));
    const long peak = peakKiB();

    int status = 0;
    if (const auto* bundle = std::get_if<GPXImportBundle>(&outcome)) {
        const GPXImportSummary& s = bundle->summary;
        std::printf("tracks %d routes %d segments %d points %d places %d elevation %s time %s\n", s.tracks,
                    s.routes, s.segments, s.points, s.places, s.hasElevation ? "yes" : "no",
                    s.hasTime ? "yes" : "no");
    } else {
        const bool invalid = std::get<GPXImportError>(outcome) == GPXImportError::invalid;
        std::printf("%s\n", invalid ? "invalid" : "no data");
        status = invalid ? 1 : 2;
    }
    if (memory)
        std::printf("memory before-import %ld KiB peak %ld KiB\n", before, peak);
    return status;
}
