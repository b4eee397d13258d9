#pragma once

#include "ScriptedPrompts.h"

#include "fileops/CommandContext.h"

#include <cstdio>

// The progress window as a command sees it, keeping nothing: a recording one would weigh in the peak memory.
class QuietProgress : public ProgressView {
public:
    void open(const QString&) override {}
    void setItem(const QString&) override {}
    void ShowProgress(qint64, qint64) override {}
    void betweenSteps() override {}
    void close() override {}
};

// What a command of a benchmark runs in: scripted prompts, a quiet progress window, default settings.
struct Surroundings {
    ScriptedPrompts prompts;
    QuietProgress progress;
    Settings settings;
    CommandContext ctx(const QString& container, const QString& folder = QStringLiteral("Kistana")) {
        return {container, folder, prompts, progress, settings};
    }
    // Prints the messages the command showed, if any.
    void printErrors() const {
        if (!prompts.errors.isEmpty())
            std::printf("  %s\n", qPrintable(prompts.errors.join('\n').left(2000)));
    }
};
