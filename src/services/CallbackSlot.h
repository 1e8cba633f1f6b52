#pragma once
// The one callback slot of a provider. Calling keeps the installed callback alive for the length of
// the call, so a callback that replaces itself (the recorder chaining onto the location callback)
// never destroys the function that is running. Installing allocates once; calling never does.
// Thread rule: one thread.

#include <memory>
#include <utility>

template <typename Callback>
class CallbackSlot {
public:
    /// A copy of what was installed, or an empty callback.
    Callback get() const { return m_callback ? *m_callback : Callback{}; }

    void set(Callback callback)
    {
        m_callback = callback ? std::make_shared<const Callback>(std::move(callback)) : nullptr;
    }

    /// Calls the installed callback, if any. Pass copies of provider state, not references to it,
    /// since the callback may change that state while it runs.
    template <typename... Args>
    void operator()(const Args&... args) const
    {
        if (!m_callback)
            return;
        const std::shared_ptr<const Callback> running = m_callback;
        (*running)(args...);
    }

private:
    std::shared_ptr<const Callback> m_callback;
};
