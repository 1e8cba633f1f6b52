#pragma once
// The files both picker test programs' folders are filled with.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

/// A GPX file of one track of two points.
inline const QByteArray oneTrack = "<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
                                   "<trk><name>Ridge</name><trkseg><trkpt lat=\"46.5\" lon=\"9.8\"/><trkpt lat=\"46.51\" lon=\"9.81\"/>"
                                   "</trkseg></trk></gpx>";
