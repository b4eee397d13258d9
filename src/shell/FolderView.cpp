#include "FolderView.h"

#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

#include <QHash>
#include <optional>

namespace {
// Every extension of the table is at most four ASCII letters, so one folded into a number finds its picture
// without copying any text; that keeps listing a large folder cheap.
constexpr qsizetype kLongestExtension = 4;

std::optional<quint32> FoldedKey(QStringView extension) {
    if (extension.size() > kLongestExtension)
        return std::nullopt;
    quint32 key = 0;
    for (const QChar c : extension) {
        if (c.unicode() > 127)
            return std::nullopt;
        key = key << 8 | c.toLower().unicode();
    }
    return key;
}

const QHash<quint32, int>& PicturesByExtension() {
    static const QHash<quint32, int> table = [] {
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
        QHash<quint32, int> byKey;
        for (const auto& [picture, extensions] : rows)
            for (const QString& extension : extensions)
                byKey.insert(*FoldedKey(extension), picture);
        return byKey;
    }();
    return table;
}
} // namespace

int GetIcon(const QString& FileName) {
    if (FileName.isEmpty())
        return kNoPicture;
    const QStringView name(FileName);
    // A name without a dot is its own extension.
    const auto key = FoldedKey(name.mid(name.lastIndexOf(QLatin1Char('.')) + 1));
    return key ? PicturesByExtension().value(*key, kOtherFile) : kOtherFile;
}

std::vector<FolderItem> ReadFolder(const QString& iFolder, bool atRoot, const QString& container) {
    QStringList paths, types;
    ListChildren(iFolder, paths, types, container);
    std::vector<FolderItem> items;
    items.reserve(paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (paths[i].isEmpty())
            break;
        if (!IsChildOf(paths[i], iFolder)) // a child of the folder that shares this one's list
            continue;
        // The path becomes the name in place (NameOf without a copy).
        QString name = std::move(paths[i]);
        name.remove(0, name.lastIndexOf(QLatin1Char('\\')) + 1);
        const int picture = types[i].isEmpty() ? (atRoot ? kHardDisk : kFolder) : GetIcon(name);
        items.push_back({std::move(name), picture});
    }
    return items;
}
