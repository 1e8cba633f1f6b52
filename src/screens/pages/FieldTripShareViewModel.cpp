/*
 * Holds the share page's choices and keeps its card in step with them and with the state. Each
 * setter hands choose() a copy of the choices with one field changed; a real change leads to
 * refresh(), which derives the content again. Saving renders from the trip id and choices, and the
 * file it returns is held until closeShare().
 */
#include "screens/pages/FieldTripShareViewModel.h"

#include "state/DocumentState.h"
#include "state/ShellState.h"
#include "state/StateParts.h"

FieldTripShareViewModel::FieldTripShareViewModel(QObject* parent) : ScreenModel(parent)
{
    connect(this, &ScreenModel::textsChanged, this, &FieldTripShareViewModel::refresh);
}

void FieldTripShareViewModel::partsAttached(const StateParts& state)
{
    for (PartSignal signal : std::initializer_list<PartSignal>{&DocumentState::tripsChanged, &DocumentState::previewTripChanged, &DocumentState::prefsChanged})
        connectState(signal, [this] { refresh(); });
    connectState(&state.document(), &DocumentState::tripChanged, [this, &state](int row) {
        if (state.document().trips().at(row).id == m_tripId)  // a recorded fix, a rename or a finish
            refresh();
    });
    refresh();
    // Tried here and in setTripId(), because parts and trip id may arrive in either order. With
    // parts first, the empty id makes this call return, and setTripId() opens the sheet later.
    openRequestedSheet();
}

void FieldTripShareViewModel::setTripId(const QString& id)
{
    if (id == m_tripId)
        return;
    m_tripId = id;
    refresh();
    openRequestedSheet();
}

void FieldTripShareViewModel::openRequestedSheet()
{
    const StateParts* state = parts();
    if (m_openedRequestedSheet || !state || m_tripId.isEmpty())
        return;
    if (state->shell().testDialog() == u"shareSheet" || state->shell().testDialog() == u"savePicker") {
        // Set before rendering, so the request is used up even when no file results, and a later
        // trip id does not start it again.
        m_openedRequestedSheet = true;
        renderAndShare();
    }
}

void FieldTripShareViewModel::refresh()
{
    m_content = parts() ? FieldTripShareContent::of(*parts(), m_tripId, m_choices) : FieldTripShareContent{};
    emit contentChanged();
}

void FieldTripShareViewModel::choose(FieldShareChoices choices)
{
    // Re-tapping the selected style, or setting a switch to what it is, changes nothing.
    if (choices == m_choices)
        return;
    m_choices = choices;
    // Sent before refresh(), so a listener sees the new choices while the card is still the former
    // one; contentChanged follows with the new card.
    emit choicesChanged();
    refresh();
}

QString FieldTripShareViewModel::styleName() const
{
    return m_choices.style == FieldShareStyle::dusk ? QStringLiteral("dusk") : QStringLiteral("dawn");
}

void FieldTripShareViewModel::setStyleName(const QString& name)
{
    // Any other name is ignored, which keeps the last `else` below from turning an unknown name
    // into dawn.
    if (name != u"dusk" && name != u"dawn")
        return;
    FieldShareChoices c = m_choices;
    c.style = name == u"dusk" ? FieldShareStyle::dusk : FieldShareStyle::dawn;
    choose(c);
}

void FieldTripShareViewModel::setHideStats(bool on)
{
    FieldShareChoices c = m_choices;
    c.hideStats = on;
    choose(c);
}

void FieldTripShareViewModel::setHideBrand(bool on)
{
    FieldShareChoices c = m_choices;
    c.hideBrand = on;
    choose(c);
}

void FieldTripShareViewModel::setHideEndpoints(bool on)
{
    FieldShareChoices c = m_choices;
    c.hideEndpoints = on;
    choose(c);
}

void FieldTripShareViewModel::renderAndShare()
{
    const StateParts* state = parts();
    if (!state)
        return;
    std::optional<ShareFile> file = fieldRenderAndShare(*state, m_tripId, m_choices, m_directory);
    if (!file)
        return;
    // Reached only with a written file; after a failure the file held before, if there was one,
    // stays.
    m_shareFile = std::move(file);
    emit shareFileChanged();
}

void FieldTripShareViewModel::closeShare()
{
    if (!m_shareFile)
        return;
    m_shareFile.reset();
    emit shareFileChanged();
}
