#pragma once

#include "platform/ui/ImageList.h"

// The main window's two image lists, filled from the desktop's icon theme.
// IL1: 29 pictures of 32 × 32 for the file list and the toolbar (positions as in FolderPicture and the toolbar).
ImageList MakeIL1();
// IL2: 67 pictures of 16 × 16 for the menus, keyed "L1" to "L67" by position.
ImageList MakeIL2();
