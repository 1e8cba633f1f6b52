#pragma once
// The springs of pressed feedback, segment selection and rolling readouts, as parameters of
// QML's SpringAnimation.
//
// A spring is described by its response (the period of the undamped oscillation, seconds) and
// its damping fraction (1 = critically damped). SpringAnimation instead steps
//   velocity += spring * (target - value) - damping * velocity;  value += velocity * 0.016
// every 16 ms, so its `spring` is the stiffness (2 pi / response)^2 and its `damping` the
// friction 2 * fraction * (2 pi / response), each multiplied by the 16 ms step.
// In QML: the singleton QSMotion (`SpringAnimation { spring: QSMotion.pressSpring; ... }`).
//
// Thread rule: pure.

#include <QObject>
#include <QtQml/qqmlregistration.h>

struct QSSpringParameters {
    double spring;
    double damping;
};
QSSpringParameters springAnimationParameters(double response, double dampingFraction);

class QSMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// Buttons that shrink while held: response 0.3 s, damping 0.72.
    Q_PROPERTY(double pressSpring READ pressSpring CONSTANT)
    Q_PROPERTY(double pressDamping READ pressDamping CONSTANT)
    /// Text buttons that dim while held: response 0.28 s, damping 0.78.
    Q_PROPERTY(double dimSpring READ dimSpring CONSTANT)
    Q_PROPERTY(double dimDamping READ dimDamping CONSTANT)
    /// Segment selection: response 0.22 s, damping 0.85.
    Q_PROPERTY(double selectSpring READ selectSpring CONSTANT)
    Q_PROPERTY(double selectDamping READ selectDamping CONSTANT)
    /// A readout's figures rolling to a new value: response 0.24 s, damping 0.85.
    Q_PROPERTY(double readoutSpring READ readoutSpring CONSTANT)
    Q_PROPERTY(double readoutDamping READ readoutDamping CONSTANT)

public:
    using QObject::QObject;
    static double pressSpring() { return springAnimationParameters(0.3, 0.72).spring; }
    static double pressDamping() { return springAnimationParameters(0.3, 0.72).damping; }
    static double dimSpring() { return springAnimationParameters(0.28, 0.78).spring; }
    static double dimDamping() { return springAnimationParameters(0.28, 0.78).damping; }
    static double selectSpring() { return springAnimationParameters(0.22, 0.85).spring; }
    static double selectDamping() { return springAnimationParameters(0.22, 0.85).damping; }
    static double readoutSpring() { return springAnimationParameters(0.24, 0.85).spring; }
    static double readoutDamping() { return springAnimationParameters(0.24, 0.85).damping; }
};
