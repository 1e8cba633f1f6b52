#pragma once
// What a launch tells the user when another copy owns the data folder and cannot be asked to show
// its window: that it did not answer, that it runs as another user, or that its hand-over socket
// cannot be opened, and that this launch ends without touching the data. The window's text is in
// the interface language the stored preferences name; the line for stderr is in English.
// Thread rule: a plain value and pure functions.

#include "model/Vocabularies.h"

#include <QString>
#include <optional>

struct OwnerNotice {
    enum class Why {
        silent,       ///< it holds the folder and gave no answer within `seconds`
        anotherUser,  ///< it runs as the user `uid`
        unreachable,  ///< its socket cannot be used: `detail`
    };
    Why why = Why::silent;
    QString folder;
    std::optional<long> pid;
    std::optional<unsigned> uid;
    QString detail;
    int seconds = 5;

    /// The notice in `language`; English also serves for stderr.
    QString text(Lang language) const;
    /// The close button's label.
    static QString closeLabel(Lang language);
};
