/*
 * Runs the sheet's actions on one file, leaving the file work to ShareActions and turning outcomes
 * into toasts or a pending confirmation. Both saving steps go through write(): saveCopy() forbids
 * replacing, and a destination that exists is kept until confirmReplace() writes to it with
 * replacing allowed. A save that succeeds or fails, a cancel or a new path clears it.
 */
#include "screens/pages/ShareSheetModel.h"

#include "screens/pages/ShareActions.h"
#include "state/ShellState.h"
#include "state/StateParts.h"

#include <QFileInfo>

void ShareSheetModel::setPath(const QString& path)
{
    if (path == m_path)
        return;
    m_path = path;
    // The pending destination was chosen for the previous file; if it stayed, confirmReplace()
    // would write the new file there.
    setPendingReplace({});
    emit pathChanged();
}

QString ShareSheetModel::fileName() const
{
    return QFileInfo(m_path).fileName();
}

QStringList ShareSheetModel::saveNameFilters() const
{
    const QString suffix = QFileInfo(m_path).suffix();
    // Only the last suffix counts: "a.tar.gz" gives "GZ (*.gz)", and a name without a suffix gives
    // no filter.
    if (suffix.isEmpty())
        return {};
    return {QStringLiteral("%1 (*.%2)").arg(suffix.toUpper(), suffix)};
}

void ShareSheetModel::toast(K key)
{
    // Without an attached state the message is dropped, though the action itself has run.
    if (const StateParts* state = parts())
        state->shell().showToast(text(key));
}

void ShareSheetModel::setPendingReplace(const QString& destination)
{
    if (destination == m_pendingReplace)
        return;
    m_pendingReplace = destination;
    emit pendingReplaceChanged();
}

void ShareSheetModel::write(const QString& destination, bool replace)
{
    switch (ShareActions::saveCopy(m_path, destination, replace)) {
    case ShareActions::SaveOutcome::saved:
        // When confirmReplace() is the caller, destination refers to m_pendingReplace itself and
        // becomes empty here, so it must not be read afterwards.
        setPendingReplace({});
        toast(K::shareSaved);
        break;
    case ShareActions::SaveOutcome::needsReplaceConfirmation:
        setPendingReplace(destination);
        break;
    case ShareActions::SaveOutcome::failed:
        setPendingReplace({});
        toast(K::shareSaveCopyError);
        break;
    }
}

void ShareSheetModel::saveCopy(const QString& destination)
{
    write(destination, false);
}

void ShareSheetModel::confirmReplace()
{
    if (!m_pendingReplace.isEmpty())
        write(m_pendingReplace, true);
}

void ShareSheetModel::cancelReplace()
{
    setPendingReplace({});
}

void ShareSheetModel::open()
{
    if (!ShareActions::open(m_path))
        toast(K::shareOpenError);
}

void ShareSheetModel::copy()
{
    toast(ShareActions::copyToClipboard(m_path) ? K::shareCopied : K::shareCopyError);
}

bool ShareSheetModel::opensSavePicker() const
{
    return parts() && parts()->shell().testDialog() == u"savePicker";
}
