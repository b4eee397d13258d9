#pragma once

#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include "shell/ui/FolderModel.h"
#include "shell/ui/Form1.h"
#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

#include <QLineEdit>
#include <utility>

// A main window (started up as at program start) with scripted prompts, and a container it can open.
class WindowTest : public TempDirTest {
protected:
    void SetUp() override { window.Form_Load(QString()); }
    void TearDown() override {
        window.close();
        TempDirTest::TearDown();
    }

    // Makes a container holding `children` (item paths; a name with a dot is filed as a file, one without as
    // a folder, in the given order) and opens it.
    QString openContainer(const QStringList& children = {}) {
        const QString file = path("c.kst");
        MakeContainer(file);
        for (const QString& child : children)
            addChild(file, child);
        window.OpenComputer(file);
        return file;
    }
    static void addChild(const QString& file, const QString& child, const char* type = nullptr) {
        const QString kind = type ? QString::fromLatin1(type) : NameOf(child).contains('.') ? "File" : "";
        AddChild(ParentOf(child).value_or(QString()), child, kind, file);
    }
    // Types `text` into the path box and presses Enter.
    void go(const QString& text) {
        window.Text1->setText(text);
        window.runCommand("Command6");
    }
    QStringList listed() const {
        QStringList texts;
        for (int row = 0; row < window.LV1->count(); ++row)
            texts << window.LV1->text(row);
        return texts;
    }
    QList<int> pictures() const {
        QList<int> found;
        for (int row = 0; row < window.LV1->count(); ++row)
            found << window.LV1->folder().item(row).picture;
        return found;
    }

    ScriptedPrompts prompts;
    RecordingDesktop desktop;
    Form1 window{prompts, desktop};
};
