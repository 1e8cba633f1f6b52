#pragma once
// The model of a pushed page whose screen is still to come: the title of its bar and the back
// label. A page that lands brings its own model with its own title in place of this one.
// Thread rule: main thread.

#include "state/Route.h"
#include "state/ScreenModel.h"

class PlaceholderPageModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    /// The route kind's text ("settings", "tripDetail", ...; see Route::kindName).
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY routeChanged)
    /// The trip of a trip page; "" otherwise.
    Q_PROPERTY(QString tripId READ tripId WRITE setTripId NOTIFY routeChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString backLabel READ backLabel NOTIFY textsChanged)

public:
    explicit PlaceholderPageModel(QObject* parent = nullptr);

    QString kind() const { return m_kind; }
    void setKind(const QString& kind);
    QString tripId() const { return m_tripId; }
    void setTripId(const QString& id);
    /// The trip page: the trip's display name, "Untitled trip" when it is gone; the others their
    /// fixed titles.
    QString title() const;
    QString backLabel() const { return text(K::back); }

signals:
    void routeChanged();
    void titleChanged();

protected:
    void stateAttached(AppState& state) override;

private:
    QString m_kind;
    QString m_tripId;
};
