#pragma once
// Builds small PGM files for the geoid tests: a header text followed by big-endian samples.

#include <QByteArray>
#include <initializer_list>

inline QByteArray geoidPgm(const char* header, std::initializer_list<int> samples)
{
    QByteArray bytes(header);
    for (const int s : samples) {
        bytes.append(char((s >> 8) & 0xff));
        bytes.append(char(s & 0xff));
    }
    return bytes;
}
