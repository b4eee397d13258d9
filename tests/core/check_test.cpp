// Check Container as the window runs it: one message saying the container is sound or listing what is wrong.
#include "CommandSupport.h"
#include "fileops/AddFiles.h"
#include "fileops/Maintenance.h"
#include "store/ModDataBase.h"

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

} // namespace
