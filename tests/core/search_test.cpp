#include "TestSupport.h"

#include "store/Database.h"
#include "store/ItemSearch.h"
#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

namespace {

class SearchTest : public TempDirTest {
protected:
    void SetUp() override {
        db = path("c.kst");
        MakeContainer(db);
        // Filed out of alphabetical order, so that stored order shows.
        for (const char* item : {"Kistana\\Zeta", "Kistana\\été.jpg", "Kistana\\Zeta\\ÉTÉ 2.txt", "Kistana\\Zeta\\Deep",
                                 "Kistana\\Zeta\\Deep\\Été 3.jpg", "Kistana\\Alpha", "Kistana\\Alpha\\ДОМ.txt"})
            add(QString::fromUtf8(item));
    }
    void add(const QString& item) {
        ASSERT_TRUE(AddChild(*ParentOf(item), item, NameOf(item).contains('.') ? kFileType : QString(), db).ok());
    }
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

} // namespace
