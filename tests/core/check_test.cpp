// Check Container as the window runs it: one message saying the container is sound or listing what is wrong.
#include "CommandSupport.h"
#include "fileops/AddFiles.h"
#include "fileops/Maintenance.h"
#include "store/ContainerCheck.h"
#include "store/ModDataBase.h"

#include <QFile>

namespace {

class CheckTest : public CommandTest {};

TEST_F(CheckTest, SoundContainerIsSaidToBeSound) {
    ASSERT_TRUE(MakeFile("Kistana\\a.txt", writeFile("a.txt", "a"), container).ok());
    Check(ctx());
    EXPECT_EQ(progress.events, QStringList({"open:Checking Container ...", "close"}));
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
    EXPECT_EQ(prompts.infos, QStringList({"Check Container|c.kst is sound: 1 entry and 1 content checked."}));
}

TEST_F(CheckTest, ProblemsAreListedInOneMessageAndNothingChanges) {
    ASSERT_TRUE(MakeFile("Kistana\\a.txt", writeFile("a.txt", "a"), container).ok());
    ASSERT_TRUE(MakeFile("Kistana\\b.txt", writeFile("b.txt", "b"), container).ok());
    ASSERT_TRUE(RemoveChild("Kistana", "Kistana\\a.txt", container).ok());
    ASSERT_TRUE(DeleteRecord("Files", "Kistana\\b.txt", container).ok());
    Databases::Close(container);
    const QByteArray before = ReadAll(container);
    Check(ctx());
    Databases::Close(container);
    EXPECT_EQ(ReadAll(container), before);
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(prompts.errors.first(), "Check Container|Problems found in c.kst (2):\n\n"
                                      "Kistana\\b.txt is listed as a file, but its content is missing.\n"
                                      "Kistana\\a.txt is stored, but no folder lists it as a file.");
}

// A page that fails its check spoils the rest of its read; the check still goes on to every later content, so each
// damaged item is named and every content is counted.
TEST_F(CheckTest, EveryDamagedContentIsNamedNotOnlyTheFirst) {
    const auto pages = [this] { return QFile(container).size() / kCipherPageSize; };
    QList<qint64> middlePages; // of the pages each content added
    for (const char* name : {"a.bin", "b.bin", "c.bin"}) {
        const qint64 before = pages();
        ASSERT_TRUE(MakeFile(QStringLiteral("Kistana\\") + name, writeFile(name, Pattern(200'000)), container).ok());
        middlePages << (before + 1 + pages()) / 2;
    }
    Databases::Close(container);
    for (const qint64 page : {middlePages[0], middlePages[2]})
        FlipBit(container, (page - 1) * kCipherPageSize + kCipherPageSize / 3);

    QStringList found; // our own findings; SQLite's page findings name no item
    const CheckOutcome outcome = CheckContainer(container, [&](const ContainerProblem& p) {
        if (!p.path.isEmpty() || p.what.startsWith("The list"))
            found << p.text();
    });
    EXPECT_TRUE(outcome.result.ok()) << outcome.result.message.toStdString();
    EXPECT_EQ(outcome.contents, 3);
    EXPECT_EQ(found, QStringList({"Kistana\\a.bin is damaged in the container: a page failed its check.",
                                  "Kistana\\c.bin is damaged in the container: a page failed its check."}));
}

} // namespace
