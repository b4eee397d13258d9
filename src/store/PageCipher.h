#pragma once

// SQLCipher encrypts each page it writes (AES-256-CBC) and then signs the encrypted bytes (HMAC-SHA1), one pass after
// the other. Installed before the first keyed connection, this has both done in one pass (PageSeal): the same bytes
// on disk in about two thirds of the engine's time. Reading is left to the engine as it is, so every page written this
// way is checked by the engine's own code when it is read. Does nothing unless the processor has the instructions and
// the engine is the version whose interface this was built on.
void InstallPageCipher();

// Whether pages are written that way in this process.
bool PageCipherInstalled();

// How many pages this thread has written that way.
long long PagesSealedByThisThread();
