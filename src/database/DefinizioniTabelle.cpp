// The table definitions of the open database: tables, fields, indexes, and their widening.
#include "database/Database.h"
#include "database/DatabaseInterno.h"

#include <QRegularExpression>

namespace db {

using namespace interno;

namespace {

// Physical index names are global in SQLite; the table name keeps them apart.
QString nomeIndiceFisico(const QString &tabella, const QString &indice)
{
    // With table Clienti and index Nome the physical name is Clienti__Nome. indici() strips the
    // same prefix again, so the two must change together.
    return tabella + QLatin1String("__") + indice;
}

// larghezzaCampo and allargaCampoTesto find this CHECK again by its spelling in the stored CREATE
// text, so changing even a space here would hide the limit from them. For campo Nome and larghezza
// 50 the result is CONSTRAINT "lung_Nome" CHECK(length("Nome")<=50).
QString vincoloLunghezza(const QString &campo, int larghezza)
{
    return QStringLiteral("CONSTRAINT %1 CHECK(length(%2)<=%3)")
        .arg(q(QStringLiteral("lung_") + campo), q(campo))
        .arg(larghezza);
}

// The same text serves CREATE TABLE and ADD COLUMN. NULL passes both checks below, because SQLite
// rejects a row only when a CHECK comes out false.
QString definizioneColonna(const DefinizioneCampo &c)
{
    QString s = q(c.nome) + QLatin1Char(' ');
    // The tables are created STRICT, which accepts only a few type words, so a Date has to be
    // stored as TEXT. An AutoNumber is a plain INTEGER here: creaTabella writes the self-numbering
    // form itself, for the first field alone.
    switch (c.tipo) {
    case TipoCampo::AutoNumber:
    case TipoCampo::Long: s += QLatin1String("INTEGER"); break;
    case TipoCampo::Double: s += QLatin1String("REAL"); break;
    case TipoCampo::Date: s += QLatin1String("TEXT"); break;
    case TipoCampo::Text:
    case TipoCampo::Memo: s += QLatin1String("TEXT COLLATE NOCASE"); break;
    case TipoCampo::LongBinary: s += QLatin1String("BLOB"); break;
    }
    if (c.tipo == TipoCampo::Text && c.larghezza > 0)
        s += QLatin1Char(' ') + vincoloLunghezza(c.nome, c.larghezza);
    if ((c.tipo == TipoCampo::Text || c.tipo == TipoCampo::Memo) && !c.testoVuotoAmmesso)
        s += QStringLiteral(" CONSTRAINT %1 CHECK(%2<>'')").arg(q(QStringLiteral("vuoto_") + c.nome), q(c.nome));
    return s;
}

} // namespace

bool Database::esisteTabella(const QString &tabella)
{
    return scalare(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
                   {tabella}).toInt() > 0;
}

QStringList Database::tabelle()
{
    QStringList t;
    // The order is that of the schema rows, so a table rebuilt by allargaCampoTesto moves behind
    // those that were already there.
    const Risultato r = query(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid"));
    for (const auto &riga : r.righe)
        t << riga.front().toString();
    return t;
}

QStringList Database::campi(const QString &tabella)
{
    QStringList c;
    const Risultato r = query(QStringLiteral("SELECT name FROM pragma_table_info(?, 'main') ORDER BY cid"), {tabella});
    for (const auto &riga : r.righe)
        c << riga.front().toString();
    if (c.isEmpty())
        throw DbError(TabellaMancante, QStringLiteral("Impossibile trovare la tabella '%1'.").arg(tabella));
    return c;
}

// SQLite keeps no column width to ask for, so the number is read back from the CHECK in the CREATE
// text. A result of 0 covers an unlimited field, a missing field and a missing table alike.
int Database::larghezzaCampo(const QString &tabella, const QString &campo)
{
    const QString sql = scalare(QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"), {tabella}).toString();
    const QRegularExpression re(QStringLiteral("CHECK\\(length\\(%1\\)<=(\\d+)\\)").arg(QRegularExpression::escape(q(campo))),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

void Database::creaTabella(const QString &tabella, const DefinizioneCampo &chiave)
{
    creaTabella(tabella, std::vector<DefinizioneCampo>{chiave});
}

void Database::creaTabella(const QString &tabella, const std::vector<DefinizioneCampo> &campi)
{
    if (campi.empty())
        throw DbError(ErroreGenerico, QStringLiteral("La tabella '%1' non ha campi.").arg(tabella));
    if (esisteTabella(tabella))
        throw DbError(OggettoEsistente, QStringLiteral("La tabella '%1' esiste già.").arg(tabella));
    const DefinizioneCampo &chiave = campi.front();
    QStringList colonne;
    // AUTOINCREMENT keeps the number of a deleted row from being given out again. A first field of
    // another type gets only NOT NULL: its uniqueness has to come from an index added with
    // aggiungiIndice.
    if (chiave.tipo == TipoCampo::AutoNumber)
        colonne << q(chiave.nome) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    else
        colonne << definizioneColonna(chiave) + QStringLiteral(" NOT NULL");
    for (size_t i = 1; i < campi.size(); ++i)
        colonne << definizioneColonna(campi[i]);
    eseguiScript(QStringLiteral("CREATE TABLE main.%1 (%2) STRICT").arg(q(tabella), colonne.join(QStringLiteral(", "))));
}

void Database::aggiungiCampo(const QString &tabella, const DefinizioneCampo &campo)
{
    // campi() throws for a missing table before anything is altered. Names are compared without
    // case, as SQLite does for columns.
    const QStringList esistenti = campi(tabella);
    for (const QString &c : esistenti)
        if (c.compare(campo.nome, Qt::CaseInsensitive) == 0)
            throw DbError(OggettoEsistente, QStringLiteral("Il campo '%1' esiste già.").arg(campo.nome));
    // Rows already in the table get NULL in the new field, which the length and text checks let
    // through.
    eseguiScript(QStringLiteral("ALTER TABLE main.%1 ADD COLUMN %2").arg(q(tabella), definizioneColonna(campo)));
}

void Database::aggiungiIndice(const QString &tabella, const DefinizioneIndice &indice)
{
    campi(tabella); // a missing table is its own error
    if (indici(tabella).contains(indice.nome, Qt::CaseInsensitive))
        throw DbError(OggettoEsistente, QStringLiteral("L'indice '%1' esiste già.").arg(indice.nome));
    QString primo = q(indice.campo);
    if (!indice.collazione.isEmpty()) {
        // The collation goes into the SQL unquoted, so nothing but a plain identifier is accepted.
        static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!nome.match(indice.collazione).hasMatch())
            throw DbError(ErroreGenerico, QStringLiteral("Nome non valido: %1").arg(indice.collazione));
        primo += QStringLiteral(" COLLATE ") + indice.collazione;
    }
    QStringList termini{primo};
    if (!indice.campo2.isEmpty())
        termini << q(indice.campo2);
    // A term that opens with a parenthesis goes in as raw SQL; the others are quoted as field
    // names.
    for (const QString &t : indice.altri)
        termini << (t.startsWith(QLatin1Char('(')) ? t : q(t));
    // primario only makes the index UNIQUE, exactly as univoco does. The schema name belongs
    // before the index, since SQLite does not accept it on the table after ON.
    eseguiScript(QStringLiteral("CREATE %1INDEX main.%2 ON %3 (%4)%5")
                     .arg(indice.univoco || indice.primario ? QStringLiteral("UNIQUE ") : QString(),
                          q(nomeIndiceFisico(tabella, indice.nome)), q(tabella), termini.join(QStringLiteral(", ")),
                          indice.condizione.isEmpty() ? QString() : QStringLiteral(" WHERE ") + indice.condizione));
}

QStringList Database::indici(const QString &tabella)
{
    QStringList i;
    const QString prefisso = tabella + QLatin1String("__");
    const Risultato r = query(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type='index' AND tbl_name=? COLLATE NOCASE ORDER BY rowid"), {tabella});
    for (const auto &riga : r.righe) {
        const QString n = riga.front().toString();
        // Indexes that SQLite makes by itself, or that were named in another way, lack the prefix
        // and are left out. Clienti__Nome is listed as Nome.
        if (n.startsWith(prefisso, Qt::CaseInsensitive))
            i << n.mid(prefisso.size());
    }
    return i;
}

// SQLite cannot alter a CHECK in place, so the table is rebuilt: a copy with the wider limit is
// created and filled, the old table is dropped and the copy takes its name.
void Database::allargaCampoTesto(const QString &tabella, const QString &campo, int larghezza)
{
    const int attuale = larghezzaCampo(tabella, campo);
    // A field without a limit stays as it is, and a limit is never narrowed: going from 100 to 50
    // could make the copy fail on rows already stored.
    if (attuale == 0 || attuale >= larghezza)
        return;
    const QString vecchio = scalare(QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"), {tabella}).toString();
    const QString vincolo = QStringLiteral("CHECK(length(%1)<=%2)").arg(q(campo)).arg(attuale);
    QString nuovo = vecchio;
    nuovo.replace(vincolo, QStringLiteral("CHECK(length(%1)<=%2)").arg(q(campo)).arg(larghezza));
    const QString temporanea = tabella + QStringLiteral("__nuova");
    // Rename the table in the CREATE text: it starts "CREATE TABLE <name> (".
    const int apertura = nuovo.indexOf(QLatin1Char('('));
    // Everything from the parenthesis on is kept, so the other columns, their constraints and the
    // closing STRICT pass over unchanged.
    nuovo = QStringLiteral("CREATE TABLE main.%1 ").arg(q(temporanea)) + nuovo.mid(apertura);

    // The index definitions must be read now, because DROP TABLE deletes them with the table.
    // Those with no SQL text are SQLite's own and come back with the CREATE TABLE.
    QStringList sqlIndici;
    for (const auto &r : query(QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type='index' AND tbl_name=? COLLATE NOCASE AND sql IS NOT NULL"), {tabella}).righe)
        sqlIndici << r.front().toString();

    // Between the DROP and the RENAME the rows exist only under the temporary name, so all the
    // steps up to conferma belong to one transaction.
    Transazione t(*this, true);
    const QVariant sequenza = scalare(QStringLiteral("SELECT seq FROM main.sqlite_sequence WHERE name=?"), {tabella});
    eseguiScript(nuovo);
    // SELECT * relies on both tables having the same columns in the same order, which holds
    // because both come from one CREATE text.
    eseguiScript(QStringLiteral("INSERT INTO main.%1 SELECT * FROM main.%2").arg(q(temporanea), q(tabella)));
    eseguiScript(QStringLiteral("DROP TABLE main.%1").arg(q(tabella)));
    eseguiScript(QStringLiteral("ALTER TABLE main.%1 RENAME TO %2").arg(q(temporanea), q(tabella)));
    // Only now can the indexes be made again: their text names the original table, and their names
    // became free with the DROP.
    for (const QString &s : sqlIndici)
        eseguiScript(s);
    // Copying the rows sets the counter to the highest number still present. If the counter stood
    // at 120 and the last remaining row is 90, the next row would get 91, a number already used;
    // putting 120 back makes it 121.
    if (sequenza.isValid()) {
        // The name is not unique in sqlite_sequence, so the row left by the copy is removed before
        // the saved one goes in.
        esegui(QStringLiteral("DELETE FROM main.sqlite_sequence WHERE name=?"), {tabella});
        esegui(QStringLiteral("INSERT INTO main.sqlite_sequence(name, seq) VALUES(?, ?)"), {tabella, sequenza});
    }
    t.conferma();
}

} // namespace db
