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
#include <concepts>
#include <optional>

bool canonicallyEqual(const QString& a, const QString& b);
size_t canonicalHash(const QString& text, size_t seed = 0);
size_t canonicalHash(double value, size_t seed = 0);

// The optional forms take std::optional and the records' compact OptionalText / OptionalNumber
// alike, without copying them into a std::optional first.
template <typename Maybe>
concept MaybeText = requires(const Maybe& m)
{
    {
        m.has_value()
        } -> std::convertible_to<bool>;
    {
        *m
        } -> std::convertible_to<const QString&>;
};
template <typename Maybe>
concept MaybeNumber = requires(const Maybe& m)
{
    {
        m.has_value()
        } -> std::convertible_to<bool>;
    {
        *m
        } -> std::same_as<const double&>;
};

template <MaybeText Maybe>
bool canonicallyEqual(const Maybe& a, const Maybe& b)
{
    return a.has_value() == b.has_value() && (!a.has_value() || canonicallyEqual(*a, *b));
}

/// Hashes a presence marker, then the value when there is one.
template <typename Maybe>
requires MaybeText<Maybe> || MaybeNumber<Maybe>
    size_t canonicalHash(const Maybe& value, size_t seed = 0)
{
    seed = QtPrivate::QHashCombine()(seed, value.has_value());
    return value.has_value() ? canonicalHash(*value, seed) : seed;
}

/// Numeric equality of optional numbers: both absent, or both present and `==` (NaN equals nothing).
template <MaybeNumber Maybe>
bool numericallyEqual(const Maybe& a, const Maybe& b)
{
    return a.has_value() == b.has_value() && (!a.has_value() || *a == *b);
}
