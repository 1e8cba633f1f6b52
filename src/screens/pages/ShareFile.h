#pragma once
// A file the app hands to other programs through its share sheet: the trip's GPX export from the
// trip detail page, or the rendered card from the share page. `name` is the display name (the
// trip's name); the sheet itself works on the path alone. Two share files with the same path are
// the same item, whatever their names: exporting the same trip twice offers the same file again.
// Thread rule: a plain value.

#include <QString>

struct ShareFile {
    QString name;
    QString path;  ///< absolute local path of the written file

    /// The sheet's identity of the file: its path.
    const QString& id() const { return path; }

    /// Whether the file is a PNG picture (the card), which the clipboard also receives as an image.
    bool isImage() const { return path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive); }

    friend bool operator==(const ShareFile& a, const ShareFile& b) { return a.path == b.path; }
};
