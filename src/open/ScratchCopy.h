#pragma once

#include "store/Database.h"

#include <QByteArray>
#include <QString>

// A short-lived disk file in the temporary folder through which a command passes content on its way into or out of
// the container (a phone-book entry, a clipboard capture). It is made empty and private when the object is made,
// and removed when the object goes, on every path. It lives in a private folder of its own inside the temporary
// folder, so it keeps its name without ever replacing a copy opened from the container (which may hold unsaved edits).
class ScratchCopy {
public:
    // Makes the file `name` in a new folder inside the temporary folder `folder`. A name that could leave the folder,
    // or a folder that is missing or open to others, makes nothing: status() says why.
    ScratchCopy(const QString& folder, const QString& name);
    ScratchCopy(const ScratchCopy&) = delete;
    ScratchCopy& operator=(const ScratchCopy&) = delete;
    ~ScratchCopy();

    // Whether the file was made, and if not, why.
    const StoreResult& status() const { return m_status; }
    const QString& path() const { return m_path; }
    // Replaces the file's content by `bytes`. Fails, saying why, when the file was not made or cannot be written.
    StoreResult write(const QByteArray& bytes);
    // The file's content; empty when it cannot be read.
    QByteArray read() const;

private:
    QString m_folder; // its own folder, removed with it
    QString m_path;
    StoreResult m_status;
};

// Text as the program writes it into a file: UTF-8, every line break (LF or CR LF) written as CR LF.
QByteArray DiskText(const QString& text);
