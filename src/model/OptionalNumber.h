#pragma once
// A number that may be absent, in the space of one double: absent is NaN. No reading of ours is
// ever NaN (the store's JSON has no such number, and files give none we keep), so nothing is
// lost; a NaN given to it reads as absent. It reads like std::optional<double>, which costs 8 bytes
// more, and the trip records hold millions of these (a point's elevation). Thread rule: a plain
// value.

#include <QtGlobal>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

class OptionalNumber {
public:
    constexpr OptionalNumber() noexcept = default;
    constexpr OptionalNumber(std::nullopt_t) noexcept {}
    constexpr OptionalNumber(double value) noexcept : m_value(value) {}
    constexpr OptionalNumber(const std::optional<double>& value) noexcept : m_value(value ? *value : absent) {}
    // Integers and floats, as std::optional<double> takes them.
    template <typename Number>
    requires(std::is_arithmetic_v<Number> && !std::is_same_v<Number, double> && !std::is_same_v<Number, bool>) constexpr OptionalNumber(Number value) noexcept : m_value(double(value))
    {
    }

    bool has_value() const noexcept { return !std::isnan(m_value); }
    explicit operator bool() const noexcept { return has_value(); }
    const double& operator*() const noexcept { return m_value; }
    double value() const
    {
        if (!has_value())
            throw std::bad_optional_access();
        return m_value;
    }
    double value_or(double otherwise) const noexcept { return has_value() ? m_value : otherwise; }
    void reset() noexcept { m_value = absent; }
    double emplace(double value) noexcept { return m_value = value; }

    operator std::optional<double>() const noexcept
    {
        return has_value() ? std::optional<double>(m_value) : std::nullopt;
    }

    // As std::optional: absent equals absent only, present numbers compare as numbers.
    friend bool operator==(const OptionalNumber& a, const OptionalNumber& b) noexcept
    {
        return a.has_value() == b.has_value() && (!a.has_value() || a.m_value == b.m_value);
    }
    friend bool operator==(const OptionalNumber& a, double b) noexcept { return a.has_value() && a.m_value == b; }
    friend bool operator==(const OptionalNumber& a, std::nullopt_t) noexcept { return !a.has_value(); }
    // Spelled out, or std::optional's own template would be taken and compare absent as unequal.
    friend bool operator==(const OptionalNumber& a, const std::optional<double>& b) noexcept
    {
        return a == OptionalNumber(b);
    }

private:
    static constexpr double absent = std::numeric_limits<double>::quiet_NaN();
    double m_value = absent;
};
Q_DECLARE_TYPEINFO(OptionalNumber, Q_PRIMITIVE_TYPE);
