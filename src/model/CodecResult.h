#pragma once
// The outcome of encoding or decoding a JSON form: a value, or an error that says what went wrong
// and, for reading, at which byte offset of the input. Never a partial value.
// Thread rule: a plain value.

#include <QString>
#include <utility>
#include <variant>

struct CodecError {
    QString message;
    qint64 offset = -1;  ///< byte offset in the input where reading stopped; -1 when writing
};

template <typename T>
class CodecResult {
public:
    CodecResult(T value) : m_state(std::move(value)) {}
    CodecResult(CodecError error) : m_state(std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    /// Only when ok().
    const T& value() const& { return std::get<0>(m_state); }
    T& value() & { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }

    /// Only when !ok().
    const CodecError& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, CodecError> m_state;
};
