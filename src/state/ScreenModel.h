#pragma once
// The base of every screen's and page's model: the parts of the state it reads, its texts in the
// interface language, and the values of the reading-source line under a screen's heading.
//
// A page model is a QML_ELEMENT named after its screen (FieldTrailView -> FieldTrailViewModel),
// made in QML with the parts it reads, one property each, from the AppState singleton:
// `FieldTrailViewModel { document: AppState.document; recording: AppState.recording }`, and in C++
// tests with attachParts(model, state). Every model reads the document (the interface language);
// a model that reads another part says so in its header with that part's property:
//   Q_PROPERTY(SensorState* sensors READ sensors WRITE setSensors NOTIFY partsChanged)
// (and `using ScreenModel::setSensors;` in its public section), likewise `recording` and `shell`.
// Before a document is given the texts are Chinese (the default language) and the source-line
// values are false.
//
// A subclass:
//   - declares its fixed texts in one table (ScreenTexts.h) and looks other texts up with
//     text(key, args); its text properties use NOTIFY textsChanged, which fires when the interface
//     language changes (and whenever a part is given or taken);
//   - connects the signals it reads in partsAttached(), which runs each time the last of the parts
//     it reads is given, whatever the order QML sets them in (connections to `this` there are
//     dropped by the base when any part goes or is replaced: make them with connectState()).
//   - writes only through the parts' operations.
//
// Thread rule: main thread, like the state.

#include "model/K.h"
#include "model/TextTable.h"
#include "state/ScreenTexts.h"
#include "state/StateParts.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <type_traits>

class DocumentState;
class RecordingState;
class SensorState;
class ShellState;

/// A change signal of one of the state's parts, for tables of what a reading depends on.
struct PartSignal {
    PartSignal(void (DocumentState::*s)()) : document(s) {}
    PartSignal(void (SensorState::*s)()) : sensors(s) {}
    PartSignal(void (RecordingState::*s)()) : recording(s) {}
    PartSignal(void (ShellState::*s)()) : shell(s) {}
    void (DocumentState::*document)() = nullptr;
    void (SensorState::*sensors)() = nullptr;
    void (RecordingState::*recording)() = nullptr;
    void (ShellState::*shell)() = nullptr;
};

// The source line's texts: "GPS position", what accessibility reads for the invisible live line,
// and the no-fix badge.
#define SCREEN_MODEL_TEXTS(X)            \
    X(liveSourceText, livePositionLabel) \
    X(noFixText, fieldNoFixBadge)

class ScreenModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_MOC_INCLUDE("state/DocumentState.h")
    /// The document read; set once in QML (`document: AppState.document`).
    Q_PROPERTY(DocumentState* document READ document WRITE setDocument NOTIFY partsChanged)
    /// The interface language's raw value ("zh", "en").
    Q_PROPERTY(QString language READ languageText NOTIFY textsChanged)
    // The source line (FieldSourceLine): live fix, sample mode, and its two texts.
    Q_PROPERTY(bool isSampleMode READ isSampleMode NOTIFY isSampleModeChanged)
    Q_PROPERTY(bool hasLiveLocation READ hasLiveLocation NOTIFY hasLiveLocationChanged)

public:
    explicit ScreenModel(QObject* parent = nullptr);
    ~ScreenModel() override;

    DocumentState* document() const;
    void setDocument(DocumentState* document);
    SensorState* sensors() const;
    RecordingState* recording() const;
    ShellState* shell() const;
    /// Whether every part this model reads is given.
    bool hasParts() const;
    /// The parts this model reads while all are given, else nullptr.
    const StateParts* parts() const { return hasParts() ? &m_parts : nullptr; }

    /// The interface language (Chinese without a document).
    Lang language() const;
    QString languageText() const;
    /// The text of `key` in the interface language, its placeholders filled from `args`.
    QString text(K key, const TrArgs& args = {}) const;

    bool isSampleMode() const;
    /// False unless the model reads the sensors and they have a live fix.
    bool hasLiveLocation() const;
    SCREEN_TEXTS(SCREEN_MODEL_TEXTS)

signals:
    /// A part was given, replaced or taken.
    void partsChanged();
    /// What parts() gives changed: every part read became given, one was replaced while all were,
    /// or one went. Whatever the model reads from the parts is to be read again.
    void attachmentChanged();
    void textsChanged();
    void isSampleModeChanged();
    void hasLiveLocationChanged();

protected:
    // The parts beyond the document: a subclass that reads one makes its setter public (`using`)
    // and declares its property.
    void setSensors(SensorState* sensors);
    void setRecording(RecordingState* recording);
    void setShell(ShellState* shell);
    /// Runs each time the last of the parts this model reads is given: connect what it reads here.
    virtual void partsAttached(const StateParts& parts);
    /// A connection from a given part to this model that ends when any part goes or is replaced.
    /// `slot` is a functor or a member function (a signal) of the subclass.
    template <typename Slot> void connectState(PartSignal signal, Slot&& slot)
    {
        using S = std::decay_t<Slot>;
        if constexpr (std::is_member_function_pointer_v<S>) {
            using Receiver = typename QtPrivate::FunctionPointer<S>::Object;
            connectPartSignal(signal, [this, slot] { (static_cast<Receiver*>(this)->*slot)(); });
        } else {
            connectPartSignal(signal, std::function<void()>(std::forward<Slot>(slot)));
        }
    }
    /// The same from any object of a part (its list models, a signal with an argument): the screen
    /// follows the object's own notifications, which come only once it has taken the change in.
    template <typename Sender, typename Signal, typename Slot>
    void connectState(const Sender* part, Signal signal, Slot&& slot)
    {
        using S = std::decay_t<Slot>;
        if constexpr (std::is_member_function_pointer_v<S>) {
            using Receiver = typename QtPrivate::FunctionPointer<S>::Object;
            m_connections << connect(part, signal, static_cast<Receiver*>(this), slot);
        } else {
            m_connections << connect(part, signal, this, std::forward<Slot>(slot));
        }
    }

private:
    void connectPartSignal(const PartSignal& signal, std::function<void()> slot);
    /// Whether this model reads the part whose property is `name`.
    bool reads(const char* name) const;
    /// After any part changed: connections made anew, the hook run when all are there, told.
    void partsReplaced();
    void dropConnections();
    QPointer<DocumentState> m_document;
    QPointer<SensorState> m_sensors;
    QPointer<RecordingState> m_recording;
    QPointer<ShellState> m_shell;
    StateParts m_parts;
    bool m_attached = false;  ///< m_parts held every part read when partsAttached() last ran
    bool hasAttached() const { return m_attached; }
    QList<QMetaObject::Connection> m_connections;
    Lang m_language = Lang::zh;
};
