/*
 * Turns a stream of scroll positions into the minimised flag by measuring how far the content has
 * moved since its last change of direction.
 */
#include "app/TabBarMinimizer.h"

void TabBarMinimizer::follow(double position, bool byUser)
{
    if (!byUser || !m_last) {
        m_last = m_turn = position;
        return;
    }
    if (position <= 0) {  // at the top, or pulled past it
        setMinimised(false);
        m_last = m_turn = position;
        return;
    }
    if (position == *m_last)
        return;
    const bool down = position > *m_last;
    if (down != m_down) {
        m_down = down;
        // Measured from the previous position: after scrolling up to 100, moves to 105 and 112
        // make 112 - 100 = 12, which minimises.
        m_turn = *m_last;
    }
    if (down && position - m_turn >= travel)
        setMinimised(true);
    else if (!down && m_turn - position >= travel)
        setMinimised(false);
    m_last = position;
}

void TabBarMinimizer::reset()
{
    m_last.reset();
    setMinimised(false);
}

void TabBarMinimizer::setMinimised(bool minimised)
{
    if (minimised == m_minimised)
        return;
    m_minimised = minimised;
    emit minimisedChanged();
}
