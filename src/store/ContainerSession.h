#pragma once

#include "platform/ProgressView.h"
#include "store/Container.h"

#include <QString>

// What came of opening a container file.
struct ContainerOpening {
    // Unlocked or Locked (as it lay on disk) when it opened; PasswordKeyed when only its password can open it
    ContainerState state = ContainerState::Missing;
    StoreResult error; // why, for Failed
    // Whether the session holds it: a container keyed with its user password is read only once prove() succeeds.
    bool opened() const {
        return state == ContainerState::Unlocked || state == ContainerState::Locked ||
               state == ContainerState::PasswordKeyed;
    }
    // Why the file shown to the user as `name` did not open, as one sentence for a message; empty when it opened.
    QString refusal(const QString& name) const;
};

// The open container of a run: its file, this program's hold on it and whether the user has proven its password.
// Only that proof is kept, never the password: a typed password is hashed once, and later checks (every refresh of
// the list) ask passwordProven(). A container keyed with its user password can be read only once prove() has made
// its key from the password; the key is kept, never the password, and wiped by close(). At most one container is open:
// opening or making another closes the one before, and so does the end of the session, so no container is left
// unlocked. A window holds one and asks it; a program without a window does the same, with the password given up front:
//
//     ContainerSession session;
//     if (const ContainerOpening o = session.open(path); !o.opened())
//         return fail(o.refusal(path));
//     if (!session.passwordProven() && !session.prove(password))
//         return fail("Incorrect Password.");
class ContainerSession {
public:
    ContainerSession() = default;
    ContainerSession(const ContainerSession&) = delete;
    ContainerSession& operator=(const ContainerSession&) = delete;
    ~ContainerSession();

    // The open container's file; empty while none is open.
    const QString& path() const { return m_path; }
    bool isOpen() const { return !m_path.isEmpty(); }

    // Closes any open container, then unlocks the one at `path` and holds it (UnlockContainer). A file that does not
    // open is left as it was and nothing is open; the result says why. A password is not proven yet.
    ContainerOpening open(const QString& path);
    // New Computer: closes any open container and makes a new, empty one without a password at `path`, open from
    // then on (CreateNewComputer). Nothing is open when it fails.
    StoreResult create(const QString& path);
    // Locks the open container and lets other programs have it, wipes the keys kept for reopening files and forgets
    // the proof: afterwards no container is open, whatever the result. Fails, saying why, when it could not be
    // locked; success when none was open.
    StoreResult close();

    // Whether the open container has no user password or the user has proven it. Asks the stored verifier each
    // time, so a password changed since, as by another program, must be proven anew.
    bool passwordProven() const;
    // Verifies `typed` against the open container's password (slow by design: once per typed password). True when
    // it matches, and proven from then on; a wrong one leaves what was proven before as it was.
    bool prove(const QString& typed);
    // Sets the open container's user password (the empty text removes it) and re-keys the whole container for it
    // (RekeyContainer), reporting to `progress`. The password just set counts as proven. On failure the container
    // stays as it was, with its old password.
    StoreResult setPassword(const QString& password, ProgressView* progress = nullptr);

private:
    QString m_path;           // empty while none is open
    QString m_provenVerifier; // the stored verifier the user's password was proven against; empty when none was
    bool m_keyNeeded = false; // the open container is keyed with its user password, and its key is not made yet
};
