#include "design/QSAccessibleButton.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <utility>

namespace {

/// The item's Accessible attached objects (Qt makes each a child of the item). A control can hold
/// two: the one its type made as accessibility started, and the one its QML's `Accessible.` set.
QObjectList attachedOf(const QObject* item)
{
    QObjectList out;
    for (QObject* child : item->children())
        if (child->inherits("QQuickAccessibleAttached"))
            out << child;
    return out;
}

/// The value of `property` that was set: the last attached object's that is not `unset`.
QVariant attachedValue(const QObjectList& attached, const char* property, const QVariant& unset)
{
    for (auto it = attached.rbegin(); it != attached.rend(); ++it)
        if (QVariant v = (*it)->property(property); v.isValid() && v != unset)
            return v;
    return unset;
}

/// Whether any attached object has that state.
bool attachedState(const QObjectList& attached, const char* property)
{
    return std::any_of(attached.begin(), attached.end(), [property](const QObject* a) { return a->property(property).toBool(); });
}

/// Whether Qt Quick puts the item in the accessibility tree: it has the attached object and is not
/// ignored (Qt keeps the two in one flag of the item).
bool isInTree(const QQuickItem* item)
{
    const QObjectList attached = attachedOf(item);
    return !attached.isEmpty() && !attachedState(attached, "ignored");
}

/// The children a screen reader meets under `item`: the nearest items in the tree, in item order.
void treeChildren(const QQuickItem* item, QList<QQuickItem*>& out)
{
    for (QQuickItem* child : item->childItems()) {
        if (isInTree(child))
            out << child;
        else
            treeChildren(child, out);
    }
}

bool holdsNoChildren(QAccessible::Role role)
{
    // As Qt Quick's own items: a control of these roles is read whole.
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::PageTab:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::ProgressBar: return true;
    default: return false;
    }
}

class AccessibleButton : public QAccessibleObject, public QAccessibleActionInterface {
public:
    explicit AccessibleButton(QQuickItem* item) : QAccessibleObject(item)
    {
        m_enabledWatch = QObject::connect(item, &QQuickItem::enabledChanged, item, [item] {
            QAccessible::State changed;
            changed.disabled = true;
            QAccessibleStateChangeEvent event(item, changed);
            QAccessible::updateAccessibility(&event);
        });
    }
    ~AccessibleButton() override { QObject::disconnect(m_enabledWatch); }

    QQuickItem* item() const { return static_cast<QQuickItem*>(object()); }

    QAccessibleInterface* parent() const override
    {
        QQuickWindow* window = item()->window();
        const QQuickItem* root = window ? window->contentItem() : nullptr;
        QQuickItem* p = item()->parentItem();
        while (p && p != root && !isInTree(p))
            p = p->parentItem();
        if (!p)
            return nullptr;
        if (p == root)
            return QAccessible::queryAccessibleInterface(window);
        return QAccessible::queryAccessibleInterface(p);
    }

    QList<QQuickItem*> children() const
    {
        QList<QQuickItem*> out;
        if (!holdsNoChildren(role()))
            treeChildren(item(), out);
        return out;
    }
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QQuickItem*> all = children();
        return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* iface) const override
    {
        return iface ? int(children().indexOf(qobject_cast<QQuickItem*>(iface->object()))) : -1;
    }

    QWindow* window() const override { return item()->window(); }

    QRect rect() const override
    {
        const QQuickItem* i = item();
        QQuickWindow* window = i->window();
        if (!window || !i->isVisible() || qFuzzyIsNull(i->opacity()))
            return {};
        QSizeF size(i->width(), i->height());
        if (size.isEmpty())
            size = QSizeF(i->implicitWidth(), i->implicitHeight());
        const QPointF topLeft = i->mapToScene(QPointF(0, 0));
        return {window->mapToGlobal(topLeft.toPoint()), size.toSize()};
    }

    QAccessible::Role role() const override
    {
        const QObjectList attached = attachedOf(item());
        for (auto it = attached.rbegin(); it != attached.rend(); ++it)
            if (const int role = (*it)->property("role").toInt(); role != QAccessible::NoRole)
                return QAccessible::Role(role);
        return roleOfType();
    }

    /// The role the control's type gives where the item sets none (as Qt's controls do).
    QAccessible::Role roleOfType() const
    {
        static const std::pair<const char*, QAccessible::Role> types[] = {
            {"QQuickRadioButton", QAccessible::RadioButton},
            {"QQuickCheckBox", QAccessible::CheckBox},
            {"QQuickSwitch", QAccessible::CheckBox},
            {"QQuickTabButton", QAccessible::PageTab},
            {"QQuickMenuItem", QAccessible::MenuItem},
        };
        for (const auto& [type, role] : types)
            if (item()->inherits(type))
                return role;
        return QAccessible::Button;
    }

    QString text(QAccessible::Text t) const override
    {
        const char* property = t == QAccessible::Name ? "name" : t == QAccessible::Description ? "description"
                                                                                               : nullptr;
        return property ? attachedValue(attachedOf(item()), property, QString()).toString() : QString();
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        const QQuickItem* i = item();
        {
            const QObjectList attached = attachedOf(i);
            const auto bit = [&attached](const char* name) { return attachedState(attached, name); };
            s.checkable = bit("checkable");
            s.checked = bit("checked");
            s.focusable = bit("focusable");
            s.focused = bit("focused");
            s.selected = bit("selected");
            s.selectable = bit("selectable");
            s.pressed = bit("pressed");
            s.checkStateMixed = bit("checkStateMixed");
            s.defaultButton = bit("defaultButton");
        }
        // A check box or radio button is checked as the control is, whether or not accessibility
        // was active when it last changed (the attached state follows only then).
        if (const QAccessible::Role r = role(); r == QAccessible::CheckBox || r == QAccessible::RadioButton) {
            s.checkable = true;
            if (const QVariant checked = i->property("checked"); checked.isValid())
                s.checked = checked.toBool();
        }
        if (!i->window() || !i->window()->isVisible() || !i->isVisible() || qFuzzyIsNull(i->opacity()))
            s.invisible = true;
        if (i->activeFocusOnTab())
            s.focusable = true;
        if (i->hasActiveFocus())
            s.focused = true;
        // What Qt Quick 6.4 leaves out.
        if (!i->isEnabled())
            s.disabled = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return QAccessibleObject::interface_cast(type);
    }

    QStringList actionNames() const override
    {
        switch (role()) {
        case QAccessible::CheckBox:
        case QAccessible::RadioButton: return {toggleAction(), pressAction()};
        case QAccessible::Button:
        case QAccessible::PageTab:
        case QAccessible::MenuItem: return {pressAction()};
        default: return {};
        }
    }
    void doAction(const QString& name) override
    {
        // As Qt Quick does: the item's own accessible<Name>Action() first, else the attached
        // object's signal (Accessible.onPressAction).
        const QByteArray method = "accessible" + name.toLatin1() + "Action";
        if (item()->metaObject()->indexOfMethod(method + "()") >= 0) {
            QMetaObject::invokeMethod(item(), method.constData());
            return;
        }
        const char* signal = name == pressAction() ? "pressAction" : name == toggleAction() ? "toggleAction"
                                                                                            : nullptr;
        if (signal)
            for (QObject* attached : attachedOf(item()))
                QMetaObject::invokeMethod(attached, signal);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QMetaObject::Connection m_enabledWatch;
};

QAccessibleInterface* buttonFactory(const QString&, QObject* object)
{
    // Asked for the most derived class first: the answer is the same for every class up the line.
    if (object && object->inherits("QQuickAbstractButton"))
        return new AccessibleButton(static_cast<QQuickItem*>(object));
    return nullptr;
}

}  // namespace

void installAccessibleButtons()
{
    static const bool installed = [] {
        QAccessible::installFactory(buttonFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
