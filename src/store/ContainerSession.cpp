/*
 * Holds the one open container of a run and the proof of its user password. open() and create()
 * close whatever was open first and keep the path only on success. close() locks the file, wipes
 * cached keys and drops the proof. A container keyed with its user password cannot be read until
 * prove() makes its key. For any other container, prove() checks the typed text against the stored
 * verifier, and passwordProven() compares that verifier with the one last proven.
 */
#include "ContainerSession.h"

#include "Database.h"
#include "Rebuild.h"
#include "UserPassword.h"

QString ContainerOpening::refusal(const QString& name) const {
    switch (state) {
    case ContainerState::Unlocked:
    case ContainerState::Locked:
    case ContainerState::PasswordKeyed:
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
    // NotContainer and Missing break out of the switch to reach this generic sentence.
    return QStringLiteral("%1 is not a Kistana container, or it is damaged.").arg(name);
}

ContainerSession::~ContainerSession() {
    close();
}

ContainerOpening ContainerSession::open(const QString& path) {
    // Closing first locks the earlier container before another is unlocked, so a failed open
    // leaves nothing open.
    close();
    ContainerOpening opening;
    opening.state = UnlockContainer(path, &opening.error);
    if (opening.opened())
        m_path = path;
    // PasswordKeyed counts as opened, so the path is held while the key still waits for prove().
    m_keyNeeded = opening.state == ContainerState::PasswordKeyed;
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
    m_keyNeeded = false;
    return locked;
}

bool ContainerSession::passwordProven() const {
    if (m_keyNeeded)
        return false;
    const QString verifier = ReadUserPassword(m_path);
    // An empty verifier means there is no user password. A verifier changed on disk since the
    // proof no longer equals the proven one, so it must be proven again.
    return verifier.isEmpty() || verifier == m_provenVerifier;
}

bool ContainerSession::prove(const QString& typed) {
    if (m_keyNeeded) {
        // The key made from the password proves it: the file reads only with the right one.
        const ContainerState state = UnlockWithPassword(m_path, typed);
        if (state != ContainerState::Locked && state != ContainerState::Unlocked)
            return false;
        m_keyNeeded = false;
        // Read only after unlocking, since the stored verifier cannot be read without the key.
        m_provenVerifier = ReadUserPassword(m_path);
        return true;
    }
    const QString verifier = ReadUserPassword(m_path);
    if (!PasswordMatches(verifier, typed))
        return false;
    m_provenVerifier = verifier;
    return true;
}

StoreResult ContainerSession::setPassword(const QString& password, ProgressView* progress) {
    StoreResult written = RekeyContainer(m_path, password, progress);
    // Taken as proven without hashing again: the user has just typed it.
    if (written.ok())
        m_provenVerifier = ReadUserPassword(m_path);
    return written;
}
