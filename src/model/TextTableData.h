#pragma once
// The rows of the bilingual text table as constant data: one row per key, UTF-16 literals, no
// particular order. TextTable turns them into its lookup on first use; nothing else should read
// them except the table's own tests.
// Thread rule: constant data.

#include "model/K.h"

#include <span>
#include <string_view>

struct TextTableRow {
    K key;
    std::u16string_view zh;
    std::u16string_view en;
};

/// Every row of the table.
std::span<const TextTableRow> textTableRows();
