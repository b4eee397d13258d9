#include "Terminal.h"

#include "StopSignals.h"
#include "store/Database.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
constexpr qint64 kRedrawMs = 100;
} // namespace

Terminal::Terminal() : m_tty(::isatty(STDERR_FILENO) == 1) {}

void Terminal::print(const QString& line) {
    clearStatus();
    const QByteArray text = line.toUtf8() + '\n';
    write(text.constData(), text.size());
}

bool Terminal::write(const char* data, qint64 length) {
    if (m_outputError == 0 && std::fwrite(data, 1, size_t(length), stdout) != size_t(length))
        m_outputError = errno != 0 ? errno : EIO;
    return m_outputError == 0;
}

bool Terminal::finishOutput() {
    if (std::fflush(stdout) != 0 && m_outputError == 0)
        m_outputError = errno != 0 ? errno : EIO;
    if (m_outputError != 0 && m_outputError != EPIPE)
        message(QStringLiteral("Standard output could not be written: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(m_outputError))));
    return m_outputError == 0;
}

void Terminal::message(const QString& text) {
    clearStatus();
    std::fprintf(stderr, "kistana-cli: %s\n", text.toUtf8().constData());
}

void Terminal::status(const QString& text) {
    if (!m_tty)
        return;
    // One row of the terminal: a longer line would wrap, and clearing would reach its last row only.
    struct winsize size {};
    const int columns = ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1 ? size.ws_col : 80;
    // Back to the start of the line and clear it, so a shorter line leaves nothing behind.
    std::fprintf(stderr, "\r\033[K%s", text.left(columns - 1).toUtf8().constData());
    std::fflush(stderr);
    m_statusShown = true;
}

void Terminal::clearStatus() {
    if (!m_statusShown)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    m_statusShown = false;
}

void TerminalPrompts::showError(const QString& text, const QString&) {
    m_errorShown = true;
    m_terminal.message(text);
}

bool TerminalPrompts::askYesNo(const QString& text, const QString&) {
    m_errorShown = true;
    m_terminal.message(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) +
                       QStringLiteral(" No: there is no one to ask, so it is left as it is."));
    return false;
}

void TerminalPrompts::showInfo(const QString& text, const QString&) {
    m_terminal.message(text);
}

void TerminalProgress::open(const QString& title) {
    m_title = title;
    m_item.clear();
    m_percent = -1;
    show(true);
}

void TerminalProgress::setItem(const QString& item) {
    m_item = item;
    show(false);
}

void TerminalProgress::ShowProgress(qint64 done, qint64 total) {
    m_percent = total > 0 ? int(std::clamp<qint64>(done * 100 / total, 0, 100)) : 0;
    show(false);
}

void TerminalProgress::betweenSteps() {
    if (StopSignal() == 0)
        return;
    // Unwinding would commit the batch of the work in hand, half an item with it.
    if (Connection* db = Databases::Find(m_container); db && db->inTransaction())
        db->exec("ROLLBACK;");
    StopIfAsked();
}

void TerminalProgress::close() {
    m_title.clear();
    m_terminal.clearStatus();
}

void TerminalProgress::show(bool now) {
    if (m_title.isEmpty() || (!now && m_shown.isValid() && m_shown.elapsed() < kRedrawMs))
        return;
    m_shown.start();
    QString line = m_title;
    if (m_percent >= 0)
        line += QStringLiteral(" %1%").arg(m_percent, 3);
    if (!m_item.isEmpty())
        line += QLatin1Char(' ') + m_item;
    m_terminal.status(line);
}
