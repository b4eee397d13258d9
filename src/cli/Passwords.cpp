#include "Passwords.h"

#include "StopSignals.h"
#include "store/Secret.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Longer input is no password but a wrong file.
constexpr qsizetype kLongestLine = 4096;

enum class LineEnd { Line, End, Failed };

// Reads one line of `fd` into `line`, byte by byte so nothing after it is taken from a descriptor shared with others.
// Waits in poll, which a signal always ends, so a stop is noted while waiting.
LineEnd ReadLine(int fd, QByteArray& line, QString& error) {
    line.clear();
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, -1) < 0) {
            if (errno == EINTR && StopSignal() == 0)
                continue;
            error = StopSignal() != 0 ? QString() : QString::fromLocal8Bit(std::strerror(errno));
            return LineEnd::Failed;
        }
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            return LineEnd::Failed;
        }
        if (n == 0)
            return line.isEmpty() ? LineEnd::End : LineEnd::Line;
        if (c == '\n')
            break;
        if (line.size() == kLongestLine) {
            error = QStringLiteral("a line is longer than %1 bytes.").arg(kLongestLine);
            return LineEnd::Failed;
        }
        line += c;
    }
    if (line.endsWith('\r'))
        line.chop(1);
    return LineEnd::Line;
}

// Turns off the echo of the terminal `fd` while it lives.
class NoEcho {
public:
    explicit NoEcho(int fd) : m_fd(fd) {
        m_saved = ::tcgetattr(fd, &m_old) == 0;
        termios quiet = m_old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        if (m_saved)
            ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    NoEcho(const NoEcho&) = delete;
    NoEcho& operator=(const NoEcho&) = delete;
    ~NoEcho() {
        if (m_saved)
            ::tcsetattr(m_fd, TCSAFLUSH, &m_old);
    }

private:
    int m_fd;
    termios m_old{};
    bool m_saved = false;
};

int OpenTerminal() {
    return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
}

} // namespace

std::optional<QStringList> ReadPasswordLines(int fd, int count, QString& error) {
    QStringList lines;
    bool ended = false;
    while (lines.size() < count) {
        QByteArray line;
        const LineEnd read = ended ? LineEnd::End : ReadLine(fd, line, error);
        if (read == LineEnd::Failed) {
            Wipe(line);
            for (QString& earlier : lines)
                Wipe(earlier);
            return std::nullopt;
        }
        ended = read == LineEnd::End;
        lines << QString::fromUtf8(line);
        Wipe(line);
    }
    return lines;
}

std::optional<QStringList> ReadPasswordFile(const QString& path, int count, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    return ReadPasswordLines(file.handle(), count, error);
}

bool HasTerminal() {
    const int fd = OpenTerminal();
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::optional<QString> AskPassword(const QString& prompt) {
    const int fd = OpenTerminal();
    if (fd < 0)
        return std::nullopt;
    const QByteArray question = prompt.toUtf8();
    QByteArray line;
    QString error;
    LineEnd read;
    {
        const NoEcho quiet(fd);
        [[maybe_unused]] const ssize_t asked = ::write(fd, question.constData(), size_t(question.size()));
        read = ReadLine(fd, line, error);
        // The Enter that ended the line was not shown.
        [[maybe_unused]] const ssize_t ended = ::write(fd, "\n", 1);
    }
    ::close(fd);
    std::optional<QString> password;
    if (read != LineEnd::Failed)
        password = QString::fromUtf8(line);
    Wipe(line);
    return password;
}
