#pragma once
// The share sheet (ShareSheet.qml) over one file: its button texts and the three actions, each of
// which tells the user its outcome in a toast when it fails (and "Copied" or "Copy saved" when a copy
// or a saved copy worked).
// Saving a copy goes in two steps when the chosen file exists: saveCopy answers that it needs a
// confirmation, the sheet asks, and confirmReplace writes.
// Thread rule: main thread, like the state.

#include "state/DocumentState.h"
#include "state/ShellState.h"
#include "state/ScreenModel.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

// property name, text key
#define SHARE_SHEET_TEXTS(X)           \
    X(saveCopyLabel, shareSaveCopy)    \
    X(openLabel, shareOpen)            \
    X(copyLabel, copy)                 \
    X(close, close)                    \
    X(replaceTitle, shareReplaceTitle) \
    X(replaceBody, shareReplaceBody)   \
    X(replace, shareReplace)           \
    X(cancel, cancel)

class ShareSheetModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The parts read beyond the document: shell.
    Q_PROPERTY(ShellState* shell READ shell WRITE setShell NOTIFY attachmentChanged)
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    /// The file's name, for the save dialog's suggestion.
    Q_PROPERTY(QString fileName READ fileName NOTIFY pathChanged)
    /// The save dialog's one filter, for files of the shared file's kind: "PNG (*.png)".
    Q_PROPERTY(QStringList saveNameFilters READ saveNameFilters NOTIFY pathChanged)
    /// The destination waiting for the user's yes to replace it; empty when none.
    Q_PROPERTY(QString pendingReplace READ pendingReplace NOTIFY pendingReplaceChanged)
    /// The test switch QS_DIALOG=savePicker: the save dialog opens as the sheet shows.
    Q_PROPERTY(bool opensSavePicker READ opensSavePicker NOTIFY attachmentChanged)

public:
    using ScreenModel::ScreenModel;
    using ScreenModel::setShell;

    SCREEN_TEXTS(SHARE_SHEET_TEXTS)

    QString path() const { return m_path; }
    void setPath(const QString& path);
    QString fileName() const;
    QStringList saveNameFilters() const;
    QString pendingReplace() const { return m_pendingReplace; }
    bool opensSavePicker() const;

    /// The file dialog's answer (a URL or a bare path).
    Q_INVOKABLE void saveCopy(const QString& destination);
    Q_INVOKABLE void confirmReplace();
    Q_INVOKABLE void cancelReplace();
    Q_INVOKABLE void open();
    Q_INVOKABLE void copy();

signals:
    void pathChanged();
    void pendingReplaceChanged();

private:
    void toast(K key);
    void setPendingReplace(const QString& destination);
    void write(const QString& destination, bool replace);

    QString m_path;
    QString m_pendingReplace;
};
