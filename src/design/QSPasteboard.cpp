/*
 * Passes plain text to and from the system clipboard; without a clipboard object, writing does
 * nothing and reading gives an empty string.
 */
#include "design/QSPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

void QSPasteboard::setText(const QString& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text, QClipboard::Clipboard);
}

QString QSPasteboard::text()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text(QClipboard::Clipboard) : QString();
}
