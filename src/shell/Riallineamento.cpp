// Re-alignment: the archive rebuilt with today's schema and filled from a copy of it.

#include "shell/Manutenzione.h"
#include "shell/ManutenzioneComune.h"

#include "configurazioni/F_Configurazioni.h"
#include "core/Archivio.h"
#include "record/Routines.h"
#include "database/Database.h"
#include "platform/Dialoghi.h"
#include "schema/Schema.h"
#include "schema/Tabelle.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <stdexcept>

namespace Manutenzione {

using namespace comune;

namespace {

using Dialoghi::Icona;

const char *const TestoAllineamentoFallito = "OTTIMIZZAZIONE NON EFFETTUATA,RIAVVIARE IL PROGRAMMA E RIPROVARE";

QString q(const QString &nome)
{
    QString s = nome;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace

QString NomeCopiaAllineamento(const QDateTime &momento)
{
    return momento.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".mdb");
}

QStringList CopiaTabelle(db::Database &d, const QString &fileVecchio)
{
    d.esegui(QStringLiteral("ATTACH DATABASE ? AS vecchio"), {QFileInfo(fileVecchio).absoluteFilePath()});
    struct Stacca {
        db::Database &d;
        ~Stacca()
        {
            try {
                d.esegui(QStringLiteral("DETACH DATABASE vecchio"));
            } catch (...) {
                Errori::annotaCorrente(QStringLiteral("CopiaTabelle"));
            }
        }
    } stacca{d};
    d.scalare(QStringLiteral("SELECT count(*) FROM vecchio.sqlite_master")); // not a database: throws

    QStringList mancate;
    db::Transazione tutto(d, true);
    for (const auto &t : schema::tabelle()) {
        const QString nome = t.nome;
        QSet<QString> vecchi;
        const auto colonne = d.query(QStringLiteral("PRAGMA vecchio.table_info(%1)").arg(q(nome)));
        for (int i = 0; i < colonne.conta(); ++i)
            vecchi.insert(colonne.riga(i).testo(QStringLiteral("name")).toLower());
        if (vecchi.isEmpty())
            continue;   // a table the old file lacks stays as the schema run left it
        QStringList comuni;
        for (const QString &c : d.campi(nome))
            if (vecchi.contains(c.toLower()))
                comuni << q(c);
        const QString elenco = comuni.join(QLatin1Char(','));
        const QString inserisci = QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM vecchio.%1").arg(q(nome), elenco);
        try {
            d.esegui(QStringLiteral("DELETE FROM main.%1").arg(q(nome)));
            if (comuni.isEmpty())
                continue;
            bool tutte = true;
            try {
                db::Transazione tabella(d);
                d.esegui(inserisci);
                tabella.conferma();
            } catch (const db::DbError &) {
                // Row by row: what cannot be copied is skipped and the table reported.
                const auto righe = d.query(QStringLiteral("SELECT rowid FROM vecchio.%1 ORDER BY rowid").arg(q(nome)));
                for (int i = 0; i < righe.conta(); ++i) {
                    try {
                        d.esegui(inserisci + QStringLiteral(" WHERE rowid = ?"), {righe.riga(i).valore(0)});
                    } catch (const db::DbError &) {
                        tutte = false;
                    }
                }
            }
            // Every row is there, or the table is reported.
            if (tutte && d.scalare(QStringLiteral("SELECT count(*) FROM main.%1").arg(q(nome))).toLongLong()
                             != d.scalare(QStringLiteral("SELECT count(*) FROM vecchio.%1").arg(q(nome))).toLongLong())
                tutte = false;
            if (!tutte)
                mancate << nome;
        } catch (const db::DbError &) {
            mancate << nome;
        }
    }
    tutto.conferma();
    return mancate;
}

QStringList Riallinea(const QString &copia)
{
    EsclusivaObbligata esclusiva;
    const QString archivio = percorsoArchivio();
    rimuoviAvanzi(archivio);
    // Built beside the database and put in its place in one step: until then the
    // database stays whole where it is.
    const QString nuovo = archivio + QStringLiteral(".allineamento");
    AttesaLavoro attesa(QString::fromUtf8(TestoAllineamentoInCorso));
    QStringList mancate = aParte([&] {
        db::Database d;
        d.crea(nuovo);
        // A work file: it is written to the disk once, whole, before the rename.
        d.eseguiScript(QStringLiteral("PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY;"));
        schema::costruisciSchema(d);
        QStringList mancate = CopiaTabelle(d, copia);
        if (const QString difetto = d.controlloIntegrita(); !difetto.isEmpty())
            throw db::DbError(db::FormatoNonRiconosciuto, QStringLiteral("Il nuovo archivio non è integro: ") + difetto);
        d.eseguiScript(QStringLiteral("PRAGMA journal_mode=DELETE;"));
        d.chiudi();
        return mancate;
    });
    passo(Passo::NuovoArchivioPronto);
    db::Database::istanza().chiudi();
    try {
        aParte([&] { sostituisci(nuovo, archivio); });
    } catch (const std::runtime_error &) {
        QFile::remove(nuovo);
        riapri();
        throw;
    }
    riapri();
    return mancate;
}

void Allinea()
{
    const QString copia = nelProgramma(NomeCopiaAllineamento(QDateTime::currentDateTime()));
    const QString archivio = percorsoArchivio();
    if (!QFileInfo::exists(archivio)) {
        Dialoghi::messaggio(QStringLiteral("ARCHIVIO NON TROVATO"), Icona::Critico);
        return;
    }
    const auto parola = Dialoghi::input(QStringLiteral("PRIMA DELL'OPERAZIONE EFFETUARE IL BACKUP. PER CONTINUARE DIGITARE: confermo"));
    if (!parola.confermato || parola.testo != QLatin1String("confermo"))
        return;
    Esclusiva esclusiva;
    if (!esclusiva.presa) {
        Dialoghi::messaggio(QString::fromLatin1(TestoAllineamentoFallito), Icona::Critico);
        return;
    }
    try {
        if (QFileInfo::exists(copia) && !QFile::remove(copia))
            throw std::runtime_error("copia");
        const QString aperto = Archivio::apri().percorso();
        AttesaLavoro attesa(QString::fromUtf8(TestoAllineamentoInCorso));
        Archivio::riprovaSeBloccato([&] { copiaArchivio(aperto, copia); });
    } catch (const std::exception &) {
        Dialoghi::messaggio(QString::fromLatin1(TestoAllineamentoFallito), Icona::Critico);
        return;
    }
    QStringList mancate;
    try {
        mancate = Riallinea(copia);
    } catch (const db::DbError &e) {
        Dialoghi::messaggio(QStringLiteral("ALLINEAMENTO NON RIUSCITO: ") + e.descrizione()
                                + QStringLiteral("\rL'ARCHIVIO NON E' STATO MODIFICATO; UNA COPIA E' IN: ") + copia,
                            Icona::Critico);
        return;
    } catch (const std::runtime_error &e) {
        Dialoghi::messaggio(QStringLiteral("ALLINEAMENTO NON RIUSCITO: ") + QString::fromLocal8Bit(e.what())
                                + QStringLiteral("\rL'ARCHIVIO NON E' STATO MODIFICATO; UNA COPIA E' IN: ") + copia,
                            Icona::Critico);
        return;
    }
    // The run closes the main window and writes its log, as after every re-alignment.
    F_Configurazioni::eseguiCreazioneArchivi();
    if (!mancate.isEmpty()) {
        Dialoghi::messaggio(QStringLiteral("ATTENZIONE: ALCUNI DATI NON SONO STATI COPIATI (") + mancate.join(QStringLiteral(", "))
                                + QStringLiteral(").\rTUTTI I DATI SONO CONSERVATI IN: ") + copia,
                            Icona::Critico);
        return;
    }
    Dialoghi::messaggio(QStringLiteral("OTTIMIZZAZIONE EFFETTUATA"), Icona::Informazione);
}

} // namespace Manutenzione
