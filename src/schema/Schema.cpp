#include "schema/Schema.h"

#include "core/Archivio.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Versione.h"
#include "database/Database.h"
#include "schema/Migrazioni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QStringDecoder>

namespace schema {

namespace {

QString archivioPredefinito(const QString &cartellaProgramma)
{
    return QDir(cartellaProgramma).filePath(QString::fromLatin1(NomeArchivioPredefinito));
}

// A file named in the program folder is found whatever the case of its name.
QString fileNellaCartella(const QString &cartella, const QString &nome)
{
    const QDir dir(cartella);
    if (dir.exists(nome))
        return dir.filePath(nome);
    const auto trovati = dir.entryList({nome}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &f : trovati)
        if (f.compare(nome, Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    return {};
}

QString decodifica(const QByteArray &byte)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString testo = utf8(byte);
    // Files written on Windows are in code page 1252, close enough to Latin-1 for paths.
    return utf8.hasError() ? QString::fromLatin1(byte) : testo;
}

// Where the run works: the archive's path, and the program folder's archive that
// an unreachable path falls back on.
struct Percorsi {
    QString archivio;
    QString predefinito;
};

// The opening step of the run and of each table check. A lock retries with the
// busy notice; an unreachable path falls back on the program folder's archive
// and retries; any other failure is returned as false and the step is skipped.
template <typename Apertura>
bool conPercorso(Percorsi &p, Apertura &&apertura)
{
    for (;;) {
        try {
            Archivio::riprovaSeBloccato([&] { apertura(p.archivio); });
            return true;
        } catch (const db::DbError &e) {
            // Without this guard an unreachable program folder would loop for ever.
            if (e.numero() == db::PercorsoNonValido && p.archivio != p.predefinito) {
                p.archivio = p.predefinito;
                continue;
            }
            return false;
        }
    }
}

bool apriArchivio(db::Database &d, Percorsi &p)
{
    return conPercorso(p, [&](const QString &percorso) {
        d.apri(percorso);
        // A file that is not a database opens lazily: read it once to know.
        d.scalare(QStringLiteral("SELECT count(*) FROM main.sqlite_master"));
    });
}

void creaArchivio(db::Database &d, Percorsi &p)
{
    // An existing file is refused by the engine and used as it is.
    conPercorso(p, [&](const QString &percorso) { d.crea(percorso); });
}

// The index set of this build: a fingerprint of the tables' description, so that an
// index added there changes it with no other step.
constexpr quint64 ImprontaIndici = BREVANTO_IMPRONTA_INDICI;

// The stamp kept in the archive's user_version once it has every index of the set: the
// set's fingerprint mixed with the schema's own change counter, which every CREATE or
// DROP moves, whatever program runs it. An index dropped by another tool breaks the
// stamp, and the next start looks at the index names again.
qint64 timbroIndici(qint64 contatoreSchema)
{
    quint64 x = ImprontaIndici ^ (quint64(contatoreSchema) * 0x9E3779B97F4A7C15ull);
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    return qint64(x & 0x7FFFFFFF);
}

qint64 contatoreSchema(db::Database &d)
{
    return d.scalare(QStringLiteral("PRAGMA main.schema_version")).toLongLong();
}

template <typename Passo>
void ignoraErrori(Passo &&passo)
{
    try {
        passo();
    } catch (const db::DbError &e) {
        // Skipped, as the run skips any failed step; a table, field or index already there
        // is what the run expects, the rest is logged.
        if (e.numero() != db::OggettoEsistente)
            Errori::annota(e);
    }
}

// Ends the open write transaction; false when it could not be committed (undone).
bool confermaOAnnulla(db::Database &d)
{
    if (!d.inTransazione())
        return false;
    try {
        Archivio::riprovaSeBloccato([&] { d.conferma(); });
        return true;
    } catch (const db::DbError &e) {
        Errori::annota(e);
        d.annulla();
        return false;
    }
}

// One check holds the write lock from start to end: one write to the file instead
// of one per field, which counts on a network share. Steps that fail are still
// skipped one by one, since SQLite undoes only the failing statement. Inside a
// running transaction (a new archive is built in one) the check is part of it.
void controllaTabellaInBlocco(db::Database &d, const DescrizioneTabella &tabella)
{
    if (d.inTransazione()) {
        controllaTabella(d, tabella);
        return;
    }
    ignoraErrori([&] { Archivio::riprovaSeBloccato([&] { d.inizia(true); }); });
    controllaTabella(d, tabella);
    confermaOAnnulla(d);
}

void migrazioni(db::Database &d)
{
    segnaArchivioNuovo(d);
    correggiCampiNulli(d);
    controlloImportazioneTecnici(d);
    controlloImportazioneTecniciInterventi(d);
    allineaPrezziDocumento(d);
    ridimensionaCampiDB(d);
}

using IndiciMancanti = std::vector<std::pair<const DescrizioneTabella *, const db::DefinizioneIndice *>>;

IndiciMancanti indiciMancanti(db::Database &d)
{
    // The engine names an index after its table and ours: "Tabella__Nome".
    QSet<QString> presenti;
    d.scorri(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'index'"), {},
             [&](const db::RigaCorrente &r) { presenti.insert(r.testo(0).toLower()); });
    IndiciMancanti mancanti;
    for (const auto &t : tabelle())
        for (const auto &i : t.indici)
            if (!presenti.contains((t.nome + QLatin1String("__") + i.nome).toLower()))
                mancanti.emplace_back(&t, &i);
    return mancanti;
}

bool senzaTabelle(db::Database &d)
{
    try {
        for (const auto &t : tabelle())
            if (d.esisteTabella(t.nome))
                return false;
        return true;
    } catch (const db::DbError &e) {
        Errori::annota(e);
        return false;
    }
}

// An archive this run built from nothing is current: it carries this version, so the
// next start neither upgrades it nor says it did.
void timbraVersione(db::Database &d)
{
    if (!archivioCompleto(d))
        return;
    Archivio::tentaInSilenzio([&] {
        db::Transazione t(d, true);
        if (d.scalare(QStringLiteral("SELECT count(*) FROM TabellaVersione")).toInt() == 0)
            d.inserisci(QStringLiteral("TabellaVersione"), {{QStringLiteral("Versione"), QString::fromLatin1(VersioneProgramma)}});
        t.conferma();
    });
}

// Steps 5 to 10 of the run: the file, the 31 checks, the migrations.
void eseguiControlli(db::Database &d, Percorsi &p, const Log &log)
{
    creaArchivio(d, p);
    const bool nuovo = apriArchivio(d, p) && senzaTabelle(d);
    // A later program's archive may hold what this one does not know: nothing is
    // written to it (the start-up says so and ends).
    if (!nuovo && d.aperto() && archivioPiuRecente(d))
        return;
    // A new archive is built in one write: one sync of the file instead of one per
    // table (which counts on a network share), and a creation cut short leaves no
    // half-built archive behind. Its log lines are told once it is written: the log
    // loads the settings window, and no window is shown while a write is open.
    if (nuovo)
        ignoraErrori([&] { Archivio::riprovaSeBloccato([&] { d.inizia(true); }); });
    const auto annullaSeInterrotta = qScopeGuard([&] {
        if (nuovo)
            d.annulla();
    });
    QStringList righeDaDire;
    for (const auto &tabella : tabelle()) {
        if (!apriArchivio(d, p))
            continue; // no line for a table whose archive cannot be opened
        controllaTabellaInBlocco(d, tabella);
        if (log && d.inTransazione())
            righeDaDire << tabella.testoLog;
        else if (log)
            log(tabella.testoLog);
    }
    if (apriArchivio(d, p)) {
        migrazioni(d);
        if (nuovo)
            timbraVersione(d);
        // The run changed the schema: stamped now, the next start reads no index names.
        ignoraErrori([&] { aggiungiIndiciMancanti(d); });
    }
    if (nuovo)
        confermaOAnnulla(d);
    for (const QString &riga : std::as_const(righeDaDire))
        log(riga);
}

} // namespace

bool archivioCompleto(db::Database &d)
{
    try {
        for (const auto &t : tabelle()) {
            const QStringList presenti = d.campi(t.nome);
            for (const auto &c : t.campi)
                if (!presenti.contains(c.nome, Qt::CaseInsensitive))
                    return false;
        }
        return true;
    } catch (const db::DbError &e) {
        Errori::annota(e);
        return false;
    }
}

QString primoElementoPercorso(const QString &cartellaProgramma)
{
    const QString nome = fileNellaCartella(cartellaProgramma, QStringLiteral("Percorso.txt"));
    if (nome.isEmpty())
        return {};
    QFile file(nome);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString riga = decodifica(file.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    int i = 0;
    while (i < riga.size() && (riga[i] == QLatin1Char(' ') || riga[i] == QLatin1Char('\t')))
        ++i;
    if (i < riga.size() && riga[i] == QLatin1Char('"')) {
        // A quoted item, as a file written by the program itself holds it.
        const int fine = riga.indexOf(QLatin1Char('"'), i + 1);
        return riga.mid(i + 1, fine < 0 ? -1 : fine - i - 1);
    }
    const int virgola = riga.indexOf(QLatin1Char(','), i);
    return riga.mid(i, virgola < 0 ? -1 : virgola - i);
}

QString percorsoArchivioDa(const QString &elemento, const QString &cartellaProgramma)
{
    QString percorso = elemento.trimmed();
    if (percorso.isEmpty())
        return archivioPredefinito(cartellaProgramma);
    percorso.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The Windows drive stands for the user's home folder.
    if (percorso.size() >= 2 && percorso[1] == QLatin1Char(':') && percorso[0].toLower() == QLatin1Char('c'))
        percorso = QDir::homePath() + QLatin1Char('/') + percorso.mid(2);
    if (QFileInfo(percorso).isRelative())
        percorso = QDir(cartellaProgramma).filePath(percorso);
    return QDir::cleanPath(percorso);
}

void controllaTabella(db::Database &d, const DescrizioneTabella &t)
{
    // Whatever exists stays as it is: an existing field keeps its type and width. A
    // missing table is made whole, at once.
    bool creata = false;
    ignoraErrori([&] {
        d.creaTabella(t.nome, t.campi);
        creata = true;
    });
    if (!creata)
        for (size_t i = 1; i < t.campi.size(); ++i)
            ignoraErrori([&] { d.aggiungiCampo(t.nome, t.campi[i]); });
    for (const auto &indice : t.indici)
        ignoraErrori([&] { d.aggiungiIndice(t.nome, indice); });
}

void eseguiSchema(const Log &log)
{
    const QString cartella = Globali::PercorsoProgramma;
    Percorsi p{archivioPredefinito(cartella), archivioPredefinito(cartella)};
    Globali::PercorsoArchivio = p.archivio;
    Finestre::scarica(QStringLiteral("Avvio"));
    p.archivio = percorsoArchivioDa(primoElementoPercorso(cartella), cartella);
    Globali::PercorsoArchivio = p.archivio;
    // The archive in use changes with a fallback; the process goes on with it.
    const auto aggiorna = [&](const QString &testo) {
        Globali::PercorsoArchivio = p.archivio;
        if (log)
            log(testo);
    };
    eseguiControlli(db::Database::istanza(), p, aggiorna);
    Globali::PercorsoArchivio = p.archivio;
    if (log)
        log(QString::fromLatin1(TestoFineComando));
}

int aggiungiIndiciMancanti(db::Database &d)
{
    // A file whose stamp matches has every index of this set and has not changed its
    // schema since: the start reads two numbers of its header instead of the schema.
    if (d.scalare(QStringLiteral("PRAGMA main.user_version")).toLongLong() == timbroIndici(contatoreSchema(d)))
        return 0;
    const auto timbra = [&] {
        d.eseguiScript(QStringLiteral("PRAGMA main.user_version = %1").arg(timbroIndici(contatoreSchema(d))));
    };
    const auto mancanti = indiciMancanti(d);
    if (mancanti.empty()) {
        // A read-only file cannot be stamped: it is read again at the next start.
        ignoraErrori(timbra);
        return 0;
    }
    // Inside a running transaction (the schema run's) they become part of it.
    const bool propria = !d.inTransazione();
    if (propria)
        ignoraErrori([&] { Archivio::riprovaSeBloccato([&] { d.inizia(true); }); });
    if (!d.inTransazione())
        return 0;
    int aggiunti = 0;
    for (const auto &[t, i] : mancanti)
        ignoraErrori([&] {
            d.aggiungiIndice(t->nome, *i);
            ++aggiunti;
        });
    // Stamped only when all of them are there: one that failed is tried again. The
    // counter read here already counts the indexes just made.
    if (aggiunti == int(mancanti.size()))
        ignoraErrori(timbra);
    if (propria && !confermaOAnnulla(d))
        return 0;
    return aggiunti;
}

QString versioneArchivio(db::Database &d)
{
    return Archivio::riprovaSeBloccato([&] {
        try {
            return d.scalare(QStringLiteral("SELECT Versione FROM main.TabellaVersione ORDER BY Indice LIMIT 1")).toString();
        } catch (const db::DbError &e) {
            if (e.numero() == db::TabellaMancante)
                return QString();
            throw;
        }
    });
}

bool archivioPiuRecente(db::Database &d)
{
    try {
        return confrontaVersioni(versioneArchivio(d), QString::fromLatin1(VersioneProgramma)) > 0;
    } catch (const db::DbError &e) {
        Errori::annota(e);
        return false;
    }
}

void costruisciSchema(db::Database &d)
{
    for (const auto &tabella : tabelle())
        controllaTabellaInBlocco(d, tabella);
    migrazioni(d);
}

void creaDatabase(const QString &percorso)
{
    const QString assoluto = QFileInfo(percorso).absoluteFilePath();
    Percorsi p{assoluto, assoluto};
    eseguiControlli(db::Database::istanza(), p, {});
}

} // namespace schema
