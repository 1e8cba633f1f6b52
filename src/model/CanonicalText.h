#pragma once
// Text equality and hashing by Unicode canonical equivalence, as every record compares its texts:
// "é" written as one code point equals "e" followed by a combining acute accent.
//
// Identical code units are equal without normalising; otherwise both sides are compared in
// Normalization Form C (Qt's quick check makes that free for text that is already composed).
// canonicalHash() hashes the NFC form, so equal texts hash alike. canonicalHash(double) treats
// 0 and -0 as one value, matching the numeric equality of the records' floating-point fields.
// Thread rule: pure functions; safe from any thread.

#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <optional>

bool canonicallyEqual(const QString& a, const QString& b);
bool canonicallyEqual(const std::optional<QString>& a, const std::optional<QString>& b);

size_t canonicalHash(const QString& text, size_t seed = 0);
/// Hashes a presence marker, then the value when there is one.
size_t canonicalHash(const std::optional<QString>& text, size_t seed = 0);

size_t canonicalHash(double value, size_t seed = 0);
size_t canonicalHash(const std::optional<double>& value, size_t seed = 0);

/// Numeric equality of optional numbers: both absent, or both present and `==` (NaN equals nothing).
inline bool numericallyEqual(const std::optional<double>& a, const std::optional<double>& b)
{
    return a.has_value() == b.has_value() && (!a || *a == *b);
}
