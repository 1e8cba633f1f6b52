#pragma once
// The logic of the three-page onboarding (WelcomeView.qml): which page shows, its texts in the
// interface language, and what continue, back, the dots, a swipe and skip do. The view only lays
// out and binds; it animates page changes except the start-page override, cross-fading from the
// page shown before (`previousPage` and its texts) to the new one.
//
// The document and the sensors are read for the language and the location availability; the
// last continue starts location through it. Without one the texts are Chinese and nothing is started.
// `page` is always 0, 1 or 2. `finished()` is emitted by skip and by continue on the last page;
// the model never hides itself, so every control stays usable until the owner removes the view.
//
// Swipes are measured in the view's own logical pixels. Thread rule: GUI thread.

#include "state/DocumentState.h"
#include "state/SensorState.h"
#include "state/ScreenModel.h"

#include <QString>
#include <QStringView>
#include <QtQml/qqmlregistration.h>
#include <optional>

/// The page a QS_WELCOME_PAGE value asks for (0 to 2), or nothing when the value is not a decimal
/// integer: an optional "+" or "-", then one or more ASCII digits, nothing else, within the range
/// of a 64-bit signed integer. The value counts pages from 1 and is clamped to the first and last.
std::optional<int> welcomeStartPage(QStringView value);

/// The page after a swipe that ended with total translation (dx, dy); nothing when the drag was not
/// a swipe (shorter than welcomeSwipeMinimum, or not more horizontal than vertical).
std::optional<int> welcomePageAfterSwipe(int page, double dx, double dy);
inline constexpr double welcomeSwipeMinimum = 28;

/// The side of the onboarding photo for an offered width and height: the smallest of W - 40,
/// 0.55 H and 390. The photo is that wide and 0.96 times that high.
double welcomePhotoSide(double width, double height);

// property name, text key; the title, copy and continue label follow the page shown.
#define WELCOME_TEXTS(X)      \
    X(skipLabel, welcomeSkip) \
    X(backLabel, back)

class WelcomeModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The parts read beyond the document: sensors.
    Q_PROPERTY(SensorState* sensors READ sensors WRITE setSensors NOTIFY partsChanged)
    Q_PROPERTY(int page READ page NOTIFY pageChanged)
    Q_PROPERTY(int pageCount READ pageCount CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString copy READ copy NOTIFY textsChanged)
    Q_PROPERTY(QString continueLabel READ continueLabel NOTIFY textsChanged)
    Q_PROPERTY(bool showsBack READ showsBack NOTIFY pageChanged)
    /// The page shown before the last change (the same as `page` until the first change).
    Q_PROPERTY(int previousPage READ previousPage NOTIFY pageChanged)
    Q_PROPERTY(QString previousTitle READ previousTitle NOTIFY textsChanged)
    Q_PROPERTY(QString previousCopy READ previousCopy NOTIFY textsChanged)

public:
    using ScreenModel::setSensors;
    explicit WelcomeModel(QObject* parent = nullptr);

    SCREEN_TEXTS(WELCOME_TEXTS)

    int page() const { return m_page; }
    static constexpr int pageCount() { return 3; }
    bool showsBack() const { return m_page > 0; }
    int previousPage() const { return m_previousPage; }

    QString title() const;
    QString copy() const;
    QString previousTitle() const;
    QString previousCopy() const;
    QString continueLabel() const;
    /// The accessibility label of the dot of page i: "2 / 3".
    Q_INVOKABLE static QString dotLabel(int page);
    /// The identifier of the dot of page i: "welcome.page.2".
    Q_INVOKABLE static QString dotName(int page);

    /// Continue: the next page; on the last page, starts location unless it is denied, then
    /// emits finished().
    Q_INVOKABLE void advance();
    /// Back one page (never below the first).
    Q_INVOKABLE void back();
    /// A dot: shows page i (clamped), also when it already shows.
    Q_INVOKABLE void showPage(int page);
    /// A drag that ended with total translation (dx, dy). Returns whether it counted as a swipe.
    Q_INVOKABLE bool handleSwipe(double dx, double dy);
    /// Skip: emits finished() at once.
    Q_INVOKABLE void skip();
    /// Applies QS_WELCOME_PAGE when it holds a usable value; run each time the view is put on
    /// screen. Returns whether it changed the page (the view sets it without animation).
    Q_INVOKABLE bool applyStartPageOverride();

    Q_INVOKABLE static double photoSide(double width, double height) { return welcomePhotoSide(width, height); }

signals:
    void pageChanged();
    void finished();

private:
    void setPage(int page);
    int m_page = 0;
    int m_previousPage = 0;
};
