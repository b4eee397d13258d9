// kistana-key CONTAINER: asks for the container's user password without echo and prints the raw key that opens the
// container in the sqlcipher shell (PRAGMA key = "x'...'"). The password is read from the terminal, or from standard
// input when that is no terminal, never from the command line. Exit status 0 when the key was printed, 1 otherwise.
#include "store/Container.h"
#include "store/Secret.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// One line from standard input, without echo when it is a terminal.
QString ReadPassword() {
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        std::fprintf(stderr, "Password: ");
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fprintf(stderr, "\n");
    }
    const QString password = QString::fromStdString(line);
    std::fill(line.begin(), line.end(), '\0');
    return password;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kistana-key CONTAINER\n");
        return 1;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QString password = ReadPassword();
    bool locked = false;
    QByteArray key = ProvenPasswordKey(path, password, locked);
    Wipe(password);
    if (key.isEmpty()) {
        std::fprintf(stderr, "Incorrect Password, or no container keyed with a user password.\n");
        return 1;
    }
    QByteArray hex = key.toHex();
    std::printf("x'%s'\n", hex.constData());
    Wipe(hex);
    Wipe(key);
    if (locked)
        std::fprintf(stderr, "The container is locked: exchange its header blocks back before opening it.\n");
    return 0;
}
