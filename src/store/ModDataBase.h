#pragma once

#include "Database.h"
#include "DiskFile.h"
#include "platform/ProgressView.h"

#include <QString>
#include <QStringList>
#include <functional>

// Record operations on the program's database files. Each takes the file's path as its last argument and
// does one job on it. Reads absorb every failure and give their defaults; writes give a StoreResult that most
// callers may ignore. Keys match TreeKey ignoring letter case for all of Unicode; records list in the order added.

// Contents move in pieces of this many bytes, the odd-sized piece first. A stored value keeps its first
// (odd-sized) piece in its Files record and each further piece in a FileSegments record (FileRow = the Files
// rowid, Seq = 1, 2, ...), the filler byte closing the last one. So no record nears SQLite's limit of
// 1,000,000,000 bytes, a file of any size fits, and each piece is written once, straight from memory.
constexpr qint64 kPieceSize = 7'500'000;

// Replaces any file at `path` by a new database without tables, keyed with the database password, or over `salt`
// as Databases::Create says.
StoreResult CreateDatabaseFile(const QString& path, const QByteArray& salt = {});
// Makes sure `table` exists, with columns given as "Name Type,..." in the types Memo, Text and OLEObject.
StoreResult CreateTable(const QString& table, const QString& columns, const QString& path);
// The statements CreateTable runs to make `table` with its indexes (and FileSegments beside Files); empty when the
// columns are not of that form.
QStringList TableStatements(const QString& table, const QString& columns);

QString ReadValue(const QString& table, const QString& key, const QString& defaultValue, const QString& path);
StoreResult WriteValue(const QString& table, const QString& key, const QString& value, const QString& path);
StoreResult DeleteRecord(const QString& table, const QString& key, const QString& path);
// The values and types under `key` in the order added. A list that cannot be read whole comes back empty with the
// reason (damage, or a busy or missing container); a key without records is an empty list and success.
StoreResult ListEntries(const QString& table, const QString& key, QStringList& values, QStringList& types,
                        const QString& path);
QString FindEntryType(const QString& table, const QString& key, const QString& value, const QString& path);
StoreResult AddEntry(const QString& table, const QString& key, const QString& value, const QString& type,
                     const QString& path);
StoreResult RemoveEntry(const QString& table, const QString& key, const QString& value, const QString& path);
StoreResult RenameRecordKey(const QString& table, const QString& oldKey, const QString& newKey, const QString& path);
// A file's content is copied piece by piece; `progress` hears how many bytes are done after each piece.
StoreResult CopyRecord(const QString& table, const QString& key, const QString& newKey, const QString& path,
                       ProgressView* progress = nullptr);

// Readers of stored contents check what they read: a page that fails its check, pieces missing, misnumbered or of
// the wrong size, or a missing filler byte give a result that is damaged() (see StoreResult), never a default.

// Contents move piece by piece: `progress` (none when null) hears how many bytes are done after each piece, and its
// betweenSteps() runs between pieces.

// Streams the disk file `source` into table Files as the value of `key`, followed by the filler byte.
// On failure (unreadable source, full disk) the content stored earlier under `key` stays as it was.
StoreResult StoreFile(const QString& source, const QString& key, const QString& path, ProgressView* progress = nullptr);
// Receives a stored file's bytes piece by piece, in order; a failure it gives ends the read with that failure.
using ContentSink = std::function<StoreResult(const char* data, qint64 length)>;
// Hands the stored file of `key`, all but the filler byte, to `sink` one piece at a time; the sink is not called when
// nothing is stored. The pieces' numbers and sizes are checked before the first byte goes out and each piece as it is
// read, so the sink never gets the bytes of a damaged page; the filler byte is checked after the last piece.
StoreResult ReadStoredFile(const QString& key, const QString& path, const ContentSink& sink,
                           ProgressView* progress = nullptr);
// Reads the stored file of `key` whole into `bytes`, all but the filler byte, over `db`: a connection of the caller's
// own, as a thread that reads the container beside the window holds. A file stored longer than `limit` is not read.
// On failure `bytes` is empty.
StoreResult ReadStoredBytes(Connection* db, const QString& key, qint64 limit, QByteArray& bytes);
// Why the disk path `dest` may not be written, nor a folder made there: it names the container at `path` or its
// journal. Success for any other path.
StoreResult RefuseContainersOwn(const QString& dest, const QString& path);
// Writes the stored file of `key` to `dest`, all but the filler byte. Nothing stored: `dest` is not touched.
// The disk file is replaced whole or not at all (DiskFile); `flush` says whether it reaches the disk before this
// returns.
StoreResult ExtractFile(const QString& key, const QString& dest, const QString& path, Flush flush = Flush::Now,
                        ProgressView* progress = nullptr);
// Checks the stored file of `key` as its readers do, without reading its bytes: its pieces' numbers and sizes, and
// the filler byte that closes it. Success when nothing is stored.
StoreResult CheckStoredFile(const QString& key, const QString& path);
// The stored length of `key` (the file's bytes plus the filler byte); 0 when nothing is stored, and 0 with `error`
// set when it cannot be told (a damaged content, a container that cannot be opened).
qint64 GetStoredSize(const QString& key, const QString& path, StoreResult* error = nullptr);
// Stored files longer than this (stored length) are neither previewed nor shown full screen, and open only after the
// user confirms.
constexpr qint64 kPictureSizeLimit = 52'428'800;

// Child lists of folders, filed in MainKeys under the folder's list key.
StoreResult ListChildren(const QString& folder, QStringList& paths, QStringList& types, const QString& path);
QString GetChildType(const QString& folder, const QString& childPath, const QString& path);
StoreResult AddChild(const QString& folder, const QString& childPath, const QString& type, const QString& path);
StoreResult RemoveChild(const QString& folder, const QString& childPath, const QString& path);
StoreResult RenameChild(const QString& folder, const QString& oldChildPath, const QString& newChildPath,
                        const QString& path);

// Numbered lists: records keyed "0", "1", ...; "Nothing" marks a free slot, the first missing slot ends the list.
int AddToNumberedList(const QString& table, const QString& value, const QString& path);
void RemoveFromNumberedList(const QString& table, const QString& value, const QString& path);
