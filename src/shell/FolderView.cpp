#include "FolderView.h"

#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

#include <QHash>

namespace {
const QHash<QString, int>& PicturesByExtension() {
    static const QHash<QString, int> table = [] {
        const std::pair<int, QStringList> rows[] = {
            {kPicture, {"jpg", "bmp", "gif", "jpeg"}},
            {kText, {"txt"}},
            {kArchive, {"zip", "rar", "cab"}},
            {kVideo, {"avi", "mpeg", "dat", "wmv", "mpg"}},
            {kSound, {"wav", "mp3", "rm", "mp4", "wma", "mid", "midi", "mp2"}},
            {kLibrary, {"dll", "ocx", "db"}},
            {kProgram, {"exe", "bat"}},
            {kAddressCard, {"pb"}},
        };
        QHash<QString, int> byExtension;
        for (const auto& [picture, extensions] : rows)
            for (const QString& extension : extensions)
                byExtension.insert(extension, picture);
        return byExtension;
    }();
    return table;
}
} // namespace

int GetIcon(const QString& FileName) {
    if (FileName.isEmpty())
        return kNoPicture;
    return PicturesByExtension().value(ExtensionOf(FileName).toLower(), kOtherFile);
}

std::vector<FolderItem> ReadFolder(const QString& iFolder, bool atRoot, const QString& container) {
    QStringList paths, types;
    ListChildren(iFolder, paths, types, container);
    std::vector<FolderItem> items;
    items.reserve(paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (paths[i].isEmpty())
            break;
        FolderItem item{NameOf(paths[i])};
        const bool isFolder = types[i].isEmpty();
        item.picture = isFolder ? (atRoot ? kHardDisk : kFolder) : GetIcon(item.text);
        items.push_back(std::move(item));
    }
    return items;
}
