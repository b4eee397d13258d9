#pragma once

#include "platform/Clipboard.h"

// The desktop's clipboard through QClipboard; needs a QGuiApplication.
class SystemClipboard : public Clipboard {
public:
    const QMimeData* mimeData() const override;
    void clear() override;
};
