#pragma once
// Speaks a short text to assistive technology (a screen reader). The state layer knows only this
// interface; the app shell supplies one that posts an accessibility alert event, tests a recorder.
// Thread rule: main thread.

#include <QString>

class Announcer {
public:
    virtual ~Announcer() = default;
    virtual void announce(const QString& text) = 0;
};
