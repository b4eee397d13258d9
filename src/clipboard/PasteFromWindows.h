#pragma once

struct CommandContext;
class Clipboard;

// Paste from windows: stores the files and folders of the clipboard's file list (local ones, in their order) in the
// current folder, as a drop of them onto the file list does. Nothing when the clipboard holds no such list. The
// clipboard keeps its list, so the files can be pasted again. True when the drop ran: the window reloads its list.
bool PasteFromWindows(const CommandContext& ctx, const Clipboard& clipboard);
