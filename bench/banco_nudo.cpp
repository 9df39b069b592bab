// The bare side of start-up for bench_banco: a Qt program with an empty window that opens
// the archive and reads the day's calls, as the main window does, and nothing else.
// Started with BREVANTO_MISURA_AVVIO (the monotonic clock at its start, in ns), it prints
// the microseconds to the end of its window's first paint and ends. With --parola the
// window shows one word, as any window with words must: the font configuration and a font.
//   banco_nudo <Archivio.mdb> [--parola]
#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <sqlite3.h>
#include <unistd.h>

namespace {

qint64 inizio = 0;

class Finestra : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_dipinta)
            return;
        m_dipinta = true;
        QTimer::singleShot(0, [] {
            timespec t{};
            clock_gettime(CLOCK_MONOTONIC, &t);
            std::printf("%lld\n", qlonglong((qint64(t.tv_sec) * 1000000000 + t.tv_nsec - inizio) / 1000));
            std::fflush(stdout);
            _exit(0);
        });
    }

private:
    bool m_dipinta = false;
};

} // namespace

int main(int argc, char *argv[])
{
    inizio = qgetenv("BREVANTO_MISURA_AVVIO").toLongLong();
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    sqlite3 *h = nullptr;
    if (sqlite3_open_v2(argv[1], &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    const QByteArray oggi = QDate::currentDate().toString(Qt::ISODate).toUtf8();
    const QByteArray domani = QDate::currentDate().addDays(1).toString(Qt::ISODate).toUtf8();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, "SELECT Indice, NumeroIntervento, OraInizioIntervento, Cliente, Tecnico FROM TabellaInterventi "
                          "WHERE Data >= ? AND Data < ? ORDER BY OraInizioIntervento", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, oggi.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, domani.constData(), -1, SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < 5; ++c)
            sqlite3_column_text(st, c);
    sqlite3_finalize(st);
    Finestra w;
    if (argc > 2 && qstrcmp(argv[2], "--parola") == 0)
        (new QLabel(QStringLiteral("Brevanto"), &w))->move(20, 20);
    w.resize(800, 600);
    w.show();
    return app.exec();
}
