#include "ListThumbnails.h"

#include "pictures/PictureItems.h"
#include "shell/CommandGuard.h"
#include "shell/ui/FileList.h"
#include "shell/ui/FolderModel.h"

#include <QPainter>
#include <QScrollBar>

namespace {
// How long a request waits for scrolling to settle, and between looks at a running command.
constexpr int kSettleMs = 30;
constexpr int kBusyRetryMs = 100;

// The thumbnail in the middle of a clear square, so that every name of the list lines up under its picture.
QImage Squared(const QImage& thumbnail, int side) {
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.drawImage((side - thumbnail.width()) / 2, (side - thumbnail.height()) / 2, thumbnail);
    return square;
}
} // namespace

ListThumbnails::ListThumbnails(FileList& list, const CommandGuard& guard)
    : m_list(list), m_guard(guard), m_normalSide(list.iconSize().width()) {
    m_later.setSingleShot(true);
    connect(&m_later, &QTimer::timeout, this, &ListThumbnails::refresh);
    const auto later = [this] { m_later.start(kSettleMs); };
    connect(m_list.verticalScrollBar(), &QScrollBar::valueChanged, this, later);
    connect(m_list.verticalScrollBar(), &QScrollBar::rangeChanged, this, later);
    connect(&m_maker, &ThumbnailMaker::made, this, &ListThumbnails::place);
}

ListThumbnails::~ListThumbnails() = default;

void ListThumbnails::setEnabled(bool on) {
    if (on == m_enabled)
        return;
    m_enabled = on;
    m_list.setIconSide(on ? kSide : m_normalSide);
    if (!on) {
        stop();
        m_list.keepThumbnails(0, -1);
        m_list.viewport()->update();
        return;
    }
    m_later.start(0);
}

void ListThumbnails::shown(const QString& container, const QString& folder) {
    // What is on its way belongs to the rows of the list before.
    if (container != m_container)
        stop();
    else
        m_maker.cancel();
    m_container = container;
    m_folder = folder;
    m_later.start(0);
}

void ListThumbnails::stop() {
    m_maker.stop();
    // The thumbnails still missing are wanted again once the command that stopped the maker has ended.
    m_later.start(kBusyRetryMs);
}

void ListThumbnails::refresh() {
    if (!m_enabled || m_container.isEmpty())
        return;
    // The maker reads the container beside the window, which a command must have to itself.
    if (m_guard.busy())
        return m_later.start(kBusyRetryMs);
    const auto [first, last] = m_list.shownRows();
    const int screen = qMax(0, last - first + 1);
    m_list.keepThumbnails(first - screen, last + screen);
    std::vector<ThumbnailJob> jobs;
    for (int row = first; row <= qMin(last + screen, m_list.count() - 1); ++row) {
        const QString name = m_list.text(row);
        if (IsPictureName(name) && !m_list.folder().hasThumbnail(row))
            jobs.push_back({row, m_folder + QLatin1Char('\\') + name});
    }
    m_maker.want(m_container, std::move(jobs));
}

void ListThumbnails::place(int row, const QImage& thumbnail) {
    if (m_enabled)
        m_list.setThumbnail(row, Squared(thumbnail, kSide));
}
