#pragma once

struct CommandContext;

// Defragment (Tools > "Defragment"): rebuilds the open container to give back the space of deleted contents,
// with the progress window titled "Defragmenting Files...". A failure is reported; the container then stays as it
// was. The file list needs no reload.
void Defragment(const CommandContext& ctx);

// Format (toolbar and Tools > "Format"): after "Are you sure?" (title "Format") answered Yes, makes the open
// container anew, empty, opened by the same user password. True when it was emptied: the window then shows the
// root folder. A failure is reported and leaves the container as it was.
bool Format(const CommandContext& ctx);

// Check Container (Tools > "Check Container"): checks the open container for damage with the progress window titled
// "Checking Container ...", changing nothing, then says in one message that it is sound or lists what is wrong
// (title "Check Container").
void Check(const CommandContext& ctx);
