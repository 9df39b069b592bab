/*
 * Works on the archive through SQL in separate jobs. The mass deletion removes linked rows before
 * their headers, inside one transaction. The re-alignment builds a database from today's schema,
 * attaches the old file to it and pours the tables across, each in one statement or, if that
 * fails, row by row; a table that loses something is named in the returned list and the run goes
 * on.
 */
#include "shell/DatiManutenzione.h"

#include "schema/Schema.h"
#include "schema/Tabelle.h"

#include <QFileInfo>
#include <QSet>

namespace datiManutenzione {

namespace {

// Quotes a table or field name, which SQL cannot take as a bound ? value; a quote inside is
// doubled, so a"b becomes "a""b".
QString q(const QString &nome)
{
    QString s = nome;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace

int cancella(db::Database &d, Manutenzione::Tabella tabella, bool soloNonFatturati, bool riordinaNumerazione)
{
    const bool interventi = tabella == Manutenzione::Tabella::Interventi;
    const QString nome = interventi ? QStringLiteral("TabellaInterventi") : QStringLiteral("TabellaRiparazioni");
    const QString numero = interventi ? QStringLiteral("NumeroIntervento") : QStringLiteral("NumeroRiparazione");
    const QString tipo = interventi ? QStringLiteral("Intervento") : QStringLiteral("Riparazione");
    const QString filtro = soloNonFatturati ? QStringLiteral(" AND Fatturato <> 1") : QString();
    // Rows whose Indice is zero or negative are left out of both the deletion and the renumbering.
    // Each statement below runs this choice anew, so the headers must stay until the linked rows
    // are gone.
    const QString scelte = QStringLiteral("SELECT Indice FROM %1 WHERE Indice > 0%2").arg(nome, filtro);

    // Headers and linked rows go together: an error leaves no orphan behind.
    db::Transazione t(d, true);
    // Tipo is needed in the match because the two tables have their own Indice: call 7 and repair
    // 7 can both have rows here.
    d.esegui(QStringLiteral("DELETE FROM TabellaMovimentiArticoli WHERE Tipo = ? AND IndiceAssociatoMovimento IN (%1)").arg(scelte), {tipo});
    if (interventi) {
        d.esegui(QStringLiteral("DELETE FROM TabellaApparecchiatureIntervento WHERE IndiceIntervento IN (%1)").arg(scelte));
        d.esegui(QStringLiteral("DELETE FROM TabellaAssociataTecnici WHERE Tipo = ? AND IndiceAssociato IN (%1)").arg(scelte), {tipo});
        d.esegui(QStringLiteral("DELETE FROM TabellaAssociataRiferimenti WHERE Tipo = ? AND IndiceAssociato IN (%1)").arg(scelte), {tipo});
        d.esegui(QStringLiteral("DELETE FROM TabellaAllegatoG WHERE IndiceInterventoAssociato IN (%1)").arg(scelte));
    }
    const int cancellati = d.esegui(QStringLiteral("DELETE FROM %1 WHERE Indice > 0%2").arg(nome, filtro));
    // Indice itself stays, so links made through it still hold: rows left with Indice 4, 9 and 12
    // are numbered 1, 2 and 3.
    if (riordinaNumerazione)
        d.esegui(QStringLiteral("UPDATE %1 SET %2 = n.r FROM (SELECT Indice AS i, row_number() OVER (ORDER BY Indice) AS r "
                                "FROM %1 WHERE Indice > 0) AS n WHERE %1.Indice = n.i")
                     .arg(nome, numero));
    t.conferma();
    return cancellati;
}

QStringList copiaTabelle(db::Database &d, const QString &fileVecchio, const Passato &passato)
{
    d.esegui(QStringLiteral("ATTACH DATABASE ? AS vecchio"), {QFileInfo(fileVecchio).absoluteFilePath()});
    // Declared before the transaction so that it is destroyed after it: SQLite refuses to detach a
    // database an open transaction is still using. A detach error is caught here because an
    // exception leaving a destructor ends the program.
    struct Stacca {
        db::Database &d;
        const Passato &passato;
        ~Stacca()
        {
            try {
                d.esegui(QStringLiteral("DETACH DATABASE vecchio"));
            } catch (const db::DbError &e) {
                if (passato)
                    passato(e);
            } catch (...) {
            }
        }
    } stacca{d, passato};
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
        // Names match in any case and keep the new table's spelling. New fields Indice, Nome,
        // Email against old indice, NOME, Fax give "Indice","Nome": Email is left to its default
        // and Fax is not carried over.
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
                // A failed bulk insert must leave the table empty, since the pass below starts
                // again from the first row.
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
    // Confirmed even when mancate holds names: the rows that did get across are kept, and the
    // caller learns of the rest from the list.
    tutto.conferma();
    return mancate;
}

QStringList costruisciAllineato(const QString &nuovo, const QString &vecchio, const Passato &passato)
{
    db::Database d;
    d.crea(nuovo);
    // A work file: it is written to the disk once, whole, before the rename.
    d.eseguiScript(QStringLiteral("PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY;"));
    schema::costruisciSchema(d);
    QStringList mancate = copiaTabelle(d, vecchio, passato);
    if (const QString difetto = d.controlloIntegrita(); !difetto.isEmpty())
        throw db::DbError(db::FormatoNonRiconosciuto, QStringLiteral("Il nuovo archivio non è integro: ") + difetto);
    d.eseguiScript(QStringLiteral("PRAGMA journal_mode=DELETE;"));
    d.chiudi();
    return mancate;
}

QString passwordEmailDi(const QString &file)
{
    db::Database d;
    d.apri(file);
    return d.scalare(QStringLiteral("SELECT PasswordEmail FROM Configurazioni ORDER BY Indice LIMIT 1")).toString();
}

} // namespace datiManutenzione
