#pragma once
// The general pasteboard: the system clipboard, plain text only.
//
// C++ callers use the static functions; QML reaches the same through the singleton QSPasteboard
// (`QSPasteboard.setText(value)`). Writing replaces whatever the clipboard held, so callers decide
// first whether there is anything worth copying.
// Thread rule: GUI thread only (QClipboard).

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QSPasteboard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// Puts `text` on the clipboard as plain text.
    Q_INVOKABLE static void setText(const QString& text);
    /// The clipboard's plain text, empty when it holds none.
    Q_INVOKABLE static QString text();
};
