#pragma once
// Positions from gpsd, the daemon that owns GPS receivers on Linux, through its client library
// libgps (Debian's libgps-dev): gps_open(), gps_stream(WATCH_ENABLE | WATCH_JSON), and gps_read()
// whenever the socket has bytes (a QSocketNotifier on gps_fd). The socket is non-blocking, so a
// report cut off mid-line waits for its end instead of blocking the thread.
//
// Each TPV report with a 2D or 3D fix becomes one position (toPositionInfo):
//   coordinate          lat, lon; with altMSL as the altitude when the report has one (3D)
//   HorizontalAccuracy  from eph, gpsd's horizontal error estimate (95 %), brought to the radius
//                       every source gives (FixAccuracy.h: HDOP x 5 m)
//   VerticalAccuracy    from epv likewise, only beside altMSL: a fix without a sea-level height has
//                       no altitude
//   MagneticVariation   magvar, east positive
//   timestamp           the report's time (UTC); a report without time gives an invalid timestamp,
//                       which the location provider drops
// A report without a fix (mode 0 or 1), or without a finite coordinate, gives no position.
// No fix, as the receiver says it. gpsd 3.22 reports a receiver that lost its fix and repeats its
// last position (RMC status V, GGA quality 0) as a 3D fix (mode 3, eph as before), and its TPV
// carries no status then (libgps reads the missing status as 0, as it does for every fix), so the
// report cannot tell. The source also watches the receiver's NMEA sentences, which gpsd passes on
// before the report they go into (WATCH_NMEA): a report of a time that an RMC, GGA or GLL said is
// no fix gives no position, the serial reader's rule (fixStatement). A receiver that speaks no NMEA
// to gpsd (a binary protocol) sends no sentences: its reports count as gpsd gives them. Other
// reports (VERSION, DEVICES, SKY, ...) are read and passed over. A position older than the last one
// sent (gpsd hands on reports in the order the receiver sent them, and some receivers repeat an
// older epoch) is dropped, as the serial source drops one, so a recording's times never run back.
// A report without a height and its accuracy is held back up to heldReportMs: in its first cycles
// with a receiver gpsd reports an epoch after each of its sentences (after RMC: 2D, no height yet;
// after GGA: the height; after GSA: epv), and only the fullest report should count. A later report of the same time replaces
// the held one; one of another time sends it first. A receiver that gave no height for
// heightlessEpochsToTrust epochs in a row is taken to have none (a 2D receiver): its reports go
// out at once until a height comes again.
//
// The connection is made by startUpdates() and closed by stopUpdates(). Refused or lost (gpsd not
// running, stopped, restarted) -> errorOccurred(ClosedError) once, then a new attempt every
// retryIntervalMs until it answers again.
// Built without libgps (FELLMARK_HAVE_LIBGPS unset) the class still exists: startUpdates() logs
// that this build has no gpsd support and reports UnknownSourceError; answers() is false.
// Thread rule: the thread that made it, with its event loop.

#include "services/RetryAfterLoss.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QGeoPositionInfoSource>
#include <QTimer>
#include <array>
#include <cmath>
#include <memory>
#include <optional>

class GpsdPositionSource final : public QGeoPositionInfoSource {
    Q_OBJECT
public:
    static constexpr int retryIntervalMs = 3000;
    static constexpr int heldReportMs = 300;
    static constexpr int heightlessEpochsToTrust = 3;

    /// One TPV report as this source reads it; NaN where the report has no value.
    struct Report {
        int mode = 0;           ///< 0 not seen, 1 no fix, 2 2D, 3 3D
        double time = NAN;      ///< seconds since 1970, UTC
        double latitude = NAN;  ///< degrees
        double longitude = NAN;
        double altMSL = NAN;        ///< metres above mean sea level
        double eph = NAN;           ///< metres
        double epv = NAN;           ///< metres
        double magvar = NAN;        ///< degrees, east positive
        bool differential = false;  ///< a DGPS fix (status 2), for which gpsd's error model is finer
    };

    GpsdPositionSource(QString host, QString port, QObject* parent = nullptr);
    ~GpsdPositionSource() override;

    /// Whether this build reads gpsd at all.
    static bool isBuiltIn();
    /// Whether a gpsd answers at host:port now (it connects and closes at once).
    static bool answers(const QString& host, const QString& port);
    /// Whether a gpsd at host:port knows a receiver: it asks for gpsd's device list and waits
    /// for it up to `waitMs`. (A gpsd started by its socket with no receiver answers, but gives
    /// no fix.)
    static bool hasReceiver(const QString& host, const QString& port, int waitMs = 500);
    /// The mapping described above.
    static std::optional<QGeoPositionInfo> toPositionInfo(const Report& report);

    /// What an NMEA sentence says of its epoch's fix: RMC and GLL by their status (A), GGA by its
    /// quality (above 0); none for the other sentences and for a sentence without the field.
    struct Statement {
        int timeOfDayMs;  ///< the sentence's UTC time of day
        bool fix;
    };
    static std::optional<Statement> fixStatement(QByteArrayView sentence);

    QGeoPositionInfo lastKnownPosition(bool fromSatellitePositioningMethodsOnly = false) const override;
    PositioningMethods supportedPositioningMethods() const override { return SatellitePositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return m_error; }
    void startUpdates() override;
    void stopUpdates() override;
    void requestUpdate(int timeout = 0) override;

    bool isConnected() const;

private:
    struct Connection;
    void connectToDaemon();
    void readReports();
    void lose();
    void fail(Error error);
    void take(const QGeoPositionInfo& info);
    void takeSentence(QByteArrayView line);
    bool saidNoFix(const QDateTime& time) const;
    void forgetSentences();
    void sendHeld();

    QString m_host;
    QString m_port;
    std::unique_ptr<Connection> m_connection;
    RetryAfterLoss m_retry;
    QTimer m_holdTimer;
    std::optional<QGeoPositionInfo> m_held;
    int m_heightlessEpochs = 0;
    QGeoPositionInfo m_last;
    QDateTime m_lastSentTime;  // of this connection
    // The times of day of the last epochs a sentence said are no fix (-1: none), of this connection;
    // a few, as gpsd may report an epoch after the next one's first sentence.
    std::array<int, 8> m_noFixTimes{};
    std::size_t m_nextNoFix = 0;
    Error m_error = NoError;
    bool m_running = false;
};
