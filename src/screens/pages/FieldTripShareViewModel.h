#pragma once
// The share page (FieldTripShareView.qml): the card's preview, the two styles, three switches and
// the save button that writes the PNG and opens the share sheet on it. The choices live here, for
// as long as the page: dusk and all switches off when it opens, never stored.
// Thread rule: main thread, like the state.

#include "screens/pages/FieldTripShareContent.h"
#include "state/DocumentState.h"
#include "state/SensorState.h"
#include "state/ShellState.h"
#include "state/ScreenModel.h"

#include <QtQml/qqmlregistration.h>

// property name, text key
#define FIELD_TRIP_SHARE_TEXTS(X)             \
    X(back, back)                             \
    X(title, fieldShareTitle)                 \
    X(noTripsCopy, noTripsCopy)               \
    X(saveImage, fieldSaveImage)              \
    X(styleLabel, fieldShareStyle)            \
    X(dusk, fieldStyleDusk)                   \
    X(dawn, fieldStyleDawn)                   \
    X(hideStatsLabel, fieldShareHideStats)    \
    X(hideStatsHint, fieldShareHideStatsHint) \
    X(hideBrandLabel, fieldShareHideBrand)    \
    X(hideBrandHint, fieldShareHideBrandHint) \
    X(hideEndpointsLabel, hideEndpoints)      \
    X(notice, fieldShareNotice)

class FieldTripShareViewModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The parts read beyond the document: sensors, shell.
    Q_PROPERTY(SensorState* sensors READ sensors WRITE setSensors NOTIFY partsChanged)
    Q_PROPERTY(ShellState* shell READ shell WRITE setShell NOTIFY partsChanged)
    Q_PROPERTY(QString tripId READ tripId WRITE setTripId NOTIFY contentChanged)
    Q_PROPERTY(bool exists READ exists NOTIFY contentChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY contentChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY contentChanged)
    /// "dusk" or "dawn".
    Q_PROPERTY(QString style READ styleName WRITE setStyleName NOTIFY choicesChanged)
    Q_PROPERTY(bool hideStats READ hideStats WRITE setHideStats NOTIFY choicesChanged)
    Q_PROPERTY(bool hideBrand READ hideBrand WRITE setHideBrand NOTIFY choicesChanged)
    Q_PROPERTY(bool hideEndpoints READ hideEndpoints WRITE setHideEndpoints NOTIFY choicesChanged)
    Q_PROPERTY(QString shareFilePath READ shareFilePath NOTIFY shareFileChanged)

public:
    using ScreenModel::setSensors;
    using ScreenModel::setShell;
    explicit FieldTripShareViewModel(QObject* parent = nullptr);

    SCREEN_TEXTS(FIELD_TRIP_SHARE_TEXTS)

    QString tripId() const { return m_tripId; }
    void setTripId(const QString& id);
    bool exists() const { return m_content.exists; }
    QString subtitle() const { return m_content.subtitle; }
    QString summary() const { return m_content.summary; }
    /// The card the preview and the file draw.
    const FieldShareArtwork& card() const { return m_content.card; }
    const FieldShareChoices& choices() const { return m_choices; }

    QString styleName() const;
    void setStyleName(const QString& name);
    bool hideStats() const { return m_choices.hideStats; }
    void setHideStats(bool on);
    bool hideBrand() const { return m_choices.hideBrand; }
    void setHideBrand(bool on);
    bool hideEndpoints() const { return m_choices.hideEndpoints; }
    void setHideEndpoints(bool on);
    QString shareFilePath() const { return m_shareFile ? m_shareFile->path : QString(); }

    /// Renders and writes the card, then opens the sheet; a failure shows shareImageError.
    Q_INVOKABLE void renderAndShare();
    Q_INVOKABLE void closeShare();
    /// Tests write into their own folder.
    void setShareDirectory(const QString& directory) { m_directory = directory; }

signals:
    void contentChanged();
    void choicesChanged();
    void shareFileChanged();

protected:
    void partsAttached(const StateParts& state) override;

private:
    /// QS_DIALOG=shareSheet or savePicker: the sheet opens once the page has its trip and state.
    void openRequestedSheet();
    bool m_openedRequestedSheet = false;
    void refresh();
    void choose(FieldShareChoices choices);

    QString m_tripId;
    FieldShareChoices m_choices;
    FieldTripShareContent m_content;
    std::optional<ShareFile> m_shareFile;
    QString m_directory;
};
