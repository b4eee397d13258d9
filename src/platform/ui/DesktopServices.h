#pragma once

#include "platform/Desktop.h"

// Opens files and links with the desktop's associated program (xdg-open behind QDesktopServices).
class DesktopServices : public Desktop {
public:
    bool open(const QString& fileOrUrl) override;
};
