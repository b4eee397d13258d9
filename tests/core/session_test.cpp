// The open container without a window: open, the password's proof, close and the lock, as a program without
// windows would use them.
#include "TestSupport.h"

#include "store/Container.h"
#include "store/ContainerSession.h"
#include "store/Database.h"
#include "store/FileLock.h"
#include "store/UserPassword.h"

namespace {

class SessionTest : public TempDirTest {
protected:
    // A locked container at `name` with the user password `password`.
    QString lockedContainer(const QString& name, const QString& password) {
        const QString file = path(name);
        MakeContainer(file);
        EXPECT_TRUE(WriteUserPassword(password, file).ok());
        EXPECT_TRUE(LockContainer(file).ok());
        return file;
    }
};

TEST_F(SessionTest, OpenProveAndClose) {
    const QString file = lockedContainer("c.kst", "pw");
    ContainerSession session;

    const ContainerOpening opening = session.open(file);

    EXPECT_EQ(opening.state, ContainerState::Locked);
    EXPECT_TRUE(opening.refusal(file).isEmpty());
    EXPECT_EQ(session.path(), file);
    EXPECT_TRUE(OpensAsContainer(file));
    EXPECT_TRUE(FileLock(file).busy()); // held against other programs
    EXPECT_FALSE(session.passwordProven());
    EXPECT_FALSE(session.prove("wrong"));
    EXPECT_FALSE(session.passwordProven());
    EXPECT_TRUE(session.prove("pw"));
    EXPECT_TRUE(session.passwordProven());

    EXPECT_TRUE(session.close().ok());
    EXPECT_FALSE(session.isOpen());
    EXPECT_FALSE(OpensAsContainer(file));
    EXPECT_FALSE(FileLock(file).busy());

    // The proof and the keys went with the close: the next open derives its key again and asks again.
    const int derivations = Databases::KeyDerivations();
    ASSERT_TRUE(session.open(file).opened());
    EXPECT_GT(Databases::KeyDerivations(), derivations);
    EXPECT_FALSE(session.passwordProven());
}

TEST_F(SessionTest, RefusedFilesLeaveNothingOpen) {
    const QString open = lockedContainer("open.kst", "");
    const QString busy = lockedContainer("busy.kst", "");
    FileLock otherWindow(busy);
    const struct {
        QString file;
        ContainerState state;
        const char* says;
    } cases[] = {
        {path("missing.kst"), ContainerState::Missing, "is not a Kistana container, or it is damaged."},
        {writeFile("notes.kst", QByteArray(32768, 'x')), ContainerState::NotContainer,
         "is not a Kistana container, or it is damaged."},
        {busy, ContainerState::InUse, "is open in another Kistana window."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        ContainerSession session;
        ASSERT_TRUE(session.open(open).opened());
        const QByteArray before = ReadAll(c.file);

        const ContainerOpening opening = session.open(c.file);

        EXPECT_EQ(opening.state, c.state);
        EXPECT_EQ(opening.refusal("it"), QString("it ") + c.says);
        EXPECT_FALSE(session.isOpen());
        EXPECT_FALSE(OpensAsContainer(open)); // the one open before was locked first
        EXPECT_TRUE(ReadAll(c.file) == before);
    }
}

TEST_F(SessionTest, TheEndOfTheSessionLocksTheContainer) {
    const QString file = lockedContainer("c.kst", "");
    {
        ContainerSession session;
        ASSERT_TRUE(session.open(file).opened());
        EXPECT_TRUE(session.passwordProven()); // no password to prove
    }
    EXPECT_FALSE(OpensAsContainer(file));
    EXPECT_EQ(UnlockContainer(file), ContainerState::Locked);
}

TEST_F(SessionTest, CreateAndSetPassword) {
    ContainerSession session;
    ASSERT_TRUE(session.create(path("new.kst")).ok());
    EXPECT_TRUE(session.passwordProven());

    ASSERT_TRUE(session.setPassword("s3cret").ok());
    EXPECT_TRUE(session.passwordProven()); // just set: proven without typing it again
    EXPECT_TRUE(PasswordMatches(ReadUserPassword(session.path()), "s3cret"));

    // Changed by another program meanwhile: the proof no longer holds.
    ASSERT_TRUE(WriteUserPassword("other", session.path()).ok());
    EXPECT_FALSE(session.passwordProven());
    EXPECT_TRUE(session.prove("other"));

    EXPECT_FALSE(ContainerSession().create(path("no folder/new.kst")).ok());
}

} // namespace
