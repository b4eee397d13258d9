#include "ContainerSession.h"

#include "Database.h"
#include "UserPassword.h"

QString ContainerOpening::refusal(const QString& name) const {
    switch (state) {
    case ContainerState::Unlocked:
    case ContainerState::Locked:
        return {};
    case ContainerState::ReadOnly:
        return QStringLiteral("%1 is read-only. Kistana needs to write to a container to open it.").arg(name);
    case ContainerState::InUse:
        return QStringLiteral("%1 is open in another Kistana window.").arg(name);
    case ContainerState::Busy:
        return QStringLiteral("%1 is in use by another program. Try again when it is done.").arg(name);
    case ContainerState::Failed:
        return QStringLiteral("%1 could not be opened: %2").arg(name, error.message);
    case ContainerState::NotContainer:
    case ContainerState::Missing:
        break;
    }
    return QStringLiteral("%1 is not a Kistana container, or it is damaged.").arg(name);
}

ContainerSession::~ContainerSession() {
    close();
}

ContainerOpening ContainerSession::open(const QString& path) {
    close();
    ContainerOpening opening;
    opening.state = UnlockContainer(path, &opening.error);
    if (opening.opened())
        m_path = path;
    return opening;
}

StoreResult ContainerSession::create(const QString& path) {
    close();
    StoreResult made = CreateNewComputer(path);
    if (made.ok())
        m_path = path;
    return made;
}

StoreResult ContainerSession::close() {
    const StoreResult locked = LockContainer(m_path);
    Databases::ForgetKeys();
    m_path.clear();
    m_provenVerifier.clear();
    return locked;
}

bool ContainerSession::passwordProven() const {
    const QString verifier = ReadUserPassword(m_path);
    return verifier.isEmpty() || verifier == m_provenVerifier;
}

bool ContainerSession::prove(const QString& typed) {
    const QString verifier = ReadUserPassword(m_path);
    if (!PasswordMatches(verifier, typed))
        return false;
    m_provenVerifier = verifier;
    return true;
}

StoreResult ContainerSession::setPassword(const QString& password) {
    StoreResult written = WriteUserPassword(password, m_path);
    // Taken as proven without hashing again: the user has just typed it.
    if (written.ok())
        m_provenVerifier = ReadUserPassword(m_path);
    return written;
}
