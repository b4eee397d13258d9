#pragma once

#include <QString>
#include <optional>
#include <utility>

// Keeps a second command that changes the container from starting while one runs. Long operations let the
// window process events between pieces, so without it a click could delete, format or close the container
// under a copy that is still going on.
//
//     auto scope = m_guard.enter(QStringLiteral("Add File"));
//     if (!scope)
//         return; // another change is running: m_guard.running() names it
//
// Every entry point of such a command (menu, toolbar, keys, drops) takes a scope first, and a timer skips its
// tick while busy(); what the command calls inside needs none.
class CommandGuard {
public:
    // Held while it lives; empty (false) when another scope was held already.
    class Scope {
    public:
        explicit Scope(CommandGuard* guard) : m_guard(guard) {}
        Scope(Scope&& other) noexcept : m_guard(std::exchange(other.m_guard, nullptr)) {}
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        Scope& operator=(Scope&&) = delete;
        ~Scope() {
            if (m_guard)
                m_guard->m_running.reset();
        }
        explicit operator bool() const { return m_guard != nullptr; }

    private:
        CommandGuard* m_guard;
    };

    // `name` is the command as the user knows it (its menu caption), so that a refused one can say what it waits
    // for.
    [[nodiscard]] Scope enter(const QString& name) {
        if (m_running)
            return Scope(nullptr);
        m_running = name;
        return Scope(this);
    }
    bool busy() const { return m_running.has_value(); }
    // The name of the command holding the guard; empty when none does.
    QString running() const { return m_running.value_or(QString()); }

private:
    std::optional<QString> m_running;
};
