#pragma once
// The two kinds of the capsule button: the filled main action and the glass secondary one.
// In QML: QSButtonKind.Primary, QSButtonKind.Secondary. Thread rule: constant.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace QSButtonKind {
Q_NAMESPACE
QML_ELEMENT
enum Kind {
    Primary,
    Secondary
};
Q_ENUM_NS(Kind)
}  // namespace QSButtonKind
