#pragma once

#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "fileops/CommandContext.h"

// A fresh container and the scripted surroundings a command runs in.
class CommandTest : public TempDirTest {
protected:
    void SetUp() override;
    // The context of a command run in `folder` of the container.
    CommandContext ctx(const QString& folder = QStringLiteral("Kistana")) {
        return {container, folder, prompts, progress, settings};
    }

    QString container;
    ScriptedPrompts prompts;
    RecordingProgress progress;
    Settings settings;
};

// The names a container folder lists, in list order, folders marked with a trailing "\".
QStringList Listing(const QString& folder, const QString& container);
