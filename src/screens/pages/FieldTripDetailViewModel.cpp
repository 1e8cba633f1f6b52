/*
 * Works out what the trip detail page shows and passes its button presses on to the trip actions.
 * State signals, text changes and a new trip id lead to refresh(), which derives the whole content
 * afresh and tells the page; the getters read that copy. The button methods do nothing while no
 * parts are attached. They leave the content alone, so a change they make in the state comes back
 * through its signals.
 */
#include "screens/pages/FieldTripDetailViewModel.h"

#include "screens/field/FieldTripActions.h"
#include "screens/field/FieldTripText.h"
#include "state/DocumentState.h"
#include "state/RecordingState.h"
#include "state/ShellState.h"
#include "state/StateParts.h"

FieldTripDetailViewModel::FieldTripDetailViewModel(QObject* parent) : ScreenModel(parent)
{
    // The content holds finished strings in the current language, so a change of language needs a
    // new derivation, not just new labels.
    connect(this, &ScreenModel::textsChanged, this, &FieldTripDetailViewModel::refresh);
}

// The lambdas below keep a reference to `state`, which therefore has to live as long as these
// connections.
void FieldTripDetailViewModel::partsAttached(const StateParts& state)
{
    // Every value the content reads.
    for (PartSignal signal : std::initializer_list<PartSignal>{&DocumentState::tripsChanged, &DocumentState::previewTripChanged, &DocumentState::activeTripIdChanged,
                                                               &RecordingState::recordingPausedChanged, &RecordingState::isRecordingChanged, &DocumentState::prefsChanged})
        connectState(signal, [this] { refresh(); });
    // These two are told on every change of any trip (a recorded fix among them), just before the
    // change itself: each feeds one figure, so the page is worked out again only when that moves.
    connectState(&state.recording(), &RecordingState::isRecordingInterruptedChanged, [this, &state] {
        // With no running controls there is no toggle to label, so its value may wait for the next
        // refresh(). While a recording shows "pause", a new fix that leaves togglesToResume()
        // false costs one comparison and no refresh here.
        if (m_content.running != FieldTripRunningControls::none
            && FieldTripDetailContent::togglesToResume(state) != m_content.toggleResumes)
            refresh();
    });
    connectState(&state.document(), &DocumentState::storedSampleTripChanged, [this, &state] {
        // Only the presence of a copy counts: one that changes but still exists leaves the flag
        // true and causes no refresh.
        if (m_content.isPreview && state.document().storedSampleTrip().has_value() != m_content.previewOpensStoredCopy)
            refresh();
    });
    connectState(&state.document(), &DocumentState::tripChanged, [this, &state](int row) {
        // `row` is looked up in trips() as the list stands when the signal arrives, so it must be
        // a valid index at that moment.
        if (state.document().trips().at(row).id == m_tripId)  // a recorded fix, a rename or a finish
            refresh();
    });
    refresh();
}

void FieldTripDetailViewModel::setTripId(const QString& id)
{
    if (id == m_tripId)
        return;
    m_tripId = id;
    // This also clears `manageable`. Otherwise going from stored trip A to an unknown id B would
    // look to refresh() like the loss of a stored trip, and the pages of B would be closed.
    m_content = {};  // what another trip showed says nothing of this one
    refresh();
}

void FieldTripDetailViewModel::refresh()
{
    // Read before m_content is overwritten, because only the step from stored to gone closes the
    // page. A page opened on an unknown id was never manageable, so it stays open with `exists`
    // false.
    const bool wasStored = m_content.manageable;
    if (const StateParts* state = parts())
        m_content = FieldTripDetailContent::of(*state, m_tripId);
    else
        m_content = {};
    emit contentChanged();
    // Detached parts empty the content too, but that says nothing about the trip, so no pages
    // close then.
    if (wasStored && !m_content.exists && parts())
        closeOnceGone();
}

void FieldTripDetailViewModel::closeOnceGone()
{
    // Queued: the pages close after the change that removed the trip has been told everywhere,
    // and this page (which closing destroys) is not in the middle of it.
    QMetaObject::invokeMethod(
        this, [this] {
            // Parts and trip are looked up again when the queued call runs, since either may have
            // changed by then: a trip that is back under its id keeps its pages. With `this` as
            // the context, Qt drops the call if the page is destroyed first.
            const StateParts* state = parts();
            if (state && !state->document().trip(m_tripId))
                FieldTripDetailActions::closePagesOf(*state, m_tripId);
        },
        Qt::QueuedConnection);
}

QVariantMap FieldTripDetailViewModel::contentMap() const
{
    const FieldTripDetailContent& c = m_content;
    // Indexed by the enum's value, so the order must match FieldTripRunningControls: sampleWalk is
    // 2, the third name. A new enumerator needs its name here, or the lookup reads past the end.
    static const char* const running[] = {"none", "recording", "sampleWalk"};
    return {
        {"exists", c.exists},
        {"title", c.exists ? c.title : text(K::fieldUntitledTrip)},
        {"pill", c.sourcePill ? text(*c.sourcePill) : QString()},
        {"dateLine", c.dateLine},
        {"isPreview", c.isPreview},
        {"previewNote", text(c.previewNote)},
        {"previewButton", text(c.previewButton)},
        {"isSampleCover", c.isSampleCover},
        {"coverDate", c.coverDate},
        {"coverTitle", c.coverTitle},
        {"distance", c.distance},
        {"ascent", c.ascent},
        {"duration", c.duration},
        {"points", c.points},
        {"running", QString::fromLatin1(running[int(c.running)])},
        {"toggleLabel", text(c.toggleResumes ? K::recordingResume : K::recordingPause)},
        {"showsExport", c.showsExport},
        {"exportEnabled", c.exportEnabled},
        {"manageable", c.manageable},
        {"source", c.trip ? c.trip->source : QString()},
        {"language", rawValue(language())},
    };
}

QString FieldTripDetailViewModel::menu() const { return FieldTripText::actionsHint(language()); }

FieldRouteData FieldTripDetailViewModel::route() const
{
    return FieldRouteData{m_content.trip ? m_content.trip->segments : QList<QSSegment>{}};
}

void FieldTripDetailViewModel::previewAction()
{
    // The flag is passed as last derived, not looked up again, so a press acts on the card the
    // user saw.
    if (const StateParts* state = parts())
        FieldTripDetailActions::preview(*state, m_content.previewOpensStoredCopy);
}

void FieldTripDetailViewModel::toggleRecording()
{
    if (const StateParts* state = parts())
        FieldTripDetailActions::toggleRecording(*state, m_tripId);
}

void FieldTripDetailViewModel::finishRecording()
{
    if (const StateParts* state = parts())
        FieldTripDetailActions::finishRecording(*state, m_tripId);
}

void FieldTripDetailViewModel::addSamplePoint()
{
    if (const StateParts* state = parts())
        FieldTripDetailActions::addSamplePoint(*state, m_tripId);
}

void FieldTripDetailViewModel::finishSampleWalk()
{
    if (const StateParts* state = parts())
        FieldTripDetailActions::finishSampleWalk(*state, m_tripId);
}

void FieldTripDetailViewModel::openShareCard()
{
    if (const StateParts* state = parts())
        FieldTripDetailActions::openShareCard(*state, m_tripId);
}

void FieldTripDetailViewModel::shareGPX()
{
    const StateParts* state = parts();
    if (!state)
        return;
    std::optional<ShareFile> file = FieldTripDetailActions::shareGPX(*state, m_tripId);
    // On failure a file already held stays as it was, and nothing is signalled.
    if (!file)
        return;
    // The same file again after the sheet was closed opens the sheet again.
    m_shareFile = std::move(file);
    emit shareFileChanged();
}

void FieldTripDetailViewModel::closeShare()
{
    // A second close finds no file and sends no signal.
    if (!m_shareFile)
        return;
    m_shareFile.reset();
    emit shareFileChanged();
}

void FieldTripDetailViewModel::askRename()
{
    if (const StateParts* state = parts())
        FieldTripActions::askRename(*state, m_tripId);
}

void FieldTripDetailViewModel::askDelete()
{
    if (const StateParts* state = parts())
        FieldTripActions::askDelete(*state, m_tripId);
}

bool FieldTripDetailViewModel::opensAtLaunch(const QString& name) const
{
    // Without parts the answer is false, so it means something only once the shell is attached.
    return parts() && parts()->shell().testDialog() == name;
}
