#include "ContainerCheck.h"

#include "ChildEntry.h"
#include "ModDataBase.h"
#include "TreeKeys.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QElapsedTimer>
#include <QHash>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <future>
#include <limits>

namespace {

constexpr qint64 kPaceMs = 100;

// Hands the problems on and counts them.
class Findings {
public:
    explicit Findings(const std::function<void(const ContainerProblem&)>& found) : m_found(found) {}
    void add(const QString& path, const QString& what) {
        ++m_count;
        m_found({path, what});
    }
    qint64 count() const { return m_count; }

private:
    const std::function<void(const ContainerProblem&)>& m_found;
    qint64 m_count = 0;
};

// Tells the caller how far the check is, and lets its events run, a few times a second. The records checked and the
// pages SQLite's check has read (on its own thread) make up the progress.
class Pacer {
public:
    Pacer(ProgressView* view, qint64 total, const std::atomic<qint64>& pagesRead)
        : m_view(view), m_total(total), m_pagesRead(pagesRead) {
        m_clock.start();
    }
    void at(qint64 recordsDone) {
        if (m_clock.elapsed() < kPaceMs)
            return;
        m_clock.restart();
        ShowProgress(m_view, qMin(recordsDone + m_pagesRead, m_total), m_total);
        BetweenSteps(m_view);
    }

private:
    ProgressView* m_view;
    qint64 m_total;
    const std::atomic<qint64>& m_pagesRead;
    QElapsedTimer m_clock;
};

qint64 CountOf(Connection* db, const char* sql) {
    Statement q = db->prepare(sql);
    return q.step() == SQLITE_ROW ? q.int64(0) : 0;
}

// What the integrity check's thread shares with the caller's.
struct IntegrityRun {
    sqlite3* db = nullptr;
    std::atomic<qint64> pagesRead{0};
    std::atomic<bool> stop{false};
    QStringList lines; // what SQLite found, when it found other than "ok"
    int rc = SQLITE_OK;
    QString error;
};

// SQLite's progress handler on the check's thread: notes the pages read so far, and ends the check when asked to.
int OnIntegrityProgress(void* data) {
    auto* run = static_cast<IntegrityRun*>(data);
    int current = 0;
    int highest = 0;
    if (sqlite3_db_status(run->db, SQLITE_DBSTATUS_CACHE_MISS, &current, &highest, 0) == SQLITE_OK)
        run->pagesRead = current;
    return run->stop ? 1 : 0;
}

void RunIntegrityCheck(Connection& db, IntegrityRun& run) {
    run.db = db.handle();
    sqlite3_progress_handler(run.db, 1000, OnIntegrityProgress, &run);
    Statement q = db.prepare("PRAGMA integrity_check;");
    while ((run.rc = q.step()) == SQLITE_ROW)
        if (const QString line = q.text(0); line != QLatin1String("ok"))
            run.lines << line;
    if (run.rc != SQLITE_DONE)
        run.error = db.lastError(run.rc).message;
    sqlite3_progress_handler(run.db, 0, nullptr, nullptr);
}

// SQLite's integrity check of the whole file, through a read-only connection on a thread of its own, started at once:
// this thread checks the records meanwhile, so the two reads of the file overlap.
class IntegrityCheck {
public:
    explicit IntegrityCheck(const QString& path) : m_db(Databases::Inspect(path)) {
        if (m_db)
            m_done = std::async(std::launch::async, [this] { RunIntegrityCheck(*m_db, m_run); });
    }
    IntegrityCheck(const IntegrityCheck&) = delete;
    IntegrityCheck& operator=(const IntegrityCheck&) = delete;
    // Ends the check early when the caller leaves (its betweenSteps() may end the work by throwing); `m_done`, the
    // last member, then waits for the thread before the connection goes.
    ~IntegrityCheck() { m_run.stop = true; }

    bool started() const { return m_db != nullptr; }
    const std::atomic<qint64>& pagesRead() const { return m_run.pagesRead; }

    // Waits for the end, telling the progress meanwhile, and hands on what SQLite found.
    void finish(Findings& findings, Pacer& pacer, qint64 recordsDone) {
        while (m_done.wait_for(std::chrono::milliseconds(kPaceMs)) != std::future_status::ready)
            pacer.at(recordsDone);
        m_done.get();
        for (const QString& line : m_run.lines)
            findings.add(QString(), line);
        // A file too damaged for the check to go on is a finding too, not a failure of the check.
        if (m_run.rc != SQLITE_DONE)
            findings.add(QString(), QStringLiteral("SQLite's integrity check could not finish: %1").arg(m_run.error));
    }

private:
    std::unique_ptr<Connection> m_db;
    IntegrityRun m_run;
    std::future<void> m_done;
};

bool IsPhoneBookEntry(const QString& path) {
    return path.endsWith(QLatin1String(".pb"), Qt::CaseInsensitive);
}

// The entries of every folder's list, in stored order.
class EntryCheck {
public:
    EntryCheck(const QString& container, Findings& findings) : m_container(container), m_findings(findings) {}

    void entry(const QString& listKey, const QString& path, const QString& type) {
        const QString prefix = kRootName + QLatin1Char('\\');
        if (!path.startsWith(prefix, Qt::CaseInsensitive) || path.endsWith(QLatin1Char('\\')))
            return m_findings.add(path, QStringLiteral("is listed, but is no path of an item of the container."));
        const QString parent = *ParentOf(path);
        if (FoldCase(ListKeyOf(parent)) != FoldCase(listKey))
            return m_findings.add(path, QStringLiteral("is listed in the list of another folder."));
        if (type == kFileType)
            file(path);
        else if (!type.isEmpty())
            m_findings.add(path, QStringLiteral("is listed with the unknown type \"%1\".").arg(type));
        folderHolding(parent);
    }

private:
    void file(const QString& path) {
        StoreResult error;
        // A damaged content is reported with the contents.
        if (GetStoredSize(path, m_container, &error) == 0 && error.ok() && !IsPhoneBookEntry(path))
            m_findings.add(path, QStringLiteral("is listed as a file, but its content is missing."));
    }

    // Items are listed under `folder`: it must be a folder listed in its own parent's list.
    void folderHolding(const QString& folder) {
        const auto parent = ParentOf(folder);
        if (!parent)
            return; // the root
        const QString key = FoldCase(folder);
        if (m_folders.contains(key))
            return;
        m_folders.insert(key, true);
        StoreResult error;
        const auto listed = FindChild(*parent, folder, m_container, &error);
        if (!error.ok())
            m_findings.add(folder, error.message);
        else if (!listed)
            m_findings.add(folder, QStringLiteral("holds items, but is missing from the list of its folder, so they "
                                                  "are out of reach."));
        else if (listed->type == kFileType)
            m_findings.add(folder, QStringLiteral("is listed as a file, but holds items."));
    }

    const QString& m_container;
    Findings& m_findings;
    QHash<QString, bool> m_folders; // folders that hold items, case-folded, once looked at
};

// Steps through the rows of `sql` in rowid order: `sql` takes the last rowid seen as ?1 and gives the rowid first;
// an invalid statement (a table the container was made without) has no rows. A read that meets a page failing its
// check makes SQLite refuse every later page of the same transaction, so a step that fails after rows were seen ends
// the statement, and with it the transaction, and the walk goes on past the last row with a new one. A step that
// fails at once is the walk's end: its code is returned.
int WalkRows(Connection* db, const char* sql, const std::function<void(const Statement&)>& visit) {
    qint64 last = std::numeric_limits<qint64>::min();
    for (;;) {
        Statement q = db->prepare(sql);
        if (!q.valid())
            return SQLITE_DONE;
        q.bind(1, last);
        bool moved = false;
        int rc;
        while ((rc = q.step()) == SQLITE_ROW) {
            last = q.int64(0);
            moved = true;
            visit(q);
        }
        if (rc == SQLITE_DONE || !moved)
            return rc;
    }
}

void CheckEntries(const QString& container, Connection* db, Findings& findings, Pacer& pacer, qint64& done,
                  qint64& entries) {
    EntryCheck check(container, findings);
    const int rc =
        WalkRows(db, "SELECT rowid, TreeKey, ValueKey, TypeKey FROM MainKeys WHERE rowid > ?1 ORDER BY rowid;",
                 [&](const Statement& q) {
                     pacer.at(++done);
                     // The user password's copy is the one record that is no entry.
                     if (FoldCase(q.text(1)) == QLatin1String("default"))
                         return;
                     ++entries;
                     check.entry(q.text(1), q.text(2), q.text(3));
                 });
    if (rc != SQLITE_DONE)
        findings.add(QString(), ReadFailure(db, rc, QStringLiteral("The list of the folders")).message);
}

// Every stored content: listed as a file, the only one of its key, its pieces as the readers want them.
void CheckContents(const QString& container, Connection* db, Findings& findings, Pacer& pacer, qint64& done,
                   qint64& contents) {
    const char* sql = "SELECT f.rowid, f.TreeKey, (SELECT min(g.rowid) FROM Files g WHERE g.TreeKey = f.TreeKey "
                      "COLLATE KFOLD) FROM Files f WHERE f.rowid > ?1 ORDER BY f.rowid;";
    const int rc = WalkRows(db, sql, [&](const Statement& q) {
        pacer.at(++done);
        ++contents;
        const QString key = q.text(1);
        StoreResult error;
        if (q.int64(0) != q.int64(2))
            findings.add(key, QStringLiteral("has a second content, which is never read."));
        else if (error = CheckStoredFile(key, container); !error.ok())
            findings.add(key, error.message);
        const auto listed = FindChild(ParentOf(key).value_or(QString()), key, container, &error);
        if (error.ok() && (!listed || listed->type != kFileType))
            findings.add(key, QStringLiteral("is stored, but no folder lists it as a file."));
    });
    if (rc != SQLITE_DONE)
        findings.add(QString(), ReadFailure(db, rc, QStringLiteral("The list of the contents")).message);
}

// Pieces whose content is gone.
void CheckPieces(Connection* db, Findings& findings) {
    Statement q = db->prepare("SELECT FileRow, count(*) FROM FileSegments WHERE FileRow NOT IN (SELECT rowid FROM "
                              "Files) GROUP BY FileRow ORDER BY FileRow;");
    if (!q.valid())
        return;
    int rc;
    while ((rc = q.step()) == SQLITE_ROW)
        findings.add(QString(), (q.int64(1) == 1 ? QStringLiteral("1 piece is")
                                                 : QStringLiteral("%1 pieces are").arg(q.int64(1))) +
                                    QStringLiteral(" left of a content that is gone (record %1).").arg(q.int64(0)));
    if (rc != SQLITE_DONE)
        findings.add(QString(), ReadFailure(db, rc, QStringLiteral("The list of the pieces")).message);
}

} // namespace

QString CheckOutcome::checked() const {
    const auto counted = [](qint64 n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    return counted(entries, "entry", "entries") + QStringLiteral(" and ") + counted(contents, "content", "contents");
}

QString ContainerProblem::text() const {
    if (path.isEmpty() || what.contains(path))
        return what;
    return path + QLatin1Char(' ') + what;
}

CheckOutcome CheckContainer(const QString& path, const std::function<void(const ContainerProblem&)>& found,
                            ProgressView* progress) {
    CheckOutcome outcome;
    Connection* db = Databases::Get(path, &outcome.result);
    if (!db)
        return outcome;
    const qint64 total = CountOf(db, "PRAGMA page_count;") + CountOf(db, "SELECT count(*) FROM MainKeys;") +
                         CountOf(db, "SELECT count(*) FROM Files;");
    ShowProgress(progress, 0, 1);
    IntegrityCheck integrity(path);
    if (!integrity.started()) {
        outcome.result = StoreResult::Failure(QStringLiteral("The container could not be read for the check."));
        return outcome;
    }
    Pacer pacer(progress, total, integrity.pagesRead());
    Findings findings(found);
    qint64 done = 0;
    CheckEntries(path, db, findings, pacer, done, outcome.entries);
    CheckContents(path, db, findings, pacer, done, outcome.contents);
    CheckPieces(db, findings);
    integrity.finish(findings, pacer, done);
    outcome.problems = findings.count();
    return outcome;
}
