#pragma once

#include <QString>
#include <optional>

// Why an item was refused a place on the disk.
inline const QString kUnsafeDiskName =
    QStringLiteral("Its name cannot be used on the disk: it is empty, \".\" or \"..\", or holds \"/\" or a NUL.");

// The disk path that a stored name becomes inside the disk folder `folder`. Stored names come from whoever made the
// container, so a name that could leave or change the folder (empty, "." or "..", or holding "/" or NUL) gives
// nothing, and the caller refuses the item.
std::optional<QString> DiskPathFor(const QString& folder, const QString& name);
