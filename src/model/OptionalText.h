#pragma once
// A text that may be absent, in the space of one QString: absent is the null QString, and a
// present text is never null (an empty one is kept as a non-null empty string). It reads like
// std::optional<QString>, which costs 8 bytes more, and the trip records hold millions of these
// (a point's time, a trip's start and end). Writes go through assignment only, so the two states
// can't be confused through a reference. Thread rule: a plain value.

#include <QString>
#include <optional>
#include <type_traits>
#include <utility>

class OptionalText {
public:
    constexpr OptionalText() noexcept = default;
    constexpr OptionalText(std::nullopt_t) noexcept {}
    OptionalText(QString text) : m_text(present(std::move(text))) {}
    // Anything else a QString is made from (literals, views), as std::optional<QString> takes it.
    template <typename Text>
    requires(std::is_constructible_v<QString, Text&&> && !std::is_same_v<std::remove_cvref_t<Text>, QString> && !std::is_same_v<std::remove_cvref_t<Text>, OptionalText>)
        // The requires clause keeps copies and moves out; clang-tidy 14 reads only enable_if there.
        // NOLINTNEXTLINE(bugprone-forwarding-reference-overload)
        OptionalText(Text&& text) : m_text(present(QString(std::forward<Text>(text))))
    {
    }
    OptionalText(const std::optional<QString>& text) : m_text(text ? present(*text) : QString()) {}

    bool has_value() const noexcept { return !m_text.isNull(); }
    explicit operator bool() const noexcept { return has_value(); }
    const QString& operator*() const noexcept { return m_text; }
    const QString* operator->() const noexcept { return &m_text; }
    const QString& value() const
    {
        if (!has_value())
            throw std::bad_optional_access();
        return m_text;
    }
    template <typename U>
    QString value_or(U&& otherwise) const
    {
        return has_value() ? m_text : QString(std::forward<U>(otherwise));
    }
    void reset() noexcept { m_text = QString(); }
    const QString& emplace(QString text)
    {
        m_text = present(std::move(text));
        return m_text;
    }

    operator std::optional<QString>() const
    {
        return has_value() ? std::optional<QString>(m_text) : std::nullopt;
    }

    // As std::optional: absent equals absent only, and present texts compare as texts (QString
    // alone would take a null text for equal to an empty one).
    friend bool operator==(const OptionalText& a, const OptionalText& b) noexcept
    {
        return a.has_value() == b.has_value() && a.m_text == b.m_text;
    }
    template <typename Text>
    requires(!std::is_same_v<std::remove_cvref_t<Text>, OptionalText> && requires(const QString& s, const Text& t) { s == t; }) friend bool operator==(const OptionalText& a, const Text& b) noexcept
    {
        return a.has_value() && a.m_text == b;
    }
    friend bool operator==(const OptionalText& a, std::nullopt_t) noexcept { return !a.has_value(); }
    // Spelled out, or std::optional's own template would be taken and compare absent as unequal.
    friend bool operator==(const OptionalText& a, const std::optional<QString>& b) noexcept
    {
        return a.has_value() == b.has_value() && (!b || a.m_text == *b);
    }

private:
    static QString present(QString text)
    {
        if (!text.isNull())
            return text;
        static constexpr char16_t nothing[1] = {0};
        return QString::fromRawData(reinterpret_cast<const QChar*>(nothing), 0);
    }

    QString m_text;
};
// Qt's containers may move it with memcpy, as a QString.
Q_DECLARE_TYPEINFO(OptionalText, Q_RELOCATABLE_TYPE);
