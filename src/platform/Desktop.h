#pragma once

#include <QString>

// The desktop's services: opening a file or link with the program the desktop associates.
class Desktop {
public:
    virtual ~Desktop() = default;
    // True once the desktop has taken the request (not when a program has the file).
    virtual bool open(const QString& fileOrUrl) = 0;
};
