/*
 * Turns the document, shell and sensor parts of the state into values QML can bind to, and QML's
 * calls into changes on those parts. The getters compute from the state when called, and the
 * state's signals, relayed in the constructor, tell QML when to read again. A command therefore
 * writes to the state and leaves the notification to that relay; the exception is the onboarding's
 * visibility, which is kept here and signalled here. Tabs cross the border to QML as indexes into
 * MainTabs::all. While the onboarding is due, startUp holds location back and finishWelcome starts
 * it later.
 */
#include "app/ContentViewModel.h"

#include "model/TypedName.h"
#include "services/Logging.h"
#include "services/QSTripStats.h"
#include "state/TestSwitches.h"

#include <QJSEngine>

namespace {

// Holds the newest model for current(). The QPointer turns null by itself when its model is
// destroyed, so it never dangles.
QPointer<ContentViewModel>& currentModel()
{
    static QPointer<ContentViewModel> model;
    return model;
}

// One tab button and its screen title. The texts are kept as keys, not strings, so that tabs() can
// look them up in the language of the moment.
struct TabRow {
    MainTab tab;
    K label;
    const char* symbol;
    K title;
};
// QML gets the rows in this order but selects by an index into MainTabs::all, so both must list
// the tabs in the same order; otherwise a button would select another tab than the one it names.
constexpr TabRow tabRows[] = {
    {MainTab::places, K::navPlaces, "mappin.and.ellipse", K::placesTitle},
    {MainTab::home, K::navCompass, "safari", K::homeTitle},
    {MainTab::trail, K::navTrailDevice, "figure.hiking", K::trailTitleDevice},
};

/// The pages QS_PUSH may open without a trip.
std::optional<Route> plainRouteNamed(const QString& name)
{
    // Names are matched exactly, including case. The trip pages are absent because they need a
    // trip id; applyLaunchHooks handles them itself.
    static const std::pair<const char*, Route> table[] = {
        {"settings", Route::settings()},
        {"altimeter", Route::altimeter()},
        {"celestial", Route::celestial()},
        {"help", Route::help()},
        {"privacy", Route::privacy()},
        {"terms", Route::terms()},
    };
    for (const auto& [text, route] : table)
        if (name == QLatin1String(text))
            return route;
    return std::nullopt;
}

// Turns an index from QML into a tab. A negative index or one past the end gives nullopt, which
// the callers treat as nothing to do.
std::optional<MainTab> tabAt(int index)
{
    // The size is cast to int so that a negative index is compared as signed and does not become a
    // huge unsigned number.
    if (index < 0 || index >= int(MainTabs::all.size()))
        return std::nullopt;
    return MainTabs::all[size_t(index)];
}

}  // namespace

ContentViewModel::ContentViewModel(const StateParts& state, UserDefaults defaults, std::function<bool()> openSystemSettings,
                                   QObject* parent)
    : ScreenModel(parent), m_state(state), m_defaults(std::move(defaults)), m_openSystemSettings(std::move(openSystemSettings))
{
    // The predecessor must be remembered before the next line overwrites it; the destructor hands
    // the role back to it.
    m_previousCurrent = currentModel();
    currentModel() = this;
    setShell(&state.shell());
    setSensors(&state.sensors());
    setDocument(&state.document());
    // Which state fields each shown value reads; every one of them re-reads all its inputs.
    connect(&state.document(), &DocumentState::prefsChanged, this, [this] {
        // The dialog and the save-place texts hold finished strings, so a language change has to
        // make QML fetch both maps again.
        emit prefsChanged();
        emit dialogChanged();
        emit savePlaceTextsChanged();
    });
    connect(&state.shell(), &ShellState::selectedTabChanged, this, &ContentViewModel::selectedTabChanged);
    connect(&state.shell(), &ShellState::navPathsChanged, this, &ContentViewModel::pathsChanged);
    connect(&state.document(), &DocumentState::tripsChanged, this, &ContentViewModel::showsImportChanged);
    connect(&state.shell(), &ShellState::dialogChanged, this, &ContentViewModel::dialogChanged);
    // Availability decides the help dialog's extra hint and its button text, so an open dialog
    // changes when permission does.
    connect(&state.sensors(), &SensorState::locationAvailabilityChanged, this, [this] {
        emit dialogChanged();
        emit savePlaceTextsChanged();
    });
    connect(&state.sensors(), &SensorState::hasLiveLocationChanged, this, &ContentViewModel::savePlaceTextsChanged);
    // The save-place source sentence also depends on savePlaceAllowsSample, which has no
    // connection of its own here; it is read again whenever the dialog opens or closes.
    connect(&state.shell(), &ShellState::showsSavePlaceChanged, this, [this] {
        emit showsSavePlaceChanged();
        emit savePlaceTextsChanged();
    });
    connect(&state.shell(), &ShellState::savePlaceNameChanged, this, &ContentViewModel::savePlaceNameChanged);
    connect(&state.shell(), &ShellState::toastChanged, this, &ContentViewModel::toastChanged);
}

// Gives the role back only if this model still holds it, so destroying an older model leaves a
// newer one in place. If the predecessor is already gone, its QPointer is null and so is
// current().
ContentViewModel::~ContentViewModel()
{
    if (currentModel() == this)
        currentModel() = m_previousCurrent;
}

ContentViewModel* ContentViewModel::current() { return currentModel(); }

// Called by the QML engine for the singleton. It makes nothing: it hands out the existing model,
// so one must have been constructed before QML first uses ContentModel.
ContentViewModel* ContentViewModel::create(QQmlEngine*, QJSEngine*)
{
    ContentViewModel* model = current();
    // Without explicit C++ ownership the engine could delete an object that its C++ owner deletes
    // as well.
    if (model)
        QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership);
    return model;
}

QString ContentViewModel::theme() const { return rawValue(m_state.document().prefs().theme); }

// Finds the shell's tab by its position in MainTabs::all; a tab not listed there shows as the
// first one.
int ContentViewModel::selectedTab() const
{
    for (size_t i = 0; i < MainTabs::all.size(); ++i)
        if (MainTabs::all[i] == m_state.shell().selectedTab())
            return int(i);
    return 0;
}

// Ignores an index that names no tab. QML hears of a change through the shell's own signal, not
// from here.
void ContentViewModel::setSelectedTab(int index)
{
    if (const auto tab = tabAt(index))
        m_state.shell().setSelectedTab(*tab);
}

QVariantList ContentViewModel::tabs() const
{
    QVariantList list;
    for (const TabRow& row : tabRows)
        list << QVariantMap{{"id", MainTabs::id(row.tab)},
                            {"label", text(row.label)},
                            {"symbol", QString::fromLatin1(row.symbol)},
                            {"title", text(row.title)}};
    return list;
}

// The trip id keeps the same kind of page for two trips apart: for trips a and b the keys end in
// ":a" and ":b", so one page is not mistaken for the other.
QString ContentViewModel::pageKey(const Route& route)
{
    QString key = Route::kindName(route.kind);
    if (route.carriesTrip())
        key += QLatin1Char(':') + route.tripId;
    return key;
}

// Gives one list per tab even when nothing is pushed on it, so the outer position is always the
// tab's index.
QVariantList ContentViewModel::paths() const
{
    QVariantList perTab;
    for (MainTab tab : MainTabs::all) {
        QVariantList pages;
        for (const Route& route : m_state.shell().path(tab))
            pages << QVariantMap{{"key", pageKey(route)}, {"kind", Route::kindName(route.kind)}, {"tripId", route.tripId}};
        // The explicit QVariant keeps the inner list as one element. Streaming the bare list would
        // append its pages one by one and lose the division into tabs.
        perTab << QVariant(pages);
    }
    return perTab;
}

bool ContentViewModel::showsImport() const { return !m_state.document().trips().isEmpty(); }

// Only a denied permission adds the hint about where to find the setting, since that is the case
// in which the action tries the system settings.
QString ContentViewModel::locationHelpBody(K key) const
{
    QString body = text(key);
    if (m_state.sensors().locationAvailability() == LocationAvailability::denied)
        body += QStringLiteral("\n\n") + text(K::fieldSettingsPathHint);
    return body;
}

// Builds the map anew at each read, with just the keys that the dialog's view needs. The kinds
// about a place or trip carry it with them, and the dereferences below rely on that.
QVariantMap ContentViewModel::dialog() const
{
    const auto& current = m_state.shell().dialog();
    if (!current)
        return {};
    QVariantMap d{{"id", current->id()}, {"cancelText", text(K::cancel)}};
    // Shared by the two dialogs that lack a position fix. The action text follows the same
    // availability test as performLocationHelpAction, so the button's wording and its effect must
    // be changed together.
    const auto locationHelp = [&](K title, K body) {
        d["view"] = QStringLiteral("locationHelp");
        d["title"] = text(title);
        d["description"] = locationHelpBody(body);
        d["actionText"] = text(m_state.sensors().locationAvailability() == LocationAvailability::denied ? K::fieldOpenSystemSettings
                                                                                                        : K::fieldRecordRetry);
        d["closeText"] = text(K::close);
    };
    switch (current->kind) {
    case QSDialog::Kind::renamePlace:
        d["view"] = QStringLiteral("rename");
        d["title"] = text(K::renamePlaceTitle);
        d["description"] = text(K::renamePlaceDescription);
        d["fieldLabel"] = text(K::placeNameLabel);
        d["actionText"] = text(K::renameAction);
        // The field starts with the stored name passed through shownName, while the delete texts
        // use the document's display name.
        d["initialValue"] = shownName(current->place()->name);
        break;
    case QSDialog::Kind::deletePlace:
        d["view"] = QStringLiteral("confirm");
        d["title"] = text(K::deletePlaceTitle);
        d["description"] = text(K::deletePlaceDescription, {{"name", m_state.document().placeDisplayName(*current->place())}});
        d["actionText"] = text(K::deleteAction);
        break;
    case QSDialog::Kind::renameTrip:
        d["view"] = QStringLiteral("rename");
        d["title"] = text(K::renameTripTitle);
        d["description"] = text(K::renameDescription);
        d["fieldLabel"] = text(K::tripNameLabel);
        d["actionText"] = text(K::renameAction);
        d["initialValue"] = shownName(current->trip()->name);
        break;
    case QSDialog::Kind::deleteTrip: {
        const QSTrip& trip = *current->trip();
        d["view"] = QStringLiteral("confirm");
        d["title"] = text(K::deleteTripTitle);
        // The count is plain digits: no group separator, whatever the language.
        d["description"] = text(K::deleteTripDescription, {{"name", m_state.document().tripDisplayName(trip)},
                                                           {"count", QString::number(QSTripStats(trip).points)}});
        d["actionText"] = text(K::deleteTripAction);
        break;
    }
    // No actionText is set: this dialog can only be closed, and confirmDialog ignores its kind.
    case QSDialog::Kind::aboutPreview:
        d["view"] = QStringLiteral("about");
        d["title"] = text(K::aboutPreviewTitle);
        d["description"] = text(K::aboutPreviewBody);
        d["closeText"] = text(K::close);
        break;
    case QSDialog::Kind::recordingNeedsFix:
        locationHelp(K::fieldRecordingNeedsFixTitle, K::fieldRecordingNeedsFixBody);
        break;
    case QSDialog::Kind::saveNeedsFix:
        locationHelp(K::fieldSaveNeedsFixTitle, K::fieldSaveNeedsFixBody);
        break;
    }
    return d;
}

bool ContentViewModel::showsSavePlace() const { return m_state.shell().showsSavePlace(); }

// A live location takes precedence over a permitted sample; with neither, the plain description is
// shown.
QVariantMap ContentViewModel::savePlaceTexts() const
{
    K source = K::addPlaceDescription;
    if (m_state.sensors().hasLiveLocation())
        source = K::addPlaceDescriptionLive;
    else if (m_state.shell().savePlaceAllowsSample())
        source = K::addPlaceDescriptionSample;
    return {{"title", text(K::addPlaceTitle)}, {"source", text(source)}, {"fieldLabel", text(K::placeNameLabel)}, {"cancel", text(K::cancel)}, {"save", text(K::saveAction)}};
}

QString ContentViewModel::savePlaceName() const { return m_state.shell().savePlaceName(); }
void ContentViewModel::setSavePlaceName(const QString& name) { m_state.shell().setSavePlaceName(name); }
// Kept apart from toast(), which gives an empty string when there is none and so cannot tell that
// from a toast with empty text.
bool ContentViewModel::hasToast() const { return m_state.shell().toast().has_value(); }
QString ContentViewModel::toast() const { return m_state.shell().toast().value_or(QString()); }

// Counts equal entries from the start and stops at the first difference or at the end of the
// shorter list. For shown a, b, c and wanted a, d, c the result is 1: the later c does not count,
// because the page beneath it differs.
int ContentViewModel::keptDepth(const QStringList& shown, const QStringList& wanted)
{
    int depth = 0;
    while (depth < shown.size() && depth < wanted.size() && shown[depth] == wanted[depth])
        ++depth;
    return depth;
}

// Both limits are strict. On a page 360 wide, a slow swipe must pass 120, so 121 goes back and 120
// does not; a fling of 21 at 501 goes back, but at 500 it does not. The minimum of 20 keeps a
// quick twitch from leaving the page.
bool ContentViewModel::swipeGoesBack(double distance, double velocity, double width)
{
    return distance > width / 3 || (distance > 20 && velocity > 500);
}

void ContentViewModel::goBack(int index)
{
    const auto tab = tabAt(index);
    if (!tab)
        return;
    // Works on a copy and sets the shortened list as a whole, so the stack in QML changes only
    // through the shell's path signal.
    QList<Route> routes = m_state.shell().path(*tab);
    // Removing the last entry of an empty list is not allowed in Qt, so a tab at its root returns
    // here.
    if (routes.isEmpty())
        return;
    routes.removeLast();
    m_state.shell().setPath(*tab, routes);
}

void ContentViewModel::openSettings()
{
    m_state.shell().pushRoute(Route::settings());
}

void ContentViewModel::beginSavePlace() { m_state.sensors().beginSavePlace(false); }
void ContentViewModel::requestGPXImport() { m_state.shell().requestGPXImport(); }

void ContentViewModel::closeDialog() { m_state.shell().setDialog(std::nullopt); }

void ContentViewModel::confirmDialog()
{
    // A copy, not a reference: the place or trip inside it must outlive both the deletion and the
    // reset of the dialog below.
    const auto current = m_state.shell().dialog();
    if (!current)
        return;
    // Any other kind returns without closing, so a stray confirm cannot dismiss a rename or help
    // dialog.
    if (current->kind == QSDialog::Kind::deletePlace)
        m_state.document().deletePlace(*current->place());
    else if (current->kind == QSDialog::Kind::deleteTrip)
        m_state.document().deleteTrip(*current->trip());
    else
        return;
    m_state.shell().setDialog(std::nullopt);
}

// Renames the place or trip the dialog was opened for, then closes it; for other kinds nothing
// happens and the dialog stays. A text of blanks alone is trimmed to an empty name and handed on
// as such.
void ContentViewModel::commitRename(const QString& text)
{
    const auto current = m_state.shell().dialog();
    if (!current)
        return;
    const QString name = text.trimmed();
    if (current->kind == QSDialog::Kind::renamePlace)
        m_state.document().renamePlace(*current->place(), name);
    else if (current->kind == QSDialog::Kind::renameTrip)
        m_state.document().renameTrip(*current->trip(), name);
    else
        return;
    m_state.shell().setDialog(std::nullopt);
}

// The dialog is closed first, on every path. After that, unavailable rechecks the source, denied
// tries the system settings, and the remaining states simply start location.
void ContentViewModel::performLocationHelpAction()
{
    m_state.shell().setDialog(std::nullopt);
    if (m_state.sensors().locationAvailability() == LocationAvailability::unavailable) {
        m_state.sensors().recheckLocation();  // a source that gave up is asked again
        return;
    }
    if (m_state.sensors().locationAvailability() != LocationAvailability::denied) {
        m_state.sensors().startLocation();
        return;
    }
    // Where the platform has no settings page of the app (a desktop), the button asks the
    // position source again instead, so it is never a dead button.
    if (!(m_openSystemSettings && m_openSystemSettings()))
        m_state.sensors().recheckLocation();
}

void ContentViewModel::dismissSavePlace() { m_state.shell().setShowsSavePlace(false); }

// Passes the name on as typed, before the dialog is hidden.
void ContentViewModel::savePlace()
{
    m_state.sensors().savePlace(m_state.shell().savePlaceName());
    m_state.shell().setShowsSavePlace(false);
}

// Takes away one layer per call, in the order dialog, save-place dialog, page. With a dialog over
// a pushed page, the first Escape closes the dialog and the second goes back.
void ContentViewModel::dismissTopmost()
{
    if (m_state.shell().dialog())
        closeDialog();
    else if (m_state.shell().showsSavePlace())
        dismissSavePlace();
    else
        goBack(selectedTab());
}

bool ContentViewModel::welcomeCompleted() const { return m_defaults.boolValue(welcomeCompletedKey); }

// The order of the tests is the precedence. QS_WELCOME shows the onboarding even when the flag is
// stored, QS_RESET suppresses it, then the stored flag does; last, a user who already had a
// document is not treated as new.
bool ContentViewModel::shouldShowWelcome() const
{
    if (environmentValue(QStringLiteral("QS_WELCOME")))
        return true;
    if (environmentValue(QStringLiteral("QS_RESET")))
        return false;
    if (welcomeCompleted())
        return false;
    return !m_state.document().hadExistingStore();
}

// Heading and environment start in either case; only location waits for the onboarding.
void ContentViewModel::startUp()
{
    m_state.sensors().startHeading();
    if (!shouldShowWelcome())
        m_state.sensors().startLocation();
    m_state.sensors().startEnvironment();
}

void ContentViewModel::applyLaunchHooks()
{
    // A document stored before the flag existed must never bring the onboarding back.
    if (m_state.document().hadExistingStore())
        storeWelcomeCompleted();
    // The second condition keeps a repeated call from signalling a change that did not happen.
    if (shouldShowWelcome() && !m_showsWelcome) {
        m_showsWelcome = true;
        emit showsWelcomeChanged();
    }

    // An unknown name opens nothing. The rename and delete dialogs take the first place or trip
    // and are skipped when the list is empty, since first() needs an element.
    if (const auto& value = m_state.shell().testDialog()) {
        if (*value == u"about")
            m_state.shell().setDialog(QSDialog::aboutPreview());
        else if (*value == u"recordingNeedsFix")
            m_state.shell().setDialog(QSDialog::recordingNeedsFix());
        else if (*value == u"saveNeedsFix")
            m_state.shell().setDialog(QSDialog::saveNeedsFix());
        else if (*value == u"savePlace")
            m_state.sensors().beginSavePlace(true);
        else if (*value == u"renamePlace" && !m_state.document().places().isEmpty())
            m_state.shell().setDialog(QSDialog::renamePlace(m_state.document().places().first()));
        else if (*value == u"deleteTrip" && !m_state.document().trips().isEmpty())
            m_state.shell().setDialog(QSDialog::deleteTrip(m_state.document().trips().first()));
        else if (*value == u"renameTrip" && !m_state.document().trips().isEmpty())
            m_state.shell().setDialog(QSDialog::renameTrip(m_state.document().trips().first()));
        else if (*value == u"importPicker")
            requestImportOnceComplete();
    }

    // Pushes only onto an empty stack, so calling the hooks again does not pile up a second page.
    const auto push = environmentValue(QStringLiteral("QS_PUSH"));
    if (!push || !m_state.shell().currentPath().isEmpty())
        return;
    if (*push == u"sampleTrip") {
        m_state.document().startSamplePreview();
    } else if (const auto route = plainRouteNamed(*push)) {
        m_state.shell().pushRoute(*route);
    } else if (*push == u"tripDetail" || *push == u"tripShare") {
        // With no selected trip there is no id to open, and the tab stays at its root.
        if (const auto trip = m_state.document().selectedTrip())
            m_state.shell().pushRoute(*push == u"tripDetail" ? Route::tripDetail(trip->id) : Route::tripShare(trip->id));
    }
}

// This model is the context of the queued call, so Qt drops the request if the model is destroyed
// before it is delivered.
void ContentViewModel::requestImportOnceComplete()
{
    // The launch hooks run while the screens are still being made, before the trail screen's
    // picker listens for requests: the request waits for the next turn of the event loop.
    QMetaObject::invokeMethod(
        this, [this] { m_state.shell().requestGPXImport(); }, Qt::QueuedConnection);
}

void ContentViewModel::storeWelcomeCompleted()
{
    // Written once: rewriting a flag that already says so would cost a sync and a new file at
    // every launch.
    if (welcomeCompleted())
        return;
    // A failed write is only logged; the caller goes on, so finishWelcome still hides the
    // onboarding.
    const WholeFileWrite written = m_defaults.setBool(welcomeCompletedKey, true);
    if (!written)
        qCWarning(lcDiag, "onboarding flag not stored: %s", qUtf8Printable(written.error));
}

// Without QS_DIALOG the stored value is absent and equals no name, not even an empty one.
bool ContentViewModel::opensAtLaunch(const QString& name) const { return m_state.shell().testDialog() == name; }

// Safe to call when the onboarding is not showing: the flag is written at most once and the signal
// is sent only on a real change. With location denied nothing is started here.
void ContentViewModel::finishWelcome()
{
    storeWelcomeCompleted();
    if (m_showsWelcome) {
        m_showsWelcome = false;
        emit showsWelcomeChanged();
    }
    if (m_state.sensors().locationAvailability() != LocationAvailability::denied)
        m_state.sensors().startLocation();
}
