#pragma once
// The one way the state's parts make a derived reading notify: a table of readings, each with the
// change signals of the fields it reads (of the part itself or of a part below it), wired once at
// construction. A row's inputs are field signals or the in-place change of one row.
// Thread rule: main thread.

#include <QObject>
#include <initializer_list>
#include <cstddef>

template <typename Sender> struct ChangeInput {
    using FieldSignal = void (Sender::*)();
    using RowSignal = void (Sender::*)(int);
    ChangeInput(FieldSignal s) : field(s) {}
    ChangeInput(RowSignal s) : row(s) {}
    FieldSignal field = nullptr;
    RowSignal row = nullptr;
};

/// One reading of `Receiver` and the signals of `Sender` it follows.
template <typename Receiver, typename Sender = Receiver> struct ReadingDependency {
    void (Receiver::*reading)();
    std::initializer_list<ChangeInput<Sender>> inputs;
};

template <typename Receiver, typename Sender, std::size_t N>
void wireReadings(Receiver* receiver, const Sender* sender, const ReadingDependency<Receiver, Sender> (&table)[N])
{
    for (const ReadingDependency<Receiver, Sender>& dependency : table)
        for (const ChangeInput<Sender>& input : dependency.inputs) {
            if (input.field)
                QObject::connect(sender, input.field, receiver, dependency.reading);
            else
                QObject::connect(sender, input.row, receiver, dependency.reading);
        }
}
