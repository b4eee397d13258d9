/*
 * Keeps the list of copies written for opening and stores it as JSON in a private folder inside
 * the temporary folder, so a later run can recover it. begin() must be called first: it sets the
 * temporary folder, loads the record, drops unchanged copies and moves changed ones into the kept
 * folder, then empties the rest. Each change to the list is written back at once by save().
 * HasChanged compares the size, then the modification time, then a SHA-256 hash to decide whether
 * a copy was edited.
 */
#include "OpenedCopies.h"

#include "open/ContentHash.h"
#include "open/TempFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <iterator>
#include <sys/stat.h>

const QString OpenedCopies::kKeptFolder = QStringLiteral(".opened");

namespace {

const QString kRecordName = QStringLiteral("copies.json");

// One spelling per container file, however it was named when opened (relative, through a link).
QString ContainerKey(const QString& container) {
    const QFileInfo info(container);
    const QString canonical = info.canonicalFilePath();
    // A container that no longer exists has no canonical path, so its absolute path is used
    // instead.
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QJsonObject ToJson(const OpenedCopy& copy) {
    // Sizes and times are written as strings so that 64-bit values are not rounded by JSON's
    // double-precision numbers.
    return {{"container", copy.container},
            {"item", copy.item},
            {"copy", copy.copy},
            {"size", QString::number(copy.size)},
            {"modified", QString::number(copy.modified)},
            {"hash", QString::fromLatin1(copy.hash.toHex())}};
}

OpenedCopy FromJson(const QJsonObject& o) {
    return {o["container"].toString(),
            o["item"].toString(),
            o["copy"].toString(),
            o["size"].toString().toLongLong(),
            o["modified"].toString().toLongLong(),
            QByteArray::fromHex(o["hash"].toString().toLatin1())};
}

// Makes `folder` private (mode 0700) when missing; true when it is a private folder of the user's.
bool MakePrivateFolder(const QString& folder) {
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    // The result of mkdir is ignored because it fails on an existing folder; this check decides in
    // either case.
    return IsPrivateFolder(folder);
}

} // namespace

bool HasChanged(const OpenedCopy& copy) {
    const QFileInfo now(copy.copy);
    // A missing copy, or a link put in its place, has nothing to offer and counts as unchanged.
    if (!now.isFile() || now.isSymLink())
        return false;
    if (now.size() != copy.size)
        return true;
    // Saved with the same size: only the bytes tell, unless the file was not touched at all.
    if (now.lastModified().toMSecsSinceEpoch() == copy.modified)
        return false;
    return HashOfFile(copy.copy) != copy.hash;
}

QString OpenedCopies::keptFolder() const {
    // load() compares m_tempFolder with a path plus '/', so it ends in a separator and the two
    // parts join directly.
    return m_tempFolder + kKeptFolder;
}

bool OpenedCopies::isKept(const OpenedCopy& copy) const {
    return QFileInfo(copy.copy).path() == keptFolder();
}

void OpenedCopies::begin(const QString& tempFolder) {
    m_tempFolder = tempFolder;
    load();
    // Unchanged copies are forgotten here, and clear() then deletes their files with the rest of
    // the folder.
    m_copies.removeIf([](const OpenedCopy& copy) { return !HasChanged(copy); });
    // One that cannot be moved is not kept: clear() forgets it with the rest of the folder.
    for (const OpenedCopy& copy : QList<OpenedCopy>(m_copies))
        keep(copy);
    clear();
}

bool OpenedCopies::clear() {
    m_copies.removeIf([&](const OpenedCopy& copy) { return !isKept(copy); });
    save();
    // The kept folder is spared only while copies remain; when none do, save() has already removed
    // the record.
    return ClearTemp(m_tempFolder, m_copies.isEmpty() ? QString() : kKeptFolder);
}

void OpenedCopies::add(const QString& container, const QString& item, const QString& copy) {
    const QFileInfo written(copy);
    OpenedCopy made{ContainerKey(container), item, copy, written.size(), written.lastModified().toMSecsSinceEpoch(),
                    HashOfFile(copy)};
    // A copy written again at the same path replaces its earlier entry instead of adding a second
    // one.
    m_copies.removeIf([&](const OpenedCopy& c) { return c.copy == copy; });
    m_copies << made;
    save();
}

QList<OpenedCopy> OpenedCopies::select(const std::function<bool(const OpenedCopy&)>& wanted) const {
    QList<OpenedCopy> found;
    std::copy_if(m_copies.begin(), m_copies.end(), std::back_inserter(found), wanted);
    return found;
}

QList<OpenedCopy> OpenedCopies::changed(const QString& container) const {
    const QString key = ContainerKey(container);
    return select([&](const OpenedCopy& copy) { return copy.container == key && HasChanged(copy); });
}

std::optional<OpenedCopy> OpenedCopies::changedAt(const QString& copy) const {
    for (const OpenedCopy& c : m_copies) {
        if (c.copy == copy && HasChanged(c))
            return c;
    }
    return std::nullopt;
}

QList<OpenedCopy> OpenedCopies::keptElsewhere(const QString& container) const {
    const QString key = container.isEmpty() ? QString() : ContainerKey(container);
    return select([&](const OpenedCopy& copy) { return isKept(copy) && copy.container != key; });
}

void OpenedCopies::forget(const OpenedCopy& copy) {
    if (isKept(copy))
        QFile::remove(copy.copy);
    m_copies.removeIf([&](const OpenedCopy& c) { return c.copy == copy.copy; });
    save();
}

bool OpenedCopies::keep(const OpenedCopy& copy) {
    if (isKept(copy))
        return true;
    if (!MakePrivateFolder(keptFolder()))
        return false;
    QString target;
    // The first free numbered name is taken: with kept-1 and kept-2 present, the copy becomes
    // kept-3.
    for (int n = 1; target.isEmpty() || QFileInfo::exists(target); ++n)
        target = keptFolder() + QStringLiteral("/kept-%1").arg(n);
    if (!QFile::rename(copy.copy, target))
        return false;
    // Every entry at the old path is pointed at the new one before the record is written.
    for (OpenedCopy& c : m_copies) {
        if (c.copy == copy.copy)
            c.copy = target;
    }
    save();
    return true;
}

void OpenedCopies::load() {
    m_copies.clear();
    // Only a record in a folder nobody else could have written is believed.
    if (!IsPrivateFolder(m_tempFolder) || !IsPrivateFolder(keptFolder()))
        return;
    QFile record(keptFolder() + QLatin1Char('/') + kRecordName);
    if (!record.open(QIODevice::ReadOnly))
        return;
    // A record that is not a JSON array yields no entries and leaves the list empty.
    for (const QJsonValue& value : QJsonDocument::fromJson(record.readAll()).array()) {
        const OpenedCopy copy = FromJson(value.toObject());
        // A copy is only ever in the temporary folder or the kept one: nothing else is moved or deleted.
        const QString folder = QFileInfo(copy.copy).path() + QLatin1Char('/');
        if (folder == m_tempFolder || isKept(copy))
            m_copies << copy;
    }
}

void OpenedCopies::save() const {
    const QString folder = keptFolder();
    const QString file = folder + QLatin1Char('/') + kRecordName;
    if (m_copies.isEmpty()) {
        QFile::remove(file);
        // rmdir removes only an empty folder, so kept files still inside keep the folder in place.
        QDir().rmdir(folder);
        return;
    }
    if (!MakePrivateFolder(folder))
        return;
    QJsonArray entries;
    for (const OpenedCopy& copy : m_copies)
        entries << ToJson(copy);
    QSaveFile record(file);
    if (!record.open(QIODevice::WriteOnly))
        return;
    // The record is readable and writable by the owner alone, and commit() replaces the old record
    // in one step.
    record.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    record.write(QJsonDocument(entries).toJson(QJsonDocument::Compact));
    record.commit();
}
