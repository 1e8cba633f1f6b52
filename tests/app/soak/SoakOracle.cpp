#include "SoakOracle.h"

#include "AppWindow.h"
#include "WindowProbes.h"

#include "model/TypedName.h"
#include "state/MainTab.h"
#include "state/QSDialog.h"

#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <array>
#include <utility>

namespace {

/// Visible items that mark a transient screen, and the label each is counted under.
const std::pair<const char*, const char*> overlayMarks[] = {
    {"field.places.rename.", "place menu"},
    {"field.trip.rename.", "trip menu"},
    {"field.trail.import.menu", "import menu"},
    {"fileDialogListView", "file picker"},
    {"field.trail.importReview", "import review"},
    {"field.share.sheet", "share sheet"},
    {"field.share.replace", "replace question"},
    {"field.dialog.savePlace", "save-place dialog"},
    {"sun.dialog", "sun details"},
    {"reference.dialog", "reference dialog"},
    {"field.settings.resetConfirm", "reset confirmation"},
    {"welcome", "onboarding"},
    {"toast", "toast"},
};

void markOverlays(QQuickItem* item, QSet<QString>& seen)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    const QString name = item->objectName();
    if (!name.isEmpty())
        for (const auto& [mark, label] : overlayMarks)
            if (name == QLatin1String(mark) || (QLatin1String(mark).endsWith('.') && name.startsWith(QLatin1String(mark))))
                seen.insert(QString::fromLatin1(label));
    for (QQuickItem* child : item->childItems())
        markOverlays(child, seen);
}

/// The nearest item around `item` (itself included) named `name`, or null.
QQuickItem* around(QQuickItem* item, const QString& name)
{
    for (QQuickItem* a = item; a; a = a->parentItem())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

constexpr int settleMs = 2000;

bool comboBoxOpen(const QQuickItem* item)
{
    if (inheritsClass(item, "QQuickComboBox") && item->property("down").toBool())
        return true;
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(children.cbegin(), children.cend(), [](const QQuickItem* c) { return comboBoxOpen(c); });
}

}  // namespace

namespace {

template <typename List>
bool holds(const List& list, const QString& id)
{
    return std::any_of(list.cbegin(), list.cend(), [&](const auto& r) { return r.id == id; });
}

template <typename List>
std::optional<QString> nameIn(const List& list, const QString& id)
{
    for (const auto& r : list)
        if (r.id == id)
            return r.name;
    return std::nullopt;
}

QString text(const std::optional<QString>& id) { return id ? *id : QStringLiteral("none"); }

constexpr std::array<QSTheme, 3> themes{QSTheme::system, QSTheme::light, QSTheme::dark};

}  // namespace

QSet<QString> SoakOracle::overlaysShown(const AppWindow& w)
{
    QSet<QString> seen;
    if (QQuickWindow* window = w.ui.window())
        markOverlays(window->contentItem(), seen);
    return seen;
}

QSet<QString> SoakOracle::closableOverlays(const AppWindow& w)
{
    QSet<QString> shown = overlaysShown(w);
    shown.remove(QStringLiteral("toast"));
    shown.remove(QStringLiteral("onboarding"));
    return shown;
}

SoakOracle::SoakOracle(StateFixture& f, std::function<void(const QString&)> fail) : m_f(f), m_fail(std::move(fail)) {}

QQuickItem* SoakOracle::landingControl(const Aim& aim) const
{
    if ((aim.kind != Aim::Kind::tap && aim.kind != Aim::Kind::touchTap) || !aim.item)
        return nullptr;
    QQuickWindow* window = m_window->ui.window();
    if (!reachesFirst(window, aim.item, aim.at))
        return nullptr;
    for (const QQuickItem* a = aim.item->parentItem(); a; a = a->parentItem())
        if (inheritsClass(a, "QQuickFlickable") && (a->property("moving").toBool() || a->property("dragging").toBool()))
            return nullptr;
    return aim.item;
}

void SoakOracle::before(const Aim& aim)
{
    m_expect = {};
    if (!m_window)
        return;
    const AppState& state = m_window->state();
    if (aim.kind == Aim::Kind::key && aim.key == Qt::Key_Escape && aim.modifiers == Qt::NoModifier) {
        m_expect.what = Expect::escape;
        m_expect.dialog = state.shell().dialog().has_value();
        m_expect.savePlace = state.shell().showsSavePlace();
        // A list a combo box dropped down (the picker's file types) is above all we mark.
        m_expect.unjudged = overlaysShown(*m_window).contains(QStringLiteral("onboarding")) || comboBoxOpen(m_window->ui.window()->contentItem());
        m_expect.overlays = closableOverlays(*m_window);
        // Popups take the key before the window's shortcut: the topmost of all.
        for (const char* popup : {"file picker", "place menu", "trip menu", "import menu"})
            if (m_expect.overlays.contains(QLatin1String(popup)))
                m_expect.popups.insert(QLatin1String(popup));
        m_expect.depth = state.shell().currentPath().size();
        m_expect.tab = int(state.shell().selectedTab());
        return;
    }
    QQuickItem* control = landingControl(aim);
    if (!control)
        return;
    m_expect.overlays = closableOverlays(*m_window);
    const QString name = control->objectName();
    const std::optional<QSDialog>& dialog = state.shell().dialog();
    const auto expect = [&](Expect what, const QString& id, const QString& name = {}) {
        m_expect.what = what;
        m_expect.id = id;
        m_expect.name = name;
    };
    if (name == u"action" && dialog && around(control, QStringLiteral("field.dialog.confirm"))) {
        if (dialog->kind == QSDialog::Kind::deletePlace && holds(state.document().places(), dialog->place()->id))
            expect(Expect::deletePlace, dialog->place()->id);
        else if (dialog->kind == QSDialog::Kind::deleteTrip && holds(state.document().trips(), dialog->trip()->id))
            expect(Expect::deleteTrip, dialog->trip()->id);
    } else if (QQuickItem* card = name == u"action" && dialog ? around(control, QStringLiteral("field.dialog.rename")) : nullptr) {
        const QString typed = firstCharacters(card->property("text").toString().trimmed(), DocumentState::nameCharacterLimit);
        if (dialog->kind == QSDialog::Kind::renamePlace && holds(state.document().places(), dialog->place()->id))
            expect(Expect::renamePlace, dialog->place()->id, typed);
        else if (dialog->kind == QSDialog::Kind::renameTrip && holds(state.document().trips(), dialog->trip()->id))
            expect(Expect::renameTrip, dialog->trip()->id, typed);
    } else if (static const QRegularExpression segment(QStringLiteral("^segment(\\d)$"));
               segment.match(name).hasMatch() && around(control, QStringLiteral("field.settings.theme"))) {
        m_expect.what = Expect::theme;
        m_expect.option = segment.match(name).captured(1).toInt();
    } else if (name.startsWith(u"field.places.target.")) {
        m_expect.what = Expect::target;
        m_expect.id = name.mid(int(qstrlen("field.places.target.")));
        const std::optional<QString>& now = state.document().targetId();
        m_expect.target = now && *now == m_expect.id ? std::nullopt : std::optional(m_expect.id);
    } else if (name.startsWith(u"field.tab.") && m_expect.overlays.isEmpty()) {
        // Judged only with nothing over the tab: the import review, standing over its tab only,
        // keeps the tab bar from switching while it waits for an answer.
        m_expect.what = Expect::tab;
        m_expect.id = name.mid(int(qstrlen("field.tab.")));
    }
}

void SoakOracle::expectStored(const std::function<QString(const SkerryStore&)>& wrong)
{
    // The save is merged at the end of the input's turn and written by the worker: flushing
    // waits for exactly that write, then the bytes on disk are what the next launch reads.
    m_window->state().document().flushSaves();
    const std::optional<QByteArray> bytes = m_f.defaults().data(DocumentState::storeKey);
    if (!bytes) {
        m_fail(QStringLiteral("nothing is stored after the save"));
        return;
    }
    const CodecResult<SkerryStore> decoded = SkerryStore::decode(*bytes);
    if (!decoded.ok()) {
        m_fail(QStringLiteral("the stored document does not read after the save: %1").arg(decoded.error().message));
        return;
    }
    if (const QString why = wrong(decoded.value()); !why.isEmpty())
        m_fail(QStringLiteral("the stored document: %1").arg(why));
}

void SoakOracle::sent()
{
    Expectation& e = m_expect;
    if (e.what == Expect::none || !m_window)
        return;
    // What the state must hold now, before anything else runs: the tap's handler and the key's
    // shortcut act at once. Later turns may change it again for reasons of their own (a file
    // read in the background switching to the trail tab to show its import).
    const AppState& state = m_window->state();
    // Told in after(), once it is known whether an overlay opened meanwhile.
    const auto wrong = [&](const QString& what) { e.wrongAtOnce << what; };
    switch (e.what) {
    case Expect::none:
        return;
    case Expect::deletePlace:
    case Expect::deleteTrip: {
        const bool place = e.what == Expect::deletePlace;
        count(place ? QStringLiteral("confirmed place delete") : QStringLiteral("confirmed trip delete"));
        const QString what = QStringLiteral("the confirmed delete of %1 %2").arg(place ? "place" : "trip", e.id);
        if (state.shell().dialog())
            wrong(what + ": the dialog " + state.shell().dialog()->id() + " still shows");
        if (place ? holds(state.document().places(), e.id) : holds(state.document().trips(), e.id))
            wrong(what + ": the record is still in the list");
        return;
    }
    case Expect::renamePlace:
    case Expect::renameTrip: {
        const bool place = e.what == Expect::renamePlace;
        count(place ? QStringLiteral("place rename") : QStringLiteral("trip rename"));
        const std::optional<QString> name = place ? nameIn(state.document().places(), e.id) : nameIn(state.document().trips(), e.id);
        if (name != e.name)
            wrong(QStringLiteral("the rename of %1 %2 to \"%3\": the record is named \"%4\"")
                      .arg(place ? "place" : "trip", e.id, e.name, text(name)));
        return;
    }
    case Expect::theme:
        count(QStringLiteral("theme tap"));
        if (e.option < 0 || e.option >= int(themes.size()))
            wrong(QStringLiteral("a theme segment %1 that no theme has").arg(e.option));
        else if (state.document().prefs().theme != themes[size_t(e.option)])
            wrong(QStringLiteral("the theme tap %1: the theme is %2").arg(rawValue(themes[size_t(e.option)]), rawValue(state.document().prefs().theme)));
        return;
    case Expect::target:
        count(QStringLiteral("target tap"));
        if (state.document().targetId() != e.target)
            wrong(QStringLiteral("the tap on the row of %1: the target is %2, not %3").arg(e.id, text(state.document().targetId()), text(e.target)));
        return;
    case Expect::tab:
        count(QStringLiteral("tab tap"));
        if (MainTabs::id(state.shell().selectedTab()) != e.id)
            wrong(QStringLiteral("the tap on the tab %1: the tab %2 is selected").arg(e.id, MainTabs::id(state.shell().selectedTab())));
        return;
    case Expect::escape:
        if (e.unjudged || !e.popups.isEmpty())
            return;
        if (e.dialog) {
            count(QStringLiteral("Escape closing a dialog"));
            if (state.shell().dialog())
                wrong(QStringLiteral("Escape: the dialog %1 still shows").arg(state.shell().dialog()->id()));
        } else if (e.savePlace) {
            count(QStringLiteral("Escape closing the save-place card"));
            if (state.shell().showsSavePlace())
                wrong(QStringLiteral("Escape: the save-place card still shows"));
        } else if (e.overlays.isEmpty() && e.depth > 0) {
            count(QStringLiteral("Escape closing a page"));
            if (int(state.shell().selectedTab()) == e.tab && state.shell().currentPath().size() != e.depth - 1)
                wrong(QStringLiteral("Escape: %1 pages deep, was %2").arg(state.shell().currentPath().size()).arg(e.depth));
        }
        return;
    }
}

void SoakOracle::after()
{
    const Expectation e = std::exchange(m_expect, {});
    if (e.what == Expect::none || !m_window)
        return;
    AppState& state = m_window->state();
    if (!e.wrongAtOnce.isEmpty()) {
        // An overlay that opened as the input went out (a file read in the background showing
        // its import review, fading in over everything) takes the press: the tap did not land.
        if (e.what == Expect::escape || e.overlays.contains(closableOverlays(*m_window)))
            for (const QString& what : e.wrongAtOnce)
                m_fail(what);
        return;
    }
    const auto gone = [&](const QString& row) {
        return QTest::qWaitFor([&] { return m_window->find(row) == nullptr; }, settleMs);
    };
    switch (e.what) {
    case Expect::none:
        return;
    case Expect::deletePlace:
    case Expect::deleteTrip: {
        const bool place = e.what == Expect::deletePlace;
        const QString what = QStringLiteral("the confirmed delete of %1 %2").arg(place ? "place" : "trip", e.id);
        if (place ? holds(state.document().places(), e.id) : holds(state.document().trips(), e.id))
            return;  // told when it was sent
        if (!gone(QString::fromLatin1(place ? "field.places.target.%1" : "field.trip.row.%1").arg(e.id)))
            m_fail(what + ": its row still shows");
        expectStored([&](const SkerryStore& s) {
            return (place ? holds(s.places, e.id) : holds(s.trips, e.id)) ? what + ": the record is still stored" : QString();
        });
        return;
    }
    case Expect::renamePlace:
    case Expect::renameTrip: {
        const bool place = e.what == Expect::renamePlace;
        const QString what = QStringLiteral("the rename of %1 %2 to \"%3\"").arg(place ? "place" : "trip", e.id, e.name);
        if ((place ? nameIn(state.document().places(), e.id) : nameIn(state.document().trips(), e.id)) != e.name)
            return;  // told when it was sent, or renamed again since
        // The row shows the name where the row is on screen (a long list makes only some rows).
        if (place) {
            QString shown;
            for (const QSPlace& p : state.document().places())
                if (p.id == e.id)
                    shown = state.document().placeDisplayName(p);
            const QString label = QStringLiteral("field.places.starter.%1").arg(e.id);
            QString row;
            if (m_window->find(label) && !QTest::qWaitFor([&] { return (row = m_window->text(label)) == shown; }, settleMs))
                m_fail(QStringLiteral("%1: its row shows \"%2\", not \"%3\"").arg(what, row, shown));
        }
        expectStored([&](const SkerryStore& s) {
            const std::optional<QString> stored = place ? nameIn(s.places, e.id) : nameIn(s.trips, e.id);
            return stored == e.name ? QString() : QStringLiteral("%1: stored as \"%2\"").arg(what, text(stored));
        });
        return;
    }
    case Expect::theme: {
        if (e.option < 0 || e.option >= int(themes.size()) || state.document().prefs().theme != themes[size_t(e.option)])
            return;
        const QSTheme wanted = themes[size_t(e.option)];
        expectStored([&](const SkerryStore& s) {
            return s.prefs.theme == wanted ? QString()
                                           : QStringLiteral("the theme tap %1: stored %2").arg(rawValue(wanted), rawValue(s.prefs.theme));
        });
        return;
    }
    case Expect::target:
        if (state.document().targetId() != e.target)
            return;
        expectStored([&](const SkerryStore& s) {
            return s.targetId == e.target ? QString()
                                          : QStringLiteral("the tap on the row of %1: the stored target is %2, not %3")
                                                .arg(e.id, text(s.targetId), text(e.target));
        });
        return;
    case Expect::tab:
        if (MainTabs::id(state.shell().selectedTab()) == e.id
            && !QTest::qWaitFor([&] { return MainTabs::id(state.shell().selectedTab()) != e.id || m_window->find("tab." + e.id); }, settleMs))
            m_fail(QStringLiteral("the tap on the tab %1: the tab does not show").arg(e.id));
        return;
    case Expect::escape: {
        if (e.unjudged || e.dialog || e.savePlace || (e.overlays.isEmpty() && e.popups.isEmpty()))
            return;
        count(QStringLiteral("Escape closing an overlay"));
        // Overlays fade out: one of those that showed must be gone within the bound, or the
        // page under them closed.
        const QSet<QString> shown = e.popups.isEmpty() ? e.overlays : e.popups;
        const bool closed = QTest::qWaitFor([&] {
            return !closableOverlays(*m_window).contains(shown) || state.shell().currentPath().size() < e.depth || int(state.shell().selectedTab()) != e.tab;
        },
                                            settleMs);
        if (!closed)
            m_fail(QStringLiteral("Escape: %1 still show").arg(QStringList(shown.cbegin(), shown.cend()).join(", ")));
        return;
    }
    }
}
