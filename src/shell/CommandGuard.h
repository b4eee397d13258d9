#pragma once

#include <utility>

// Keeps a second command that changes the container from starting while one runs. Long operations let the
// window process events between pieces, so without it a click could delete, format or close the container
// under a copy that is still going on.
//
//     auto scope = m_guard.enter();
//     if (!scope)
//         return; // another change is running
//
// Every entry point of such a command (menu, toolbar, keys, drops) takes a scope first, and a timer skips its
// tick while busy(); what the command calls inside needs none.
class CommandGuard {
public:
    // Held while it lives; empty (false) when another scope was held already.
    class Scope {
    public:
        explicit Scope(bool* busy) : m_busy(busy) {
            if (m_busy)
                *m_busy = true;
        }
        Scope(Scope&& other) noexcept : m_busy(std::exchange(other.m_busy, nullptr)) {}
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        Scope& operator=(Scope&&) = delete;
        ~Scope() {
            if (m_busy)
                *m_busy = false;
        }
        explicit operator bool() const { return m_busy != nullptr; }

    private:
        bool* m_busy;
    };

    [[nodiscard]] Scope enter() { return Scope(m_busy ? nullptr : &m_busy); }
    bool busy() const { return m_busy; }

private:
    bool m_busy = false;
};
