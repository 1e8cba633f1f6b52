#pragma once
// What the app's file pickers share: where they start, the texts Qt's own dialog lacks, and the
// look of Qt's own dialog where the desktop offers no native one.
//
// A desktop with a native file dialog (a GTK or portal platform theme) shows its own; elsewhere
// (a bare X server, the offscreen platform) Qt Quick draws its built-in dialog, laid out for a
// wide window. Its implementation is replaced here by QSFilePickerPanel.qml, laid out for a
// phone-sized window: the whole window less a margin, one file a row with its size and date on a
// line of their own, the labels in the interface language (Qt's own translations, loaded by the
// app), the controls the app's own in the palette of the theme, which the window gives here
// (`pal`). The replacement is installed on an engine the first time that engine's QML reads the
// singleton, which the pickers do before they open.
//
// Import starts in the user's downloads folder and save in the pictures folder (either one, when
// it does not exist, the home folder); the folder the user last chose to import from is kept for
// as long as the engine lives.
//
// By keys the file list is one stop of the panel's Tab order, like a list box: the arrows, Home,
// End and the page keys move its current row (`rowAfterKey`), Return opens the row's folder or
// chooses its file. In the save picker a row made current for the user (as the picker opens, as a
// folder is entered) or a folder's row leaves the name in the field alone; a file's row the user
// moves to puts its name there, to save over it.
// Thread rule: GUI thread.

#include "design/QSPalette.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

class QSFilePicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The built-in dialog's labels and the save dialog's button, in the language of Qt's
    /// installed translation.
    Q_PROPERTY(QString fileNameLabel READ fileNameLabel NOTIFY textsChanged)
    Q_PROPERTY(QString filterLabel READ filterLabel NOTIFY textsChanged)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY textsChanged)
    /// The palette of the window's theme, for the panel's own controls.
    Q_PROPERTY(QSPalette pal READ pal WRITE setPal NOTIFY palChanged)
    /// Where the import picker opens.
    Q_PROPERTY(QUrl importFolder READ importFolder WRITE setImportFolder NOTIFY importFolderChanged)

public:
    explicit QSFilePicker(QObject* parent = nullptr);
    static QSFilePicker* create(QQmlEngine* engine, QJSEngine*);

    /// Replaces Qt Quick's built-in file dialog with ours on `engine`; once per engine.
    static void installPanel(QQmlEngine& engine);

    QString fileNameLabel() const;
    QString filterLabel() const;
    QString saveLabel() const;

    QSPalette pal() const { return m_pal; }
    void setPal(const QSPalette& pal);

    QUrl importFolder() const;
    void setImportFolder(const QUrl& folder);

    /// The folder the save dialog opens in.
    Q_INVOKABLE QUrl saveFolder() const;
    /// `name` in `folder`: the file the save dialog suggests.
    Q_INVOKABLE QUrl fileIn(const QUrl& folder, const QString& name) const;

    /// The row the file list's current row moves to on `key` (a `Qt::Key`: Up, Down, Home, End,
    /// Page Up, Page Down) from `current` (-1: none) in a listing of `count` rows of which
    /// `perPage` show at once; -1 for any other key or an empty listing.
    Q_INVOKABLE int rowAfterKey(int key, int current, int count, int perPage) const;
    /// Whether `url` names an existing folder.
    Q_INVOKABLE bool isFolder(const QUrl& url) const;

    /// The standard folder `location` when it is a folder, else the home folder.
    static QString folderOrHome(int location);
    /// A label without its keyboard mnemonic: "File &name:" -> "File name:", "文件名称(&N)：" -> "文件名称：".
    static QString withoutMnemonic(const QString& label);

signals:
    void textsChanged();
    void importFolderChanged();
    void palChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QUrl m_importFolder;
    QSPalette m_pal = QSPalette::light();
};
