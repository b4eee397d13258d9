// Figures for the copies written for opening: what recording a copy (its SHA-256) adds to opening a big stored file,
// what finding the changed copies costs (a stat for an untouched copy, a hash for one saved with the same size), and
// storing a changed copy back beside storing the file over its item without the check.
#include "BenchSupport.h"
#include "CommandSurroundings.h"

#include "fileops/AddFiles.h"
#include "open/ChangedCopies.h"
#include "open/OpenItem.h"
#include "open/OpenedCopies.h"
#include "store/Container.h"
#include "store/Database.h"
#include "store/ModDataBase.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

// Rewrites the first bytes of `file` in place, keeping its size, as an editor saving a small change does.
void Touch(const QString& file) {
    QFile out(file);
    if (out.open(QIODevice::ReadWrite)) {
        out.write("changed");
        out.setFileTime(out.fileTime(QFileDevice::FileModificationTime).addSecs(1), QFileDevice::FileModificationTime);
    }
}

} // namespace

int main(int argc, char** argv) {
    QString dir;
    qint64 megabytes = 0;
    if (!ScratchArguments(argc, argv, "opened", dir, megabytes))
        return 2;
    const QString db = dir + "/open.kst";
    const QString temp = dir + "/temp/";
    CreateNewComputer(db);
    WriteRandomFile(dir + "/big.bin", megabytes * 1'000'000);
    MakeFile("Kistana\\big.bin", dir + "/big.bin", db);
    QFile::remove(dir + "/big.bin");
    std::printf("One stored file of %lld MB (seconds)\n", megabytes);

    Surroundings s;
    OpenedCopies copies;
    copies.begin(temp);
    RecordingDesktop desktop;
    const double extract = Seconds([&] { ExtractFile("Kistana\\big.bin", temp + "plain.bin", db); });
    s.prompts.yesNo = {true}; // the question for files over 50 MB
    const double open = Seconds([&] { OpenItem(s.ctx(db), "big.bin", copies, desktop); });
    std::printf("  %-44s %8.2f\n  %-44s %8.2f\n", "ExtractFile alone", extract, "OpenItem, the copy recorded", open);
    std::printf("  %-44s %8.4f\n", "changed(): untouched copy", Seconds([&] { copies.changed(db); }));
    Touch(temp + "big.bin");
    std::printf("  %-44s %8.2f\n", "changed(): copy saved with the same size", Seconds([&] { copies.changed(db); }));
    s.prompts.yesNo = {true};
    std::printf("  %-44s %8.2f\n", "OfferChangedCopies: stored over the item",
                Seconds([&] { OfferChangedCopies(s.ctx(db), copies, copies.changed(db)); }));
    s.printErrors();
    std::printf("  %-44s %8.2f\n", "MakeFile over the item alone",
                Seconds([&] { MakeFile("Kistana\\big.bin", temp + "big.bin", db); }));
    Databases::CloseAll();
    QDir(dir).removeRecursively();
    return 0;
}
