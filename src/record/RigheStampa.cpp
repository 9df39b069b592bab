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
// comma, a currency or percent sign. Digits starting with 0 (post codes, phone numbers,
// article codes) are text.
bool numero(const QString &cella)
{
    static const QRegularExpression forma(QStringLiteral(
        "^\\s*[-+]?(?:0|[1-9]\\d{0,2}(?:\\.\\d{3})+|[1-9]\\d*)?(?:,\\d+)?\\s*[€%]?\\s*$"));
    static const QRegularExpression cifra(QStringLiteral("\\d"));
    return cella.contains(cifra) && forma.match(cella).hasMatch();
}

QString adattaNumero(const QString &cella, int caratteri)
{
    QString n = cella.trimmed();
    if (n.size() > caratteri)
        n.remove(u'.');
    return n.size() > caratteri ? QString(caratteri, u'#') : n;
}

} // namespace

QString rigaStampa(const QStringList &celle, const QList<int> &larghezze, const QList<bool> &aDestra,
                   const QList<bool> &soloTesto)
{
    QString riga;
    for (int i = 0; i < larghezze.size(); ++i) {
        if (larghezze[i] <= 0)
            continue;
        const int caratteri = std::min(larghezze[i] / 105, 100);
        QString cella = i < celle.size() ? celle[i] : QString();
        if (cella.size() > caratteri && !soloTesto.value(i) && numero(cella))
            cella = adattaNumero(cella, caratteri);
        if (i < aDestra.size() && aDestra[i])
            riga += cella.right(caratteri).rightJustified(caratteri, u' ');
        else
            riga += cella.left(caratteri).leftJustified(caratteri, u' ');
        riga += u'|';
    }
    return riga;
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
