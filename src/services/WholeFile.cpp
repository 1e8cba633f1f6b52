#include "services/WholeFile.h"

#include <QSaveFile>

bool writeWholeFile(const QString& path, QByteArrayView bytes)
{
    // A QSaveFile that is not committed removes its temporary file.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes.data(), bytes.size()) == bytes.size()
        && file.commit();
}
