#pragma once

#include <QString>

struct CommandContext;

// Whether the container is too large to take more files: `maxStorage` (MB) above 0 and the container file's size
// in whole MB (remainder dropped) above it. It weighs the file as it is, not what a command is about to add.
bool StorageLimitReached(const QString& container, int maxStorage);

// The check that opens every adding command: when the limit is reached it shows "There is no more free space."
// and gives false, and the command adds nothing.
bool CheckStorageLimit(const CommandContext& ctx);
