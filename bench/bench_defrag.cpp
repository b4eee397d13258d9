// Figures for Defragment: a container of 2 GB holding 10,000 files, half of them deleted, rebuilt by Defragment
// against the engine's own VACUUM of a copy of the same container, run through the program's own connection (its
// key and collation), with the peak memory of each.
#include "BenchSupport.h"

#include "store/Container.h"
#include "store/Database.h"
#include "store/ModDataBase.h"
#include "store/Rebuild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cstdio>

namespace {

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;

QString FolderOf(int folder) {
    return QStringLiteral("Kistana\\Folder %1").arg(folder);
}
QString FileOf(int folder, int file) {
    return QStringLiteral("%1\\file %2.bin").arg(FolderOf(folder)).arg(file);
}

// A container of about `megabytes` MB holding kFolders × kFilesPerFolder files, then every other file deleted.
void Fill(const QString& dir, const QString& db, qint64 megabytes) {
    const qint64 fileSize = megabytes * 1'000'000 / (kFolders * kFilesPerFolder);
    const QString source = dir + "/source.bin";
    QFile out(source);
    QByteArray bytes(fileSize, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), fileSize / 4);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != fileSize)
        std::printf("  could not write %s\n", qPrintable(source));
    out.close();
    CreateNewComputer(db);
    {
        Batch batch(db);
        for (int f = 0; f < kFolders; ++f) {
            AddChild(QStringLiteral("Kistana"), FolderOf(f), QString(), db);
            for (int i = 0; i < kFilesPerFolder; ++i) {
                StoreFile(source, FileOf(f, i), db);
                AddChild(FolderOf(f), FileOf(f, i), QStringLiteral("File"), db);
            }
        }
    }
    {
        Batch batch(db);
        for (int f = 0; f < kFolders; ++f) {
            for (int i = 0; i < kFilesPerFolder; i += 2) {
                DeleteRecord(QStringLiteral("Files"), FileOf(f, i), db);
                RemoveChild(FolderOf(f), FileOf(f, i), db);
            }
        }
    }
    Databases::CloseAll();
    QFile::remove(source);
}

// What a folder lists and the stored size of its files, to show both rebuilt files hold the same.
QString Summary(const QString& db) {
    QString text;
    for (int f = 0; f < kFolders; f += 37) {
        QStringList paths, types;
        ListChildren(FolderOf(f), paths, types, db);
        text += QString::number(paths.size()) + ':' + QString::number(GetStoredSize(paths.value(0), db)) + ' ';
    }
    Databases::CloseAll();
    return text;
}

double MB(const QString& file) {
    return QFileInfo(file).size() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QString dir;
    qint64 megabytes = 0;
    if (!ScratchArguments(argc, argv, "defrag", dir, megabytes))
        return 2;
    const QString ours = dir + "/defragment.kst";
    const QString engine = dir + "/vacuum.kst";
    // Filled in a child, so the measured children start from a small process.
    InChild([&] {
        Fill(dir, ours, megabytes);
        return 0;
    });
    QFile::copy(ours, engine);
    std::printf("A container of %.0f MB with %d files, every other one deleted\n", MB(ours),
                kFolders * kFilesPerFolder);
    const double defrag =
        MeasureInChild("Defragment (copy, check, rename)", [&] { return DefragmentContainer(ours).ok(); });
    const double vacuum = MeasureInChild("VACUUM of a copy, through our connection", [&] {
        Connection* db = Databases::Get(engine);
        return db && db->exec("VACUUM;") == 0;
    });
    std::printf("  ratio %.2f (goal within 1.50: %s)\n", defrag / vacuum, defrag <= 1.5 * vacuum ? "met" : "MISSED");
    std::printf("  sizes: %.0f MB after Defragment, %.0f MB after VACUUM\n", MB(ours), MB(engine));
    std::printf("  contents %s\n", Summary(ours) == Summary(engine) ? "agree" : "DIFFER");
    QDir(dir).removeRecursively();
    return 0;
}
