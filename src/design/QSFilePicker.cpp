/*
 * Redirects Qt's built-in QML file dialog to the app's own panel, and supplies label texts, start
 * folders and keyboard row steps. create() installs the redirect on the engine before it returns
 * the picker. Labels are looked up in the translation catalogues at each call, and an event filter
 * on the application reports language changes through textsChanged so that they can be read again.
 */
#include "design/QSFilePicker.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

namespace {

// Qt's built-in dialog is one QML document; every other part of it stays Qt's.
class PanelInterceptor : public QQmlAbstractUrlInterceptor {
public:
    // Only a QML file with exactly the built-in URL is replaced; other URLs pass through
    // unchanged.
    QUrl intercept(const QUrl& url, DataType type) override
    {
        static const QUrl builtIn(QStringLiteral("qrc:/qt-project.org/imports/QtQuick/Dialogs/quickimpl/qml/FileDialog.qml"));
        static const QUrl ours(QStringLiteral("qrc:/Fellmark/Design/QSFilePickerPanel.qml"));
        return type == QmlFile && url == builtIn ? ours : url;
    }
};

PanelInterceptor& panelInterceptor()
{
    // Engines keep a plain pointer: the interceptor outlives them all.
    static PanelInterceptor interceptor;
    return interceptor;
}

}  // namespace

QSFilePicker::QSFilePicker(QObject* parent) : QObject(parent)
{
    // Installing or removing a translator sends the application a LanguageChange.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

QSFilePicker* QSFilePicker::create(QQmlEngine* engine, QJSEngine*)
{
    if (engine)
        installPanel(*engine);
    return new QSFilePicker;
}

// Can be called repeatedly for one engine: the check keeps the shared interceptor from being added
// twice.
void QSFilePicker::installPanel(QQmlEngine& engine)
{
    if (!engine.urlInterceptors().contains(&panelInterceptor()))
        engine.addUrlInterceptor(&panelInterceptor());
}

bool QSFilePicker::eventFilter(QObject* watched, QEvent* event)
{
    // A filter on the application sees events of other objects too, so the watched check limits
    // the signal to the application's own event.
    if (event->type() == QEvent::LanguageChange && watched == QCoreApplication::instance())
        emit textsChanged();
    return QObject::eventFilter(watched, event);
}

// "File &name:" becomes "File name:", "Name(&N):" becomes "Name:" and "A && B" becomes "A & B".
QString QSFilePicker::withoutMnemonic(const QString& label)
{
    // "(&N)" as the Chinese catalogue writes it, or a lone "&" before the letter; "&&" is an ampersand.
    static const QRegularExpression bracketed(QStringLiteral("\\(&[^&]\\)"));
    QString text = label;
    text.remove(bracketed);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the marker and copies the next character unexamined, which is how the second "&"
        // of a pair survives. A trailing "&" has nothing to mark and is kept.
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
        }
        out += text[i];
    }
    return out;
}

QString QSFilePicker::fileNameLabel() const
{
    return withoutMnemonic(QCoreApplication::translate("QFileDialog", "File &name:"));
}

QString QSFilePicker::filterLabel() const { return QCoreApplication::translate("QFileDialog", "Files of type:"); }

QString QSFilePicker::saveLabel() const { return QCoreApplication::translate("QPlatformTheme", "Save"); }

QString QSFilePicker::folderOrHome(int location)
{
    // The location can be empty or name a folder that does not exist yet, hence both checks before
    // falling back to home.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::StandardLocation(location));
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void QSFilePicker::setPal(const QSPalette& pal)
{
    if (pal == m_pal)
        return;
    m_pal = pal;
    emit palChanged();
}

QUrl QSFilePicker::importFolder() const
{
    return m_importFolder.isEmpty() ? QUrl::fromLocalFile(folderOrHome(QStandardPaths::DownloadLocation))
                                    : m_importFolder;
}

// An empty URL is ignored, so a folder once set can be replaced but not cleared back to the
// default.
void QSFilePicker::setImportFolder(const QUrl& folder)
{
    if (folder.isEmpty() || folder == m_importFolder)
        return;
    m_importFolder = folder;
    emit importFolderChanged();
}

QUrl QSFilePicker::saveFolder() const { return QUrl::fromLocalFile(folderOrHome(QStandardPaths::PicturesLocation)); }

// Returns the row to select, or -1 when the list is empty or the key is not a navigation key. With
// 10 rows, current 3 and perPage 5, PageDown gives 8 and PageUp stops at 0. A perPage below 1
// counts as 1, so the page keys still move.
int QSFilePicker::rowAfterKey(int key, int current, int count, int perPage) const
{
    if (count <= 0)
        return -1;
    const int last = count - 1;
    const int page = std::max(1, perPage);
    // With no current row every key starts from the top, End from the bottom.
    const int from = std::clamp(current, 0, last);
    const bool none = current < 0;
    switch (key) {
    case Qt::Key_Up:
        return none ? 0 : std::max(0, from - 1);
    case Qt::Key_Down:
        return none ? 0 : std::min(last, from + 1);
    case Qt::Key_PageUp:
        return none ? 0 : std::max(0, from - page);
    case Qt::Key_PageDown:
        return none ? 0 : std::min(last, from + page);
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return last;
    default:
        return -1;
    }
}

bool QSFilePicker::isFolder(const QUrl& url) const { return url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir(); }

// Only joins the paths; whether the file exists is not checked.
QUrl QSFilePicker::fileIn(const QUrl& folder, const QString& name) const
{
    return QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(name));
}
