#pragma once
// Writing a file whole: the bytes go to a temporary file beside `path`, which is then renamed over
// it, so that the path holds either what it held before or all of the new bytes, never a part.
// Thread rule: none (a plain function; paths written at once from two threads are the caller's).

#include <QByteArrayView>
#include <QString>

/// False on any failure (the folder can't be written, the disk is full, the rename fails); the
/// file at `path` is then as it was.
bool writeWholeFile(const QString& path, QByteArrayView bytes);
