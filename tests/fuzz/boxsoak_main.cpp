// The box fuzz target as a bounded soak, without libFuzzer: every seed once, then inputs made
// from the seeds' lines in random order with random delays, until the time is up. A crash or a
// sanitizer finding ends the run; the seed of the random choice is printed so a run can be
// repeated (JV_SOAK_SEED).
// Run as: soak_boxes [seconds [corpus directory]]

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

int runInput(const QByteArray &input)
{
    QElapsedTimer clock;
    clock.start();
    const int result = LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()),
                                              size_t(input.size()));
    // An input runs for a second or two; one that waited out a limit is shown to be repeated.
    if (clock.elapsed() > 15000)
        std::fprintf(stderr, "soak_boxes: an input took %lld ms:\n%s\n", qint64(clock.elapsed()),
                     input.constData());
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : 60;
    // Read after the target moved to its own folder: the path is made absolute first.
    const QString corpus =
        QDir(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(JV_BOX_CORPUS))
            .absolutePath();
    // The target starts in a home folder of its own.
    LLVMFuzzerInitialize(&argc, &argv);

    QList<QByteArray> seeds;
    QByteArrayList lines;
    const QDir dir(corpus);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        seeds << file.readAll();
        for (const QByteArray &line : seeds.last().split('\n')) {
            if (!line.trimmed().isEmpty())
                lines << line.mid(
                    line.indexOf('|') > 0 && line.indexOf('|') <= 2 ? line.indexOf('|') + 1 : 0);
        }
    }
    if (seeds.isEmpty()) {
        std::fprintf(stderr, "soak_boxes: no seeds in %s\n", qPrintable(corpus));
        return 1;
    }

    const quint32 seed = qEnvironmentVariableIsSet("JV_SOAK_SEED")
                             ? quint32(qEnvironmentVariableIntValue("JV_SOAK_SEED"))
                             : QRandomGenerator::global()->generate();
    std::printf("soak_boxes: seed %u, %d s, %d seeds\n", seed, seconds, int(seeds.size()));
    std::fflush(stdout);
    QRandomGenerator random(seed);
    QElapsedTimer clock;
    clock.start();
    int runs = 0;
    for (const QByteArray &input : seeds) {
        runInput(input);
        ++runs;
    }
    while (clock.elapsed() < qint64(seconds) * 1000) {
        QByteArray input;
        const int count = 3 + random.bounded(20);
        for (int i = 0; i < count; ++i) {
            input += QByteArray::number(random.bounded(100)) + '|';
            input += lines.at(random.bounded(lines.size())) + '\n';
        }
        runInput(input);
        ++runs;
    }
    std::printf("soak_boxes: %d inputs, no finding\n", runs);
    return 0;
}
