#pragma once
// What the share sheet does with a file: save a copy where the user picks, open it with the
// desktop's default program, or copy it to the clipboard. The sheet itself (ShareSheet.qml) only
// lays these out; every outcome is decided and tested here.
//
// Saving a copy: the file dialog may hand back a URL ("file:///dir/x.png") or, from Qt's own
// dialog, a bare path ("/dir/x.png"); both name the same local file. An existing file is never
// replaced without the user's yes (the dialog accepts one without asking), and the copy is written
// through writeWholeFile, so a failed or interrupted write leaves the file that was there.
// Opening goes through QDesktopServices, which answers false when no program takes the file.
// Copying puts the file's URL on the clipboard ("text/uri-list"); a picture also goes as an image,
// any other file also as its path in plain text, for pasting into a terminal or a mail.
// Thread rule: GUI thread (clipboard and desktop services).

#include "screens/pages/ShareFile.h"

#include <QObject>
#include <QString>

class ShareActions : public QObject {
    Q_OBJECT

public:
    enum class SaveOutcome {
        saved,
        needsReplaceConfirmation,
        failed
    };
    Q_ENUM(SaveOutcome)

    using QObject::QObject;

    /// The local path a file dialog's answer names, or an empty text when it names no local file.
    Q_INVOKABLE static QString localPathFromDialog(const QString& urlOrPath);

    /// Copies the bytes of `sourcePath` to the file the dialog answered with. Without `replace` an
    /// existing destination is left alone and the answer asks for the user's confirmation.
    /// Saving a file onto itself is a success that writes nothing.
    Q_INVOKABLE static SaveOutcome saveCopy(const QString& sourcePath, const QString& destination,
                                            bool replace);

    /// Opens the file with the desktop's default program; false when none took it.
    Q_INVOKABLE static bool open(const QString& path);

    /// Puts the file on the clipboard; false when the file cannot be read (a picture that does
    /// not decode), in which case the clipboard is left as it was.
    Q_INVOKABLE static bool copyToClipboard(const QString& path);
};
