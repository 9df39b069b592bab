#include "record/RigheStampa.h"

#include <QRegularExpression>

namespace Stampe {

namespace {

// Columns as in the file's tables; each print of this connection sees only these.
const char *const TabelleTemporanee =
    "CREATE TEMP TABLE IF NOT EXISTS Stampa ("
    " Indice INTEGER PRIMARY KEY AUTOINCREMENT,"
    " Descrizione TEXT COLLATE NOCASE CONSTRAINT lung_Descrizione CHECK(length(Descrizione)<=200),"
    " IndiceRif INTEGER);"
    "CREATE INDEX IF NOT EXISTS temp.StampaSecondario ON Stampa (IndiceRif);"
    "CREATE TEMP TABLE IF NOT EXISTS TabellaStampaCantieri ("
    " Indice INTEGER PRIMARY KEY AUTOINCREMENT,"
    " IndiceRif INTEGER,"
    " NumeroRiga INTEGER,"
    " Tipo TEXT COLLATE NOCASE,"
    " Descrizione TEXT COLLATE NOCASE,"
    " Qta REAL,"
    " Prezzo REAL,"
    " UM TEXT COLLATE NOCASE);"
    "CREATE INDEX IF NOT EXISTS temp.StampaCantieriSecondario ON TabellaStampaCantieri (IndiceRif);";

// A line break or tab taken from a field (a description typed on several lines) would
// start a new line on the page, or jump, under the other columns. Each becomes one blank,
// so a line built to column widths keeps them.
QString suUnaRiga(QString riga)
{
    for (QChar &c : riga)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return riga;
}

void inserisciRighe(db::Database &db, const QStringList &righe, const QVariant &indiceRif)
{
    const QVariant rif = indiceRif.isValid() ? indiceRif : QVariant();
    for (const QString &riga : righe) {
        QString resto = suUnaRiga(riga);
        do {
            db.esegui(QStringLiteral("INSERT INTO temp.Stampa (Descrizione, IndiceRif) VALUES (?, ?)"),
                      {resto.left(LarghezzaRiga), rif});
            resto = resto.mid(LarghezzaRiga);
        } while (!resto.isEmpty());
    }
}

} // namespace

QString righello()
{
    return QString(105, u'-');
}

namespace {

// A figure as the grids show it: sign, digits (grouped by dots or not), decimals after the
// comma, a currency sign before or after it, or a percent sign. Digits starting with 0
// (post codes, phone numbers, article codes) are text.
bool numero(const QString &cella)
{
    static const QRegularExpression forma(QStringLiteral(
        "^\\s*(?:€\\s*)?[-+]?(?:0|[1-9]\\d{0,2}(?:\\.\\d{3})+|[1-9]\\d*)?(?:,\\d+)?\\s*[€%]?\\s*$"));
    static const QRegularExpression cifra(QStringLiteral("\\d"));
    return cella.contains(cifra) && forma.match(cella).hasMatch();
}

// A date as the grids show it, with its time or not: cut, it would read as another day.
bool data(const QString &cella)
{
    static const QRegularExpression forma(QStringLiteral(
        "^\\s*\\d{1,2}/\\d{1,2}/\\d{2,4}(?:\\s+\\d{1,2}[:.]\\d{2}(?::\\d{2})?)?\\s*$"));
    return forma.match(cella).hasMatch();
}

} // namespace

bool importoOData(const QString &testo)
{
    return numero(testo) || data(testo);
}

namespace {

// The characters of each column: its width, or more where one of the rows holds an
// amount or a date longer than that.
QList<int> caratteriColonne(std::span<const QStringList> righe, const QList<int> &larghezze,
                            const QList<bool> &soloTesto)
{
    QList<int> caratteri;
    for (int i = 0; i < larghezze.size(); ++i) {
        int n = larghezze[i] <= 0 ? -1 : std::min(larghezze[i] / 105, 100);   // -1: not printed
        if (n >= 0 && !soloTesto.value(i))
            for (const QStringList &celle : righe) {
                const QString cella = celle.value(i).trimmed();
                if (cella.size() > n && importoOData(cella))
                    n = int(cella.size());
            }
        caratteri << n;
    }
    return caratteri;
}

QString riga(const QStringList &celle, const QList<int> &caratteri, const QList<bool> &aDestra)
{
    QString riga;
    for (int i = 0; i < caratteri.size(); ++i) {
        const int n = caratteri[i];
        if (n < 0)
            continue;
        QString cella = celle.value(i);
        if (cella.size() > n && importoOData(cella))
            cella = cella.trimmed();
        if (aDestra.value(i))
            riga += cella.right(n).rightJustified(n, u' ');
        else
            riga += cella.left(n).leftJustified(n, u' ');
        riga += u'|';
    }
    return riga;
}

} // namespace

QString rigaStampa(const QStringList &celle, const QList<int> &larghezze, const QList<bool> &aDestra,
                   const QList<bool> &soloTesto)
{
    return riga(celle, caratteriColonne({&celle, 1}, larghezze, soloTesto), aDestra);
}

QStringList righeTabella(std::span<const QStringList> righe, const QList<int> &larghezze, const QList<bool> &aDestra,
                         const QList<bool> &soloTesto, const QString &righelloTitoli)
{
    const QList<int> caratteri = caratteriColonne(righe, larghezze, soloTesto);
    QStringList linee;
    for (size_t r = 0; r < righe.size(); ++r) {
        linee << riga(righe[r], caratteri, aDestra);
        if (r == 0)
            linee << righelloTitoli;
    }
    return linee;
}

void preparaTabelleStampa(db::Database &db)
{
    db.eseguiScript(QString::fromLatin1(TabelleTemporanee));
}

void svuotaRighe(db::Database &db)
{
    preparaTabelleStampa(db);
    db.esegui(QStringLiteral("DELETE FROM temp.Stampa"));
}

void aggiungiRighe(const QStringList &righe, const QVariant &indiceRif, db::Database &db)
{
    preparaTabelleStampa(db);
    db::Transazione t(db);
    inserisciRighe(db, righe, indiceRif);
    t.conferma();
}

void scriviRighe(const QStringList &righe, const QVariant &indiceRif, db::Database &db)
{
    preparaTabelleStampa(db);
    db::Transazione t(db);
    db.esegui(QStringLiteral("DELETE FROM temp.Stampa"));
    inserisciRighe(db, righe, indiceRif);
    t.conferma();
}

QStringList righe(db::Database &db)
{
    preparaTabelleStampa(db);
    const db::Risultato r = db.query(QStringLiteral("SELECT Descrizione FROM temp.Stampa ORDER BY Indice"));
    QStringList testi;
    for (int i = 0; i < r.conta(); ++i)
        testi << r.riga(i).testo(QStringLiteral("Descrizione"));
    return testi;
}

void svuotaStampaCantieri(db::Database &db)
{
    preparaTabelleStampa(db);
    db.esegui(QStringLiteral("DELETE FROM temp.TabellaStampaCantieri"));
}

void scriviStampaCantieri(const QList<RigaStampaCantieri> &righe, db::Database &db)
{
    preparaTabelleStampa(db);
    db::Transazione t(db);
    db.esegui(QStringLiteral("DELETE FROM temp.TabellaStampaCantieri"));
    for (const RigaStampaCantieri &r : righe)
        db.esegui(QStringLiteral("INSERT INTO temp.TabellaStampaCantieri (IndiceRif, Tipo, Descrizione, Qta, Prezzo, UM)"
                                 " VALUES (?, ?, ?, ?, ?, ?)"),
                  {r.indiceRif, r.tipo, r.descrizione, r.qta ? QVariant(*r.qta) : QVariant(), r.prezzo, r.um});
    t.conferma();
}

} // namespace Stampe
