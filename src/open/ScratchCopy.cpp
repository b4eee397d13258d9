#include "ScratchCopy.h"

#include "open/TempFolder.h"
#include "store/DiskName.h"

#include <QDir>
#include <QFile>
#include <QUuid>

// Each failure sets m_status and leaves m_path empty, so write refuses and the destructor removes
// nothing that was not made.
ScratchCopy::ScratchCopy(const QString& folder, const QString& name) {
    if (!IsPrivateFolder(folder)) {
        m_status = StoreResult::Failure(
            QStringLiteral("The temporary folder %1 is missing or open to other users.").arg(folder));
        return;
    }
    // A fresh 128-bit id keeps two copies of one name apart; the leading dot hides the folder.
    const QString own = QStringLiteral(".scratch-") + QUuid::createUuid().toString(QUuid::Id128);
    if (!QDir(folder).mkdir(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        m_status = StoreResult::Failure(QStringLiteral("A folder could not be made in %1.").arg(folder));
        return;
    }
    m_folder = QDir(folder).filePath(own);
    const auto path = DiskPathFor(m_folder, name);
    // DiskPathFor gives nothing for a name that could leave m_folder.
    if (!path) {
        m_status = StoreResult::Failure(QStringLiteral("%1: %2").arg(name, kUnsafeDiskName));
        return;
    }
    // m_path is set only once MakePrivateFile succeeds.
    m_status = MakePrivateFile(*path);
    if (m_status.ok())
        m_path = *path;
}

// File first: rmdir removes only an empty folder.
ScratchCopy::~ScratchCopy() {
    if (!m_path.isEmpty())
        QFile::remove(m_path);
    if (!m_folder.isEmpty())
        QDir().rmdir(m_folder);
}

StoreResult ScratchCopy::write(const QByteArray& bytes) {
    if (!m_status.ok())
        return m_status;
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        return StoreResult::Failure(QStringLiteral("%1 could not be written: %2").arg(m_path, file.errorString()));
    return StoreResult::Success();
}

QByteArray ScratchCopy::read() const {
    QFile file(m_path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray DiskText(const QString& text) {
    // CR LF is folded to LF first so it does not become CR CR LF: "a\r\nb\nc" gives "a\r\nb\r\nc".
    return QString(text)
        .replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\n'), QLatin1String("\r\n"))
        .toUtf8();
}
