#pragma once
// The write of a painted item's property: the new value is stored and, when it differs from the
// old one, the property's NOTIFY signal is emitted and the item is scheduled for a repaint. Writing
// the same value again does neither, so a binding that re-evaluates to the same palette or label
// costs no paint. Returns whether the value changed, for setters that do more on a change (a layer
// of their own, a derived key).
//
//   void QSShape::setRadius(double v) { setPaintedProperty(*this, &QSShape::styleChanged, m_style.radius, v); }
//
// Thread rule: GUI thread, like the items.

#include <QQuickItem>
#include <concepts>

template <typename Item, typename Signaller, typename Field, typename Value>
requires std::derived_from<Item, Signaller>
bool setPaintedProperty(Item& item, void (Signaller::*notify)(), Field& field, const Value& value)
{
    if (field == value)
        return false;
    field = value;
    emit(item.*notify)();
    item.update();
    return true;
}
