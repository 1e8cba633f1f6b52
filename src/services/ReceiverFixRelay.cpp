/*
 * Joins relays to readers through two process-wide collections: a hash from path to reader and a
 * list of the live relays. Starting, stopping and registering a reader all end in follow(), which
 * alone makes or drops the signal connection, so these calls may come in any order.
 */
#include "services/ReceiverFixRelay.h"

#include <QHash>
#include <QList>

namespace {

QHash<QString, QPointer<QGeoPositionInfoSource>>& readers()
{
    static QHash<QString, QPointer<QGeoPositionInfoSource>> registered;
    return registered;
}

QList<ReceiverFixRelay*>& relays()
{
    static QList<ReceiverFixRelay*> alive;
    return alive;
}

}  // namespace

ReceiverFixRelay::ReceiverFixRelay(QString path, QObject* parent)
    : QGeoPositionInfoSource(parent), m_path(std::move(path))
{
    relays().append(this);
}

ReceiverFixRelay::~ReceiverFixRelay()
{
    // Leaving the list keeps a later registerReader() from calling follow() on a destroyed relay.
    relays().removeOne(this);
    disconnect(m_link);
}

void ReceiverFixRelay::registerReader(const QString& path, QGeoPositionInfoSource* reader)
{
    readers().insert(path, reader);
    for (ReceiverFixRelay* relay : std::as_const(relays()))
        if (relay->m_path == path)
            relay->follow();
}

void ReceiverFixRelay::follow()
{
    // A stopped relay takes null as its reader, so stopping runs the same path as losing one.
    QGeoPositionInfoSource* reader = m_running ? readers().value(m_path).data() : nullptr;
    // Without this return, a second startUpdates() would needlessly remake the connection to the
    // same reader.
    if (m_link && reader == m_reader)
        return;
    disconnect(m_link);
    m_link = {};
    m_reader = reader;
    if (reader)
        m_link = connect(reader, &QGeoPositionInfoSource::positionUpdated, this, &QGeoPositionInfoSource::positionUpdated);
}

QGeoPositionInfo ReceiverFixRelay::lastKnownPosition(bool fromSatellitePositioningMethodsOnly) const
{
    // follow() clears m_reader on stop, so a stopped relay gives an invalid position even if the
    // reader has one.
    return m_reader ? m_reader->lastKnownPosition(fromSatellitePositioningMethodsOnly) : QGeoPositionInfo();
}

void ReceiverFixRelay::startUpdates()
{
    m_running = true;
    follow();
}

void ReceiverFixRelay::stopUpdates()
{
    m_running = false;
    follow();
}

void ReceiverFixRelay::requestUpdate(int)
{
    // Nothing asks for a single position; the reader's next one comes while updates run.
}
