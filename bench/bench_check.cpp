// Figures for the container check: the whole check against SQLite's PRAGMA integrity_check alone, on the same
// container, each run twice in turn so both meet a warm page cache. Usage: bench_check CONTAINER [PASSWORD-FILE];
// the container is opened (and locked again at the end) as kistana-cli opens it.
#include "BenchSupport.h"

#include "store/ContainerCheck.h"
#include "store/ContainerSession.h"
#include "store/Database.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <cstdio>

namespace {

double IntegrityCheckAlone(const QString& container) {
    return Seconds([&] {
        const std::unique_ptr<Connection> db = Databases::Inspect(container);
        Statement q = db->prepare("PRAGMA integrity_check;");
        while (q.step() == SQLITE_ROW) {
        }
    });
}

double WholeCheck(const QString& container, qint64& problems) {
    return Seconds([&] { problems = CheckContainer(container, [](const ContainerProblem&) {}).problems; });
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_check CONTAINER [PASSWORD-FILE]\n");
        return 2;
    }
    const QString container = QFile::decodeName(argv[1]);
    ContainerSession session;
    if (!session.open(container).opened()) {
        std::fprintf(stderr, "%s does not open\n", argv[1]);
        return 1;
    }
    if (!session.passwordProven()) {
        QFile file(QFile::decodeName(argv[argc > 2 ? 2 : 1]));
        if (argc < 3 || !file.open(QIODevice::ReadOnly) ||
            !session.prove(QString::fromUtf8(file.readLine().trimmed()))) {
            std::fprintf(stderr, "the password is wrong or missing\n");
            return 1;
        }
    }
    std::vector<double> alone, whole;
    qint64 problems = 0;
    for (int run = 0; run < 2; ++run) {
        alone.push_back(IntegrityCheckAlone(container));
        whole.push_back(WholeCheck(container, problems));
    }
    const double a = *std::min_element(alone.begin(), alone.end());
    const double w = *std::min_element(whole.begin(), whole.end());
    std::printf("check of %s: PRAGMA integrity_check alone %.2f s, whole check %.2f s (%.2f times), %lld problems\n",
                argv[1], a, w, w / a, static_cast<long long>(problems));
    return 0;
}
