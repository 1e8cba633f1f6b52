#pragma once
// The share sheet (ShareSheet.qml) over one file: its button texts and the three actions, each of
// which tells the user its outcome in a toast when it fails (and "Copied" when a copy worked).
// Saving a copy goes in two steps when the chosen file exists: saveCopy answers that it needs a
// confirmation, the sheet asks, and confirmReplace writes.
// Thread rule: main thread, like AppState.

#include "state/ScreenModel.h"

#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class ShareSheetModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    /// The file's name, for the save dialog's suggestion.
    Q_PROPERTY(QString fileName READ fileName NOTIFY pathChanged)
    /// saveCopy, open, copy, close, replaceTitle, replaceBody, replace, cancel.
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY textsChanged)
    /// The destination waiting for the user's yes to replace it; empty when none.
    Q_PROPERTY(QString pendingReplace READ pendingReplace NOTIFY pendingReplaceChanged)

public:
    using ScreenModel::ScreenModel;

    QString path() const { return m_path; }
    void setPath(const QString& path);
    QString fileName() const;
    QVariantMap texts() const;
    QString pendingReplace() const { return m_pendingReplace; }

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
