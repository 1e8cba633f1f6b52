#pragma once
// LS: one text in both interface languages, Simplified Chinese first, then English. The table's
// texts wrap static string data, so copying an LS or one of its texts allocates nothing.
// Thread rule: a plain value; the table's rows are shared read-only.

#include "model/Vocabularies.h"

#include <QString>

struct LS {
    QString zh;
    QString en;

    /// English when `lang` is en, Chinese otherwise.
    const QString& text(Lang lang) const { return lang == Lang::en ? en : zh; }

    bool operator==(const LS&) const = default;
};
