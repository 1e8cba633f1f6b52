/*
 * Plays scripted steps to the delegate and journals what is asked of the manager. play() stores a
 * step's new status or heading before it calls the delegate, so a delegate that reads the manager
 * back sees the new value. The overrides defined here append their name to the shared journal and
 * never call the delegate themselves.
 */
#include "services/FakeLocationManager.h"

FakeLocationManager::FakeLocationManager(AuthorizationStatus status, bool hasCompass)
    : m_status(status), m_hasCompass(hasCompass)
{
}

void FakeLocationManager::play(const Step& step)
{
    // get_if gives null for an alternative the step does not hold, so exactly one branch runs.
    // Without a delegate a status or heading is still stored, while locations and failures leave
    // no trace.
    if (const auto* change = std::get_if<AuthorizationChange>(&step)) {
        m_status = change->status;
        if (m_delegate)
            m_delegate->locationManagerDidChangeAuthorization(*this);
    } else if (const auto* delivery = std::get_if<Locations>(&step)) {
        if (m_delegate)
            m_delegate->locationManagerDidUpdateLocations(*this, delivery->locations);
    } else if (const auto* heading = std::get_if<PlatformHeading>(&step)) {
        m_heading = *heading;
        if (m_delegate)
            m_delegate->locationManagerDidUpdateHeading(*this, *heading);
    } else if (const auto* failure = std::get_if<Failure>(&step)) {
        if (m_delegate)
            m_delegate->locationManagerDidFailWithError(*this, failure->error);
    }
}

void FakeLocationManager::play(std::initializer_list<Step> steps)
{
    // Each step's delegate call returns before the next step starts; an empty list does nothing.
    for (const Step& step : steps)
        play(step);
}

void FakeLocationManager::setDelegate(LocationManagerDelegate* delegate)
{
    *m_calls << QStringLiteral("setDelegate");
    m_delegate = delegate;
}

AuthorizationStatus FakeLocationManager::authorizationStatus() const
{
    *m_calls << QStringLiteral("authorizationStatus");
    // Reads are journaled too, including those a delegate makes during play(), so an expected call
    // list has to count them.
    return m_status;
}

// Leaves the status as it is; the answer to the request comes when the test plays an
// AuthorizationChange.
void FakeLocationManager::requestWhenInUseAuthorization()
{
    *m_calls << QStringLiteral("requestWhenInUseAuthorization");
}

void FakeLocationManager::setDesiredAccuracy(double metres)
{
    *m_calls << QStringLiteral("setDesiredAccuracy");
    m_desiredAccuracy = metres;
}

void FakeLocationManager::setHeadingFilter(double degrees)
{
    *m_calls << QStringLiteral("setHeadingFilter");
    m_headingFilter = degrees;
}

void FakeLocationManager::startUpdatingLocation()
{
    *m_calls << QStringLiteral("startUpdatingLocation");
    // A flag, not a count: two starts and one stop leave it false, with three journal entries.
    m_updatingLocation = true;
}

void FakeLocationManager::stopUpdatingLocation()
{
    *m_calls << QStringLiteral("stopUpdatingLocation");
    m_updatingLocation = false;
}

void FakeLocationManager::startUpdatingHeading()
{
    *m_calls << QStringLiteral("startUpdatingHeading");
    m_updatingHeading = true;
}

void FakeLocationManager::stopUpdatingHeading()
{
    *m_calls << QStringLiteral("stopUpdatingHeading");
    m_updatingHeading = false;
    // heading() is empty from here until another heading is played.
    m_heading.reset();
}

void FakeLocationManager::setAllowsBackgroundLocationUpdates(bool on)
{
    *m_calls << QStringLiteral("setAllowsBackgroundLocationUpdates");
    m_allowsBackground = on;
}

void FakeLocationManager::setShowsBackgroundLocationIndicator(bool on)
{
    *m_calls << QStringLiteral("setShowsBackgroundLocationIndicator");
    m_showsIndicator = on;
}
