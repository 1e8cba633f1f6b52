/*
 * Keeps a page's readings current by calling recompute() and then signalling readingsChanged. The
 * inputs given at construction, text changes and, while the page is shown, a repeating clock all
 * lead to refresh(), which does nothing without parts. It also holds whether the page's dialog is
 * open.
 */
#include "screens/pages/InstrumentPageModel.h"

InstrumentPageModel::InstrumentPageModel(QString dialogName, std::initializer_list<Input> inputs, QObject* parent)
    : ScreenModel(parent), m_dialogName(std::move(dialogName)), m_inputs(inputs)
{
    m_clock.setInterval(clockRefreshMilliseconds);
    connect(&m_clock, &QTimer::timeout, this, &InstrumentPageModel::refresh);
    connect(this, &ScreenModel::textsChanged, this, &InstrumentPageModel::refresh);
}

void InstrumentPageModel::partsAttached(const StateParts&)
{
    for (Input input : m_inputs)
        connectState(input, [this] { refresh(); });
    refresh();
}

void InstrumentPageModel::refresh()
{
    if (const StateParts* state = parts()) {
        recompute(*state);
        emit readingsChanged();
    }
}

void InstrumentPageModel::setShown(bool shown)
{
    // The running timer itself is the record of being shown, so a repeated call neither restarts
    // it nor signals.
    if (shown == m_clock.isActive())
        return;
    if (shown) {
        m_clock.start();
        refresh();  // the clock may have moved while the page was away
    } else {
        m_clock.stop();
    }
    emit shownChanged();
}

void InstrumentPageModel::setShowsDialog(bool shows)
{
    if (shows == m_showsDialog)
        return;
    m_showsDialog = shows;
    emit showsDialogChanged();
}

void InstrumentPageModel::openRequestedDialog()
{
    if (const StateParts* state = parts(); state && state->shell().testDialog() == m_dialogName)
        setShowsDialog(true);
}

bool InstrumentPageModel::closeDialog()
{
    // Read before closing, so the caller learns whether there was a dialog to close.
    const bool wasOpen = m_showsDialog;
    setShowsDialog(false);
    return wasOpen;
}
