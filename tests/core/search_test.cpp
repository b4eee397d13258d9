#include "TestSupport.h"

#include "store/Container.h"
#include "store/Database.h"
#include "store/ItemSearch.h"
#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

namespace {

class SearchTest : public TempDirTest {
protected:
    void SetUp() override { fill("c.kst"); }
    void fill(const QString& name) {
        db = path(name);
        MakeContainer(db);
        // Filed out of alphabetical order, so that stored order shows.
        for (const char* item : {"Kistana\\Zeta", "Kistana\\été.jpg", "Kistana\\Zeta\\ÉTÉ 2.txt", "Kistana\\Zeta\\Deep",
                                 "Kistana\\Zeta\\Deep\\Été 3.jpg", "Kistana\\Alpha", "Kistana\\Alpha\\ДОМ.txt"})
            add(QString::fromUtf8(item));
    }
    void add(const QString& item) {
        ASSERT_TRUE(AddChild(*ParentOf(item), item, NameOf(item).contains('.') ? kFileType : QString(), db).ok());
    }
    // Files enough after the others for the lists to be read in several steps.
    void addMany() {
        add("Kistana\\Many");
        Batch batch(db);
        for (int i = 0; i < kMany; ++i)
            AddChild("Kistana\\Many", QString("Kistana\\Many\\f%1.txt").arg(i, 5, 10, QChar('0')), kFileType, db);
    }
    static constexpr int kMany = 17000;
    static QStringList Paths(const std::vector<ChildEntry>& found) {
        QStringList paths;
        for (const ChildEntry& entry : found)
            paths << entry.path + (entry.type == kFileType ? "" : "\\");
        return paths;
    }
    QStringList find(NameIndex& index, const char* part) {
        return Paths(index.find(NamePart(QString::fromUtf8(part)),
                                [this](const QString& folder, const StoreResult&) { unreadable << folder; }));
    }

    QString db;
    QStringList unreadable;
};

TEST_F(SearchTest, FindsPartsOfNamesIgnoringCaseInTheOrderOfTheTree) {
    NameIndex index(db);
    const struct {
        const char* part;
        QStringList found;
    } cases[] = {
        // Depth first, each folder's entries in stored order; folders are found as well as files.
        {"ÉTÉ", {"Kistana\\Zeta\\ÉTÉ 2.txt", "Kistana\\Zeta\\Deep\\Été 3.jpg", "Kistana\\été.jpg"}},
        {"дом", {"Kistana\\Alpha\\ДОМ.txt"}},
        {"e", {"Kistana\\Zeta\\", "Kistana\\Zeta\\Deep\\"}},
        {"é 2.T", {"Kistana\\Zeta\\ÉTÉ 2.txt"}},
        {"ete", {}}, // an accent is no letter case
    };
    for (const auto& c : cases)
        EXPECT_EQ(find(index, c.part).join("; ").toStdString(), c.found.join("; ").toStdString()) << c.part;
    EXPECT_TRUE(unreadable.isEmpty());
}

// Changes after the first search, those rolled back included, show in the next one without reading every list again.
TEST_F(SearchTest, KeepsInStepWithChanges) {
    NameIndex index(db);
    EXPECT_EQ(find(index, "3.jpg"), QStringList{"Kistana\\Zeta\\Deep\\Été 3.jpg"});

    add("Kistana\\Alpha\\new 3.jpg");
    ASSERT_TRUE(
        RenameChild("Kistana\\Zeta\\Deep", "Kistana\\Zeta\\Deep\\Été 3.jpg", "Kistana\\Zeta\\Deep\\old.jpg", db).ok());
    {
        Savepoint undone(Databases::Get(db));
        add("Kistana\\Alpha\\never 3.jpg");
        RemoveChild("Kistana\\Alpha", "Kistana\\Alpha\\new 3.jpg", db);
    } // rolled back
    EXPECT_EQ(find(index, "3.jpg"), QStringList{"Kistana\\Alpha\\new 3.jpg"});
    EXPECT_EQ(find(index, "old"), QStringList{"Kistana\\Zeta\\Deep\\old.jpg"});

    // A connection opened anew is not watched: its changes are found by reading the lists again.
    Databases::Close(db);
    add("Kistana\\late 3.jpg");
    EXPECT_EQ(find(index, "3.jpg"), (QStringList{"Kistana\\Alpha\\new 3.jpg", "Kistana\\late 3.jpg"}));

    // A second index takes the watch over; the first notices and reads the lists again.
    EXPECT_EQ(FindItems(db, NamePart("late"), {}).size(), 1u);
    add("Kistana\\Zeta\\later 3.jpg");
    EXPECT_EQ(find(index, "3.jpg").size(), 3);
}

// A search inside a transaction sees its changes; once they are rolled back, the next search does not.
TEST_F(SearchTest, ASearchBeforeARollbackIsNotLeftBehind) {
    NameIndex index(db);
    EXPECT_EQ(find(index, "3.jpg").size(), 1);
    {
        Savepoint undone(Databases::Get(db));
        add("Kistana\\Alpha\\never 3.jpg");
        EXPECT_EQ(find(index, "3.jpg").size(), 2);
    }
    EXPECT_EQ(find(index, "3.jpg"), QStringList{"Kistana\\Zeta\\Deep\\Été 3.jpg"});
}

// Entries no folder of the tree reaches (another folder's list, the password record) are not items.
TEST_F(SearchTest, OnlyItemsOfTheTreeAreFound) {
    AddChild("Kistana\\Gone", "Kistana\\Gone\\été lost.jpg", kFileType, db);
    AddChild("Kistana\\Alpha", "Kistana\\Elsewhere\\été stray.jpg", kFileType, db);
    WriteValue("MainKeys", "Default", "été", db);
    NameIndex index(db);
    EXPECT_EQ(find(index, "été").size(), 3);
}

// A damaged table is searched through its lists' index; when the lists cannot be read either, the search says so
// instead of finding nothing.
TEST_F(SearchTest, DamageIsWalkedAroundOrReported) {
    const auto rootPage = [this](const char* name) {
        Statement q = Databases::Get(db)->prepare("SELECT rootpage FROM sqlite_master WHERE name = ?1;");
        q.bind(1, QString::fromLatin1(name)).step();
        return q.int64(0);
    };
    const qint64 table = rootPage("MainKeys");
    const qint64 lists = rootPage("MainKeys_TreeKey");
    FlipBit(db, (table - 1) * kCipherPageSize + kCipherPageSize / 3);
    NameIndex index(db);
    EXPECT_EQ(find(index, "ДОМ"), QStringList{"Kistana\\Alpha\\ДОМ.txt"});
    EXPECT_TRUE(unreadable.isEmpty());

    FlipBit(db, (lists - 1) * kCipherPageSize + kCipherPageSize / 3);
    EXPECT_TRUE(find(index, "ДОМ").isEmpty());
    EXPECT_EQ(unreadable, QStringList{"Kistana"});
}

// Read on its own thread, the table finds what a search reading the lists itself finds.
TEST_F(SearchTest, TheListsReadOnAThreadAreSearchedAlike) {
    addMany();
    NameBuilder builder;
    ASSERT_TRUE(builder.start(db));
    builder.wait();
    ASSERT_TRUE(builder.result().ok());
    const NameTable table = builder.take();
    ASSERT_TRUE(table.complete());
    for (const char* part : {"ÉTÉ", "e", "f16999", "1.txt"}) {
        std::vector<ChildEntry> found;
        table.walk(kRootName, NamePart(QString::fromUtf8(part)), found);
        EXPECT_EQ(Paths(found), Paths(FindItems(db, NamePart(QString::fromUtf8(part)), {}))) << part;
    }
}

// Whatever the background read has reached when the container changes, the next search finds the changes: with the
// read paused as a command pauses it, or still reading (a write then waits for it), or with the connection opened
// anew meanwhile (the container rebuilt), which throws the read away.
TEST_F(SearchTest, ChangesWhileTheListsAreReadInTheBackgroundAreFound) {
    enum class During { Paused, Reading, Reopened };
    const struct {
        During during;
        bool resume; // the read goes on before the search, rather than the search reading what is left
    } cases[] = {{During::Paused, true}, {During::Paused, false}, {During::Reading, false}, {During::Reopened, true}};
    int round = 0;
    for (const auto& c : cases) {
        fill(QString("c%1.kst").arg(round++));
        addMany();
        NameIndex index(db);
        index.buildInBackground();
        if (c.during != During::Reading)
            index.pauseBuilding();
        if (c.during == During::Reopened)
            Databases::Close(db);
        // Rows early and late in the table: added, renamed and removed.
        add("Kistana\\Alpha\\new 3.jpg");
        EXPECT_TRUE(
            RenameChild("Kistana\\Zeta\\Deep", "Kistana\\Zeta\\Deep\\Été 3.jpg", "Kistana\\Zeta\\Deep\\old.jpg", db)
                .ok());
        EXPECT_TRUE(RemoveChild("Kistana\\Zeta", "Kistana\\Zeta\\ÉTÉ 2.txt", db).ok());
        EXPECT_TRUE(RemoveChild("Kistana\\Many", "Kistana\\Many\\f16999.txt", db).ok());
        if (c.resume)
            index.resumeBuilding();
        const int at = round;
        EXPECT_EQ(find(index, "3.jpg"), QStringList{"Kistana\\Alpha\\new 3.jpg"}) << at;
        EXPECT_EQ(find(index, "old"), QStringList{"Kistana\\Zeta\\Deep\\old.jpg"}) << at;
        EXPECT_EQ(find(index, "ÉTÉ"), QStringList{"Kistana\\été.jpg"}) << at;
        EXPECT_EQ(find(index, "f1699"),
                  (QStringList{"Kistana\\Many\\f16990.txt", "Kistana\\Many\\f16991.txt", "Kistana\\Many\\f16992.txt",
                               "Kistana\\Many\\f16993.txt", "Kistana\\Many\\f16994.txt", "Kistana\\Many\\f16995.txt",
                               "Kistana\\Many\\f16996.txt", "Kistana\\Many\\f16997.txt", "Kistana\\Many\\f16998.txt"}))
            << at;
    }
}

// An index let go while its lists are being read stops the reading first: the container can be locked at once.
TEST_F(SearchTest, AnIndexLetGoWhileReadingLeavesTheContainerFree) {
    addMany();
    {
        NameIndex index(db);
        index.buildInBackground();
    }
    ASSERT_TRUE(LockContainer(db).ok());
    EXPECT_EQ(UnlockContainer(db), ContainerState::Locked);
    EXPECT_EQ(FindItems(db, NamePart("f16999"), {}).size(), 1u);
}

} // namespace
