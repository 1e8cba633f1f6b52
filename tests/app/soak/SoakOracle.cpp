/*
 * Judges what the app did with each input of the soak. before() reads the aim and the state and
 * records one expectation in m_expect, sent() compares the state with it while nothing else has
 * run, and after() lets the event loop turn and then checks the screen, the stored document and
 * written files. watch() looks for changes tied to no single input: the toast, the recording, the
 * preferences and the files under the home folder. setWindow() must come first, since it takes the
 * values that later changes are measured against, and each input needs its calls in the order
 * before(), sent(), after(). Mismatches go out through m_fail, and count() notes the cases that
 * were really judged.
 */
#include "SoakOracle.h"

#include "AppWindow.h"
#include "WindowProbes.h"

#include "model/TypedName.h"
#include "services/GPXExport.h"
#include "services/GPXImport.h"
#include "state/MainTab.h"
#include "state/QSDialog.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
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

// Walks the tree and collects labels, so several items under one mark give one entry. A mark that
// ends in a dot stands for a family of names: "field.trip.rename." matches "field.trip.rename.t1".
// The others must match whole, so "toast" does not match "toast.announcement".
void markOverlays(QQuickItem* item, QSet<QString>& seen)
{
    // In Qt Quick a hidden or fully transparent parent hides its children too, so the whole branch
    // can be skipped here.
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
    // Climbs the visual parents (parentItem), not the QObject owners, and gives the innermost
    // match.
    for (QQuickItem* a = item; a; a = a->parentItem())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// The longest wait in after() for a row, an overlay or a file to follow the state.
constexpr int settleMs = 2000;
/// What a toast may take past its time (a busy event loop fires its timer late), and what its
/// layer may take to fade out once its text cleared.
constexpr int toastLateMs = 2000;
constexpr int toastFadeMs = 1500;

/// The item named `name` in `item`'s tree, shown or not.
QQuickItem* itemNamed(QQuickItem* item, const QString& name)
{
    // Depth first, the item itself before its children. Hidden items count, because setWindow()
    // looks for the toast's announcement at a time when no toast need be showing.
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = itemNamed(child, name))
            return found;
    return nullptr;
}

/// Whether every overlay mark that shows is fully in: shown at full opacity and taking input, so
/// that none of them is on its way out (a closed overlay fades, and Escape then reaches the page).
bool overlaysSettled(QQuickItem* item, qreal opacity = 1)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return true;
    // An item's own opacity() leaves out its parents, so the product is carried down: a card at 1
    // inside a layer at 0.5 counts as 0.5, and so as still fading.
    opacity *= item->opacity();
    const QString name = item->objectName();
    // The toast comes and goes on its own timer, so its fade must not make the overlays count as
    // unsettled.
    if (!name.isEmpty() && name != u"toast")
        for (const auto& [mark, label] : overlayMarks)
            if (name == QLatin1String(mark) || (QLatin1String(mark).endsWith('.') && name.startsWith(QLatin1String(mark))))
                if (opacity < 1 || !item->isEnabled())
                    return false;
    // The list is kept in a variable because childItems() returns a new one at each call, and both
    // iterators must belong to the same list. An item without children is settled.
    const QList<QQuickItem*> children = item->childItems();
    return std::all_of(children.cbegin(), children.cend(), [&](QQuickItem* c) { return overlaysSettled(c, opacity); });
}

/// The button of class `type` (a QML type's name) that `item` is or lies in, below `top`.
bool inButton(const QQuickItem* item, const QQuickItem* top, const char* type)
{
    // The class name of a QML type carries a generated suffix, so only its start is compared.
    // `top` itself is not tested, and an item outside `top` is followed up to the root.
    for (; item && item != top; item = item->parentItem())
        if (QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String(type)))
            return true;
    return false;
}

/// The segmented control's selected segment in a setting's row, or -1.
int selectedSegment(QQuickItem* row)
{
    if (!row)
        return -1;
    // property() gives an invalid value where the item has no such property, which tells the
    // control apart from the items around it.
    const QVariant index = row->property("selectedIndex");
    if (index.isValid())
        return index.toInt();
    // A child that answers -1 does not end the search; its siblings are tried next.
    for (QQuickItem* child : row->childItems())
        if (const int i = selectedSegment(child); i >= 0)
            return i;
    return -1;
}

using Stamps = QMap<QString, QPair<QDateTime, qint64>>;

/// When each file of `paths`, or of `folder` matching `pattern`, was last written, and its size.
Stamps stampsOf(const QStringList& paths, const QString& folder = {}, const QString& pattern = {})
{
    QStringList all = paths;
    // Looks in the folder itself only, not in its subfolders.
    if (!folder.isEmpty())
        for (QDirIterator it(folder, {pattern}, QDir::Files); it.hasNext();)
            all << it.next();
    Stamps stamps;
    // A file that does not exist gets no entry, so writtenSince() reports it once it appears.
    for (const QString& path : all)
        if (const QFileInfo info(path); info.exists())
            stamps[path] = {info.lastModified(), info.size()};
    return stamps;
}

/// The first file in `now` that is not in `before` as it was.
QString writtenSince(const Stamps& before, const Stamps& now)
{
    // A new path, another time or another size each count as written. A file that was removed is
    // not reported, since only the entries of `now` are visited.
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (!before.contains(it.key()) || before.value(it.key()) != it.value())
            return it.key();
    return {};
}

// Comparing these sets ignores the order of the records.
template <typename List>
QSet<QString> idsOf(const List& list)
{
    QSet<QString> ids;
    for (const auto& r : list)
        ids.insert(r.id);
    return ids;
}

// A combo box's `down` is true while its list is open, and also while it is pressed, unless the
// style sets it otherwise.
bool comboBoxOpen(const QQuickItem* item)
{
    if (inheritsClass(item, "QQuickComboBox") && item->property("down").toBool())
        return true;
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(children.cbegin(), children.cend(), [](const QQuickItem* c) { return comboBoxOpen(c); });
}

}  // namespace

namespace {

// Used on the live lists and on the decoded ones alike; the records only need an `id`.
template <typename List>
bool holds(const List& list, const QString& id)
{
    return std::any_of(list.cbegin(), list.cend(), [&](const auto& r) { return r.id == id; });
}

// No value means there is no such record, which stays distinct from a record whose name is empty.
template <typename List>
std::optional<QString> nameIn(const List& list, const QString& id)
{
    for (const auto& r : list)
        if (r.id == id)
            return r.name;
    return std::nullopt;
}

// For failure messages only: names as well as ids pass through it.
QString text(const std::optional<QString>& id) { return id ? *id : QStringLiteral("none"); }

// The index is the segment's number in the theme row, so segment2 means dark. The order here must
// follow the order of the segments on the settings page.
constexpr std::array<QSTheme, 3> themes{QSTheme::system, QSTheme::light, QSTheme::dark};

}  // namespace

// Without a window the set is empty, the same answer as for a screen with nothing over it.
QSet<QString> SoakOracle::overlaysShown(const AppWindow& w)
{
    QSet<QString> seen;
    if (QQuickWindow* window = w.ui.window())
        markOverlays(window->contentItem(), seen);
    return seen;
}

// The names removed must be spelled as the labels in overlayMarks. The toast leaves by its timer,
// and before() leaves Escape unjudged during onboarding, so neither may be waited for as something
// that closes.
QSet<QString> SoakOracle::closableOverlays(const AppWindow& w)
{
    QSet<QString> shown = overlaysShown(w);
    shown.remove(QStringLiteral("toast"));
    shown.remove(QStringLiteral("onboarding"));
    return shown;
}

SoakOracle::SoakOracle(StateFixture& f, std::function<void(const QString&)> fail) : m_f(f), m_fail(std::move(fail)) {}

// Gives the item a tap is expected to work on, or null when nothing can be said about the outcome;
// before() then records no expectation. Only plain taps by mouse or touch qualify, so double
// clicks, long presses and drags are not judged here.
QQuickItem* SoakOracle::landingControl(const Aim& aim) const
{
    if ((aim.kind != Aim::Kind::tap && aim.kind != Aim::Kind::touchTap) || !aim.item)
        return nullptr;
    QQuickWindow* window = m_window->ui.window();
    if (!reachesFirst(window, aim.item, aim.at))
        return nullptr;
    // A press on a list that is still moving stops the list and need not reach the button under
    // it, so every Flickable around the item is asked first.
    for (const QQuickItem* a = aim.item->parentItem(); a; a = a->parentItem())
        if (inheritsClass(a, "QQuickFlickable") && (a->property("moving").toBool() || a->property("dragging").toBool()))
            return nullptr;
    return aim.item;
}

// Called for each new window, and with null when there is none. Everything measured against an
// earlier value is taken afresh, so that a relaunch is not mistaken for a change of the recording
// or the preferences.
void SoakOracle::setWindow(AppWindow* w)
{
    m_window = w;
    // The connections below use this object as their context. Replacing it destroys the previous
    // one and its connections with it, so no lambda keeps listening to the window before.
    m_watching = std::make_unique<QObject>();
    m_toastShown.invalidate();
    m_toastCleared.invalidate();
    if (!w)
        return;
    ShellState& shell = w->state().shell();
    // Every toast shown restarts its time, the same text again too: the shell tells a new text,
    // and the announcement shows anew for each toast.
    QObject::connect(&shell, &ShellState::toastChanged, m_watching.get(), [this, &shell] {
        // Clearing the text sends the same signal but must not restart the time.
        if (shell.toast())
            m_toastShown.start();
    });
    // The announcement has to be in the tree by now, shown or not. If it is not found, only a
    // change of the text restarts the toast's time.
    if (QQuickWindow* window = w->ui.window())
        if (QQuickItem* notice = itemNamed(window->contentItem(), QStringLiteral("toast.announcement")))
            QObject::connect(notice, &QQuickItem::visibleChanged, m_watching.get(), [this, notice] {
                if (notice->isVisible())
                    m_toastShown.start();
            });
    // A toast that is already up sent its signal before the connections existed, so its time
    // starts here.
    if (shell.toast())
        m_toastShown.start();
    // watchRecording() and watch() compare with these two. They are read last, from the window
    // just set.
    m_recording = recordingNow();
    m_prefs = w->state().document().prefs();
}

// Fills in the expectation for a rename about to be committed. It stays at none unless text was
// typed into this very card and the record is still in its list, so a dialog that was opened and
// confirmed untouched is not judged.
void SoakOracle::expectRename(QQuickItem* card)
{
    const AppState& state = m_window->state();
    const std::optional<QSDialog>& dialog = state.shell().dialog();
    if (!dialog || card != m_typedCard)
        return;
    // The same shape the app is expected to store: trimmed first, then cut, so spaces typed in
    // front do not use up the limit. For example "  Harbour " becomes "Harbour" before the limit
    // applies.
    const QString typed = firstCharacters(card->property("text").toString().trimmed(), DocumentState::nameCharacterLimit);
    m_expect.name = typed;
    if (dialog->kind == QSDialog::Kind::renamePlace && holds(state.document().places(), dialog->place()->id)) {
        m_expect.what = Expect::renamePlace;
        m_expect.id = dialog->place()->id;
    } else if (dialog->kind == QSDialog::Kind::renameTrip && holds(state.document().trips(), dialog->trip()->id)) {
        m_expect.what = Expect::renameTrip;
        m_expect.id = dialog->trip()->id;
    }
}

// Records at most one expectation: a key or a tap that fits no case leaves m_expect at none, and
// sent() and after() then return at once. It must run before the events go out, because the tab,
// the depth, the ids and the file stamps are the values before the input.
void SoakOracle::before(const Aim& aim)
{
    m_expect = {};
    if (!m_window)
        return;
    const AppState& state = m_window->state();
    QQuickItem* focus = m_window->ui.window()->activeFocusItem();
    // Remembers the card that was typed into for expectRename(). Backspace arrives with an empty
    // text and does not count as typing.
    if (aim.kind == Aim::Kind::type && !aim.text.isEmpty() && aim.item)
        if (QQuickItem* card = around(aim.item, QStringLiteral("field.dialog.rename")))
            m_typedCard = card;
    // Enter on the numeric keypad carries KeypadModifier, so that one is masked out; with Shift,
    // Ctrl or Alt the key is not taken as a commit.
    if (aim.kind == Aim::Kind::key && (aim.key == Qt::Key_Return || aim.key == Qt::Key_Enter)
        && (aim.modifiers & ~Qt::KeypadModifier) == Qt::NoModifier && focus) {
        // Return or Enter in the rename dialog commits it.
        if (QQuickItem* card = around(focus, QStringLiteral("field.dialog.rename")))
            expectRename(card);
        // Return anywhere else may press whatever has the focus, so it gets no expectation.
        return;
    }
    if (aim.kind == Aim::Kind::key && aim.key == Qt::Key_Escape && aim.modifiers == Qt::NoModifier) {
        m_expect.what = Expect::escape;
        m_expect.dialog = state.shell().dialog().has_value();
        m_expect.savePlace = state.shell().showsSavePlace();
        // A list a combo box dropped down (the picker's file types) is above all we mark.
        m_expect.unjudged = overlaysShown(*m_window).contains(QStringLiteral("onboarding")) || comboBoxOpen(m_window->ui.window()->contentItem());
        // Taken before the key goes out; after() needs to know which overlays there were to see
        // one of them leave.
        m_expect.overlays = closableOverlays(*m_window);
        // If an overlay is already fading, Escape may pass through to the page, so after() blames
        // the loss of a page only when this is true.
        m_expect.settled = overlaysSettled(m_window->ui.window()->contentItem());
        // Popups take the key before the window's shortcut: the topmost of all.
        for (const char* popup : {"file picker", "place menu", "trip menu", "import menu"})
            if (m_expect.overlays.contains(QLatin1String(popup)))
                m_expect.popups.insert(QLatin1String(popup));
        // The depth and the tab belong together: currentPath() is the path of the selected tab, so
        // a depth means nothing once the tab has changed.
        m_expect.depth = state.shell().currentPath().size();
        m_expect.tab = int(state.shell().selectedTab());
        return;
    }
    QQuickItem* control = landingControl(aim);
    if (!control)
        return;
    // after() compares this with the overlays that show later, to recognise a tap that was taken
    // by an overlay opening at the same moment.
    m_expect.overlays = closableOverlays(*m_window);
    const QString name = control->objectName();
    const std::optional<QSDialog>& dialog = state.shell().dialog();
    const auto expect = [&](Expect what, const QString& id = {}) {
        m_expect.what = what;
        m_expect.id = id;
    };
    // One digit exactly: "segment2" gives 2, while "segment12" does not match. The expression is
    // static, so it is compiled once.
    static const QRegularExpression segment(QStringLiteral("^segment(\\d)$"));
    QQuickItem* review = around(control, QStringLiteral("field.trail.importReview"));
    // The record must still be in its list, otherwise a delete that did nothing would look the
    // same as one that worked.
    if (name == u"action" && dialog && around(control, QStringLiteral("field.dialog.confirm"))) {
        if (dialog->kind == QSDialog::Kind::deletePlace && holds(state.document().places(), dialog->place()->id))
            expect(Expect::deletePlace, dialog->place()->id);
        else if (dialog->kind == QSDialog::Kind::deleteTrip && holds(state.document().trips(), dialog->trip()->id))
            expect(Expect::deleteTrip, dialog->trip()->id);
    } else if (QQuickItem* card = name == u"action" && dialog ? around(control, QStringLiteral("field.dialog.rename")) : nullptr) {
        expectRename(card);
    } else if (segment.match(name).hasMatch() && control->isEnabled() && control->parentItem()) {
        // A setting's row: the nearest item named for its preference.
        QQuickItem* row = control->parentItem();
        // Both conditions are needed: other items carry names that start with "field.settings."
        // too, but only a row with a `selection` can be compared with the tapped segment.
        while (row && !(row->objectName().startsWith(u"field.settings.") && row->property("selection").isValid()))
            row = row->parentItem();
        if (!row)
            return;
        expect(Expect::setting);
        m_expect.name = row->objectName();
        m_expect.option = segment.match(name).captured(1).toInt();
        // A tap on the segment already selected changes nothing, so sent() asks for a changed
        // preference only when this is false.
        m_expect.was = row->property("selection").toInt() == m_expect.option;
    } else if (name == u"field.settings.sampleData.switch") {
        expect(Expect::sampleData);
        // The value before the tap; the value expected after it is the opposite.
        m_expect.was = control->property("on").toBool();
    } else if (name == u"field.settings.resetConfirm.action") {
        expect(Expect::reset);
    } else if (review && inButton(control, review, "FieldPrimaryButtonStyle")) {
        // The review's two buttons are told apart by the QML type around the tapped item. This one
        // must add records, the compact one must leave the lists as they were.
        expect(Expect::importAccept);
    } else if (review && inButton(control, review, "FieldCompactButtonStyle")) {
        expect(Expect::importCancel);
    } else if (name == u"field.detail.export" && control->isEnabled()) {
        expect(Expect::exportGpx);
        // Stamped before the tap, so that a new file and an old one written over both stand out
        // afterwards.
        m_expect.files = stampsOf({}, gpxExportDirectory(), QStringLiteral("*.gpx"));
    } else if (const QString text = control->property("text").toString();
               (text == u"Save" || text == QString::fromUtf8("\u4fdd\u5b58")) && m_window->find(QStringLiteral("fileNameTextField"))) {
        // The save picker's own button: the card goes where the picker shows, under the name typed.
        const QString file = m_window->find(QStringLiteral("fileNameTextField"))->property("text").toString();
        // Several pickers may exist in the window, and only the open one says where the file goes.
        // With no open picker or no name typed the path stays empty and the tap is not judged.
        for (const QObject* picker : m_window->ui.window()->findChildren<QObject*>(QStringLiteral("qs.filePicker")))
            if (picker->property("opened").toBool() && !file.isEmpty())
                m_expect.file = QDir::cleanPath(picker->property("currentFolder").toUrl().toLocalFile()) + "/" + file;
        if (!m_expect.file.isEmpty()) {
            expect(Expect::saveCard);
            // The file may be written under the name as typed or with the ending added: for "card"
            // both "card" and "card.png" are watched.
            m_expect.files = stampsOf({m_expect.file, m_expect.file + ".png"});
        }
    } else if (name.startsWith(u"field.places.target.")) {
        m_expect.what = Expect::target;
        // What follows the prefix is the record's id: "field.places.target.p1" gives "p1".
        m_expect.id = name.mid(int(qstrlen("field.places.target.")));
        const std::optional<QString>& now = state.document().targetId();
        // The row is a toggle. With p1 as the target, a tap on p1 expects no target, and a tap on
        // p2 expects p2.
        m_expect.target = now && *now == m_expect.id ? std::nullopt : std::optional(m_expect.id);
    } else if (name.startsWith(u"field.tab.") && m_expect.overlays.isEmpty()) {
        // Judged only with nothing over the tab: the import review, standing over its tab only,
        // keeps the tab bar from switching while it waits for an answer.
        m_expect.what = Expect::tab;
        m_expect.id = name.mid(int(qstrlen("field.tab.")));
    }
    // Reached by any tap that gets this far. The import cases in after() read them to see what was
    // kept and what was added.
    m_expect.places = idsOf(state.document().places());
    m_expect.trips = idsOf(state.document().trips());
}

// `wrong` gets the decoded document and returns what is wrong with it, or an empty text when it is
// right. Missing bytes and bytes that do not decode are failures of their own, and `wrong` is then
// not called.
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

// Must run right after the input's last event, before the event loop turns. It only reads the
// state; what needs time to show, to be stored or to be written is left to after().
void SoakOracle::sent()
{
    // A reference, not a copy: the mismatches noted here have to be in m_expect when after() takes
    // it.
    Expectation& e = m_expect;
    if (e.what == Expect::none || !m_window)
        return;
    // What the state must hold now, before anything else runs: the tap's handler and the key's
    // shortcut act at once. Later turns may change it again for reasons of their own (a file
    // read in the background switching to the trail tab to show its import).
    const AppState& state = m_window->state();
    // Told in after(), once it is known whether an overlay opened meanwhile.
    const auto wrong = [&](const QString& what) { e.wrongAtOnce << what; };
    // Escape leaves the page under what it closed, on the same tab.
    const auto samePage = [&](const QString& what) {
        if (int(state.shell().selectedTab()) != e.tab)
            wrong(QStringLiteral("Escape closing %1: the tab %2 shows, not %3").arg(what, MainTabs::id(state.shell().selectedTab()), MainTabs::id(MainTab(e.tab))));
        else if (state.shell().currentPath().size() != e.depth)
            wrong(QStringLiteral("Escape closing %1: %2 pages deep, was %3").arg(what).arg(state.shell().currentPath().size()).arg(e.depth));
    };
    switch (e.what) {
    case Expect::none:
        return;
    case Expect::deletePlace:
    case Expect::deleteTrip: {
        const bool place = e.what == Expect::deletePlace;
        count(place ? QStringLiteral("confirmed place delete") : QStringLiteral("confirmed trip delete"));
        const QString what = QStringLiteral("the confirmed delete of %1 %2").arg(place ? "place" : "trip", e.id);
        // Any dialog counts, not just the one confirmed, so another one opening in its place is
        // reported as well.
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
        // `name` has no value when the record is gone, and that differs from every expected name,
        // the empty one included.
        if (name != e.name)
            wrong(QStringLiteral("the rename of %1 %2 to \"%3\": the record is named \"%4\"")
                      .arg(place ? "place" : "trip", e.id, e.name, text(name)));
        if (state.shell().dialog())
            wrong(QStringLiteral("the rename of %1 %2: the dialog %3 still shows").arg(place ? "place" : "trip", e.id, state.shell().dialog()->id()));
        return;
    }
    case Expect::setting:
        count(QStringLiteral("setting tap"));
        if (e.name == u"field.settings.theme") {
            count(QStringLiteral("theme tap"));
            // Checked before the segment is used as an index into `themes`.
            if (e.option < 0 || e.option >= int(themes.size()))
                wrong(QStringLiteral("a theme segment %1 that no theme has").arg(e.option));
            else if (state.document().prefs().theme != themes[size_t(e.option)])
                wrong(QStringLiteral("the theme tap %1: the theme is %2").arg(rawValue(themes[size_t(e.option)]), rawValue(state.document().prefs().theme)));
        }
        // m_prefs holds the preferences of the last watch(), so watch() has to run between inputs.
        // With an older value an earlier change would pass for the effect of this tap. Only the
        // theme row is compared with an exact value; any other row just has to change something.
        if (!e.was && state.document().prefs() == m_prefs)
            wrong(QStringLiteral("the tap on segment %1 of %2: no preference changed").arg(e.option).arg(e.name));
        return;
    case Expect::sampleData:
        count(QStringLiteral("demo switch"));
        // An unset preference is not the same as false here: after the tap it must hold a value,
        // and that value must be the opposite of the one before.
        if (state.document().prefs().showSampleData != std::optional(!e.was))
            wrong(QStringLiteral("the demo-readings switch turned %1: the preference is %2")
                      .arg(e.was ? "off" : "on",
                           state.document().prefs().showSampleData ? (*state.document().prefs().showSampleData ? "on" : "off") : "unset"));
        return;
    case Expect::reset:
        count(QStringLiteral("reset"));
        if (!state.document().places().isEmpty() || !state.document().trips().isEmpty())
            wrong(QStringLiteral("the reset: %1 places and %2 trips left").arg(state.document().places().size()).arg(state.document().trips().size()));
        if (state.document().prefs() != QSPreferences::defaults())
            wrong(QStringLiteral("the reset: the preferences are not the defaults"));
        return;
    case Expect::importAccept:
    case Expect::importCancel:
    case Expect::exportGpx:
    case Expect::saveCard:
        return;  // done in the background or by the next turns: judged in after()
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
        // Popups take time to fade, so after() judges them; the onboarding and an open combo box
        // are not judged at all.
        if (e.unjudged || !e.popups.isEmpty())
            return;
        // One Escape closes one layer, from the top: the dialog, then the save-place card, then
        // the page. Each branch therefore also checks that the layer below was left alone.
        if (e.dialog) {
            count(QStringLiteral("Escape closing a dialog"));
            if (e.depth > 0)
                count(QStringLiteral("Escape closing a dialog over a page"));
            if (state.shell().dialog())
                wrong(QStringLiteral("Escape: the dialog %1 still shows").arg(state.shell().dialog()->id()));
            if (e.savePlace && !state.shell().showsSavePlace())
                wrong(QStringLiteral("Escape closing a dialog: the save-place card under it closed too"));
            samePage(QStringLiteral("a dialog"));
        } else if (e.savePlace) {
            count(QStringLiteral("Escape closing the save-place card"));
            if (state.shell().showsSavePlace())
                wrong(QStringLiteral("Escape: the save-place card still shows"));
            samePage(QStringLiteral("the save-place card"));
        } else if (e.overlays.isEmpty() && e.depth > 0) {
            count(QStringLiteral("Escape closing a page"));
            // The depths are compared only on the same tab, because another tab has a path of its
            // own. From three pages deep, two must be left.
            if (int(state.shell().selectedTab()) == e.tab && state.shell().currentPath().size() != e.depth - 1)
                wrong(QStringLiteral("Escape: %1 pages deep, was %2").arg(state.shell().currentPath().size()).arg(e.depth));
        }
        // Escape with some other overlay showing gets here without a verdict; after() waits for
        // that overlay to go.
        return;
    }
}

// The second half of the verdict. It waits with the event loop running, so animations, timers and
// background work go on, and the state may change again in the meantime; most cases therefore look
// at the state once more before they judge the screen or the store.
void SoakOracle::after()
{
    // Takes the expectation out, so a second call finds none and returns.
    const Expectation e = std::exchange(m_expect, {});
    if (e.what == Expect::none || !m_window)
        return;
    AppState& state = m_window->state();
    // For example, with nothing open before and the import review open now, the earlier set does
    // not contain the present one and the mismatch is dropped. Escape is reported regardless.
    // Either way the checks of screen and store are skipped, since the expected state was never
    // reached.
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
        QString shown, row;
        // A place's name is read from its label and a trip's from its row, under "text" and
        // "title". Both are compared with the document's display name, not with the name typed;
        // the name itself is compared in the store below.
        const QString label = place ? QStringLiteral("field.places.starter.%1").arg(e.id) : QStringLiteral("field.trip.row.%1").arg(e.id);
        const char* property = place ? "text" : "title";
        if (place) {
            for (const QSPlace& p : state.document().places())
                if (p.id == e.id)
                    shown = state.document().placeDisplayName(p);
        } else {
            for (const QSTrip& t : state.document().trips())
                if (t.id == e.id)
                    shown = state.document().tripDisplayName(t);
        }
        // A row that does not exist passes. `row` keeps the last text read, for the failure
        // message.
        const auto rowShows = [&] {
            QQuickItem* item = m_window->find(label);
            return !item || (row = item->property(property).toString()) == shown;
        };
        if (!QTest::qWaitFor(rowShows, settleMs))
            m_fail(QStringLiteral("%1: its row shows \"%2\", not \"%3\"").arg(what, row, shown));
        expectStored([&](const SkerryStore& s) {
            const std::optional<QString> stored = place ? nameIn(s.places, e.id) : nameIn(s.trips, e.id);
            return stored == e.name ? QString() : QStringLiteral("%1: stored as \"%2\"").arg(what, text(stored));
        });
        return;
    }
    case Expect::setting: {
        // Shown: the row (made anew when the language changes) selects the tapped segment, as its
        // control does.
        const QString what = QStringLiteral("the tap on segment %1 of %2").arg(e.option).arg(e.name);
        int selection = -1, control = -1;
        // Two separate values have to agree with the tap: the row's own `selection`, and the index
        // inside its control, which could lag behind or keep a value of its own.
        const bool shown = QTest::qWaitFor([&] {
            QQuickItem* row = m_window->find(e.name);
            if (!row)
                return true;  // the page closed meanwhile
            selection = row->property("selection").toInt();
            control = selectedSegment(itemNamed(row, QStringLiteral("control")));
            return selection == e.option && control == e.option;
        },
                                           settleMs);
        if (!shown)
            m_fail(QStringLiteral("%1: the row selects %2, its control %3").arg(what).arg(selection).arg(control));
        // Read after the wait, so the store is compared with the preferences as they are now, all
        // of them and not just the one tapped.
        const QSPreferences prefs = state.document().prefs();
        expectStored([&](const SkerryStore& s) { return s.prefs == prefs ? QString() : what + ": other preferences are stored"; });
        return;
    }
    case Expect::sampleData: {
        // Switched again since, so neither the switch nor the store can be judged by this tap.
        if (state.document().prefs().showSampleData != std::optional(!e.was))
            return;
        bool on = e.was;
        if (!QTest::qWaitFor([&] {
                QQuickItem* sw = m_window->find(QStringLiteral("field.settings.sampleData.switch"));
                return !sw || (on = sw->property("on").toBool()) == !e.was;
            },
                             settleMs))
            m_fail(QStringLiteral("the demo-readings switch turned %1 shows %2").arg(e.was ? "off" : "on", on ? "on" : "off"));
        expectStored([&](const SkerryStore& s) {
            return s.prefs.showSampleData == std::optional(!e.was) ? QString() : QStringLiteral("the demo-readings switch: not stored");
        });
        return;
    }
    case Expect::reset:
        // The active trip and the target must be gone too, as they would point to records that no
        // longer exist.
        expectStored([&](const SkerryStore& s) {
            return s.places.isEmpty() && s.trips.isEmpty() && !s.activeTripId && !s.targetId
                       ? QString()
                       : QStringLiteral("the reset: %1 places and %2 trips stored").arg(s.places.size()).arg(s.trips.size());
        });
        return;
    case Expect::importAccept:
    case Expect::importCancel: {
        const bool accept = e.what == Expect::importAccept;
        count(accept ? QStringLiteral("import accepted") : QStringLiteral("import cancelled"));
        // The review closes, and the lists hold what they held, with the import's records added.
        const auto done = [&] {
            // With 3 places and 1 trip before, an accepted import needs those 4 ids still there
            // and more than 4 in all; a cancelled one needs the same 4 and no more.
            const QSet<QString> places = idsOf(state.document().places()), trips = idsOf(state.document().trips());
            const bool kept = places.contains(e.places) && trips.contains(e.trips);
            const bool added = places.size() + trips.size() > e.places.size() + e.trips.size();
            return kept && added == accept && !m_window->find(QStringLiteral("field.trail.importReview"));
        };
        if (!QTest::qWaitFor(done, settleMs)) {
            m_fail(QStringLiteral("the import review's %1: %2 places and %3 trips, were %4 and %5%6")
                       .arg(accept ? "import" : "cancel")
                       .arg(state.document().places().size())
                       .arg(state.document().trips().size())
                       .arg(e.places.size())
                       .arg(e.trips.size())
                       .arg(m_window->find(QStringLiteral("field.trail.importReview")) ? ", and the review still shows" : ""));
            return;
        }
        // Taken after the wait, so the import's new records are part of what the store must hold.
        const QSet<QString> places = idsOf(state.document().places()), trips = idsOf(state.document().trips());
        expectStored([&](const SkerryStore& s) {
            return idsOf(s.places) == places && idsOf(s.trips) == trips ? QString() : QStringLiteral("the import: other records are stored");
        });
        return;
    }
    case Expect::exportGpx: {
        count(QStringLiteral("export"));
        const QString folder = gpxExportDirectory();
        const auto found = [&] { return !writtenSince(e.files, stampsOf({}, folder, QStringLiteral("*.gpx"))).isEmpty(); };
        if (!QTest::qWaitFor(found, settleMs))
            m_fail(QStringLiteral("the export: no GPX file written in %1").arg(folder));
        return;  // whether it reads: watchFiles()
    }
    case Expect::saveCard: {
        count(QStringLiteral("card save"));
        // A file there already: the question before replacing it, unless it is answered at once.
        const auto written = [&] {
            // An empty answer keeps the wait going; any other ends it. The file found is whichever
            // of the two names was written since the tap.
            if (const QString path = writtenSince(e.files, stampsOf({e.file, e.file + ".png"})); !path.isEmpty())
                return QImage(path, "PNG").isNull() ? QStringLiteral("not a PNG") : QStringLiteral("a PNG");
            return closableOverlays(*m_window).contains(QStringLiteral("replace question")) ? QStringLiteral("asked") : QString();
        };
        QString outcome;
        if (!QTest::qWaitFor([&] { return !(outcome = written()).isEmpty(); }, settleMs))
            m_fail(QStringLiteral("the card's save to %1: nothing written").arg(e.file));
        else if (outcome == u"not a PNG")
            m_fail(QStringLiteral("the card's save to %1: the file is not a PNG").arg(e.file));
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
        // Waits for the tab's page only while that tab stays selected. If the selection moves on
        // meanwhile, the wait ends without a failure.
        if (MainTabs::id(state.shell().selectedTab()) == e.id
            && !QTest::qWaitFor([&] { return MainTabs::id(state.shell().selectedTab()) != e.id || m_window->find("tab." + e.id); }, settleMs))
            m_fail(QStringLiteral("the tap on the tab %1: the tab does not show").arg(e.id));
        return;
    case Expect::escape: {
        // What is left after this is Escape over an overlay or a popup; dialogs, the save-place
        // card and plain pages had their verdict in sent().
        if (e.unjudged || e.dialog || e.savePlace || (e.overlays.isEmpty() && e.popups.isEmpty()))
            return;
        count(QStringLiteral("Escape closing an overlay"));
        // Overlays fade out: one of those that showed must be gone within the bound. The page
        // under them stays, unless one was already on its way out (then Escape reached the page).
        const QSet<QString> shown = e.popups.isEmpty() ? e.overlays : e.popups;
        const auto pageLeft = [&] { return state.shell().currentPath().size() < e.depth || int(state.shell().selectedTab()) != e.tab; };
        // It is enough that one of them went: with "trip menu" and "file picker" open, the wait
        // ends as soon as either is missing. It also ends when the page or the tab changed, so
        // that the failure below can tell the two apart.
        const bool closed = QTest::qWaitFor([&] { return !closableOverlays(*m_window).contains(shown) || pageLeft(); }, settleMs);
        const QString names = QStringList(shown.cbegin(), shown.cend()).join(", ");
        if (!closed)
            m_fail(QStringLiteral("Escape: %1 still show").arg(names));
        else if (e.settled && pageLeft())
            m_fail(QStringLiteral("Escape closing %1: the page under it went too (%2 pages deep, was %3, tab %4)")
                       .arg(names)
                       .arg(state.shell().currentPath().size())
                       .arg(e.depth)
                       .arg(MainTabs::id(state.shell().selectedTab())));
        return;
    }
    }
}

// Meant to be called between inputs, over and over: each part compares the present with what the
// last call saw and then keeps the present. Several changes between two calls are seen as one.
void SoakOracle::watch()
{
    if (!m_window)
        return;
    watchToast();
    watchRecording();
    // m_prefs is replaced before the store is checked, so one change is judged, and told, once.
    if (const QSPreferences prefs = m_window->state().document().prefs(); !(prefs == m_prefs)) {
        m_prefs = prefs;
        count(QStringLiteral("preferences stored"));
        expectStored([&](const SkerryStore& s) { return s.prefs == prefs ? QString() : QStringLiteral("changed preferences: others are stored"); });
    }
    watchFiles();
}

// Works with two clocks. m_toastShown runs from the last time a toast appeared, and m_toastCleared
// from the first call that found the text gone; at most one of them is needed at a time, and an
// invalid clock means there is nothing to judge.
void SoakOracle::watchToast()
{
    const ShellState& shell = m_window->state().shell();
    if (shell.toast()) {
        m_toastCleared.invalidate();
        const int allowed = m_f.toastMilliseconds + toastLateMs;
        // A turn that held the event loop (a save waited for) held the toast's timer too: the loop
        // gets its turn before the toast is judged late.
        const auto late = [&] { return shell.toast() && m_toastShown.isValid() && m_toastShown.elapsed() > allowed; };
        // The wait ends early when the text clears or when a new toast restarts the clock; the
        // last late() confirms that neither happened.
        if (late() && !QTest::qWaitFor([&] { return !late(); }, toastLateMs) && late()) {
            m_fail(QStringLiteral("the toast \"%1\" still shows %2 ms after it last showed (it clears after %3 ms)")
                       .arg(*shell.toast())
                       .arg(m_toastShown.elapsed())
                       .arg(m_f.toastMilliseconds));
            // late() needs a valid clock, so the same toast is reported once, until another one
            // starts it again.
            m_toastShown.invalidate();
        }
        return;
    }
    // The first call without a text only starts the fade's time. It counts a cleared toast only if
    // one was seen to show, so the calls after a start without any toast add nothing.
    if (!m_toastCleared.isValid()) {
        if (m_toastShown.isValid())
            count(QStringLiteral("toast cleared"));
        m_toastShown.invalidate();
        m_toastCleared.start();
    } else if (const auto shows = [&] { return overlaysShown(*m_window).contains(QStringLiteral("toast")); };
               m_toastCleared.elapsed() > toastFadeMs && shows()
               && !QTest::qWaitFor([&] { return !shows() || shell.toast(); }, toastFadeMs) && shows() && !shell.toast()) {
        m_fail(QStringLiteral("the toast still shows %1 ms after its text cleared").arg(m_toastCleared.elapsed()));
        // Starts over, so a layer that stays is reported again only after another full fade time.
        m_toastCleared.start();
    }
}

// The three values are read together, so that a transition is judged from one consistent picture
// and compared as a whole.
SoakOracle::Recording SoakOracle::recordingNow() const
{
    const AppState& state = m_window->state();
    return Recording{state.document().activeTripId(), state.recording().isRecording(), state.recording().recordingPaused()};
}

// Finds out from two pictures of the recording what happened between them, then checks that the
// step reached the store. A change that fits none of the four steps, such as one active trip
// replaced by another, is noted in m_recording but not judged.
void SoakOracle::watchRecording()
{
    const Recording now = recordingNow();
    if (now == m_recording)
        return;
    // The new picture is kept before any return below, so a step that is not judged does not come
    // up again at the next call.
    const Recording was = std::exchange(m_recording, now);
    QString what;
    std::optional<QString> id;
    // The order matters little because the cases exclude each other. A start needs no active trip
    // before; a pause and a resume need the same active trip on both sides; a finish needs it
    // gone, so its id comes from the earlier picture.
    if (!was.active && now.active && now.recording)
        what = QStringLiteral("recording start"), id = now.active;
    else if (was.active && now.active == was.active && now.paused && !was.paused)
        what = QStringLiteral("recording pause"), id = now.active;
    else if (was.active && now.active == was.active && (was.paused || !was.recording) && now.recording && !now.paused)
        what = QStringLiteral("recording resume"), id = now.active;
    else if (was.active && !now.active)
        what = QStringLiteral("recording finish"), id = was.active;
    const DocumentState& document = m_window->state().document();
    std::optional<QSTrip> trip;
    // Copies the trip as it is before the save is flushed; the stored one is compared with this
    // copy.
    for (const QSTrip& t : document.trips())
        if (id && t.id == *id)
            trip = t;
    // A sample walk is not stored; a trip deleted or reset meanwhile has nothing to store.
    if (what.isEmpty() || !trip || trip->source != u"recorded" || document.isPreviewTrip(*id))
        return;
    count(what);
    // Once it takes no more points, every point it took is stored.
    const bool still = what == u"recording pause" || what == u"recording finish";
    // After a finish this is empty, and the store must then have no active trip either.
    const std::optional<QString> active = document.activeTripId();
    expectStored([&](const SkerryStore& s) {
        const QString head = QStringLiteral("the %1 of trip %2: ").arg(what, *id);
        if (s.activeTripId != active)
            return head + QStringLiteral("the active trip stored is %1, not %2").arg(text(s.activeTripId), text(active));
        for (const QSTrip& t : s.trips)
            if (t.id == *id) {
                if (t.status != trip->status || t.endedAt != trip->endedAt)
                    return head + QStringLiteral("stored as %1, ended %2; it is %3, ended %4").arg(t.statusText(), t.endedAtText(), trip->statusText(), trip->endedAtText());
                // While recording goes on, new points may arrive between the copy and the save, so
                // the counts are compared only after a pause or a finish.
                if (still && t.pointCount() != trip->pointCount())
                    return head + QStringLiteral("%1 points stored of %2").arg(t.pointCount()).arg(trip->pointCount());
                return QString();
            }
        return head + QStringLiteral("the trip is not stored");
    });
}

// Enters a file the soak wrote itself with its present stamp, so watchFiles() passes over it until
// it changes. Call it after the file is written and before the next watch().
void SoakOracle::noteOwnFile(const QString& path)
{
    const QFileInfo info(path);
    m_files[info.absoluteFilePath()] = {info.lastModified(), info.size()};
}

// The order is needed: the old stamps go first, then one pass without judging records every file
// already in the new home.
void SoakOracle::setHome(const QString& home)
{
    // What is there now (the downloads the picker offers) is the soak's own.
    m_home = home;
    m_files.clear();
    watchFiles(false);
}

// Compares each file's time and size with the last pass and reads only those that are new or
// changed. With `judge` false it only records the stamps. Without a home set it does nothing.
void SoakOracle::watchFiles(bool judge)
{
    // Every GPX file the app wrote reads back, and every PNG is one.
    if (m_home.isEmpty())
        return;
    // Includes hidden files and all subfolders, so a file is found wherever under the home the app
    // put it.
    QDirIterator it(m_home, {QStringLiteral("*.gpx"), QStringLiteral("*.png")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QPair<QDateTime, qint64> stamp{info.lastModified(), info.size()};
        auto seen = m_files.find(info.absoluteFilePath());
        // A file counts as known only while both its time and its size are the same; one that was
        // written over is read again.
        if (seen != m_files.end() && *seen == stamp)
            continue;
        // Recorded before the file is read, so a file that does not read back is reported once and
        // not at every pass.
        m_files[info.absoluteFilePath()] = stamp;
        if (!judge)
            continue;
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;  // removed meanwhile
        const QByteArray bytes = file.readAll();
        if (info.suffix() == u"gpx") {
            count(QStringLiteral("GPX written"));
            // The import returns either its result or an error, so holding the error is what tells
            // that the file cannot be read back.
            if (const auto read = importGPXOrError(bytes); std::holds_alternative<GPXImportError>(read))
                m_fail(QStringLiteral("the GPX file %1 that the app wrote does not read back").arg(info.filePath()));
        } else {
            count(QStringLiteral("PNG written"));
            // The format is given, so an image of another kind under a .png name does not pass.
            if (QImage::fromData(bytes, "PNG").isNull())
                m_fail(QStringLiteral("the PNG file %1 that the app wrote is not one").arg(info.filePath()));
        }
    }
}
