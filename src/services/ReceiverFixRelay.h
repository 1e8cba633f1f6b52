#pragma once
// The fixes of a receiver that another reader owns: what the heading side's manager reads when the
// position source is a receiver on a device (a serial receiver, or a character device named as the
// NMEA log), so that the device is opened by one reader only (a second one would split its
// sentences between the two, or be shut out by the first one's exclusive lock) and headings still
// get the receiver's magnetic variation for true north.
//
// The position reader of a device registers itself by the device's path as it was named
// (registerReader, done by LocationManager::createDefault); a relay of that path repeats every
// position the reader emits, exactly as delivered (its epochs merged, its no-fix epochs and late
// epochs already left out), while the relay's updates run. A relay made before its reader finds it
// when the reader registers; a reader that goes away leaves the relay silent until another
// registers. The reader's errors are not repeated: whether headings may run is not the receiver's
// business (a receiver the user may not open must not deny the compass).
// Thread rule: main thread only (the registry is not locked).

#include <QGeoPositionInfoSource>
#include <QPointer>
#include <QString>

class ReceiverFixRelay final : public QGeoPositionInfoSource {
    Q_OBJECT
public:
    explicit ReceiverFixRelay(QString path, QObject* parent = nullptr);
    ~ReceiverFixRelay() override;

    /// `reader` is now the one reader of the device at `path` (it replaces an earlier one).
    static void registerReader(const QString& path, QGeoPositionInfoSource* reader);

    QString path() const { return m_path; }
    /// Whether a reader of the path is registered and this relay repeats its positions now.
    bool isFollowing() const { return bool(m_link); }

    QGeoPositionInfo lastKnownPosition(bool fromSatellitePositioningMethodsOnly = false) const override;
    PositioningMethods supportedPositioningMethods() const override { return SatellitePositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return NoError; }
    void startUpdates() override;
    void stopUpdates() override;
    void requestUpdate(int timeout = 0) override;

private:
    void follow();

    QString m_path;
    QPointer<QGeoPositionInfoSource> m_reader;
    QMetaObject::Connection m_link;
    bool m_running = false;
};
