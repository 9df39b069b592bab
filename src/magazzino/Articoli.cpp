#include "magazzino/Articoli.h"

#include "core/Routines.h"
#include "platform/Database.h"
#include "platform/Dialoghi.h"

#include <QComboBox>

namespace magazzino {

namespace {

QString condizioneAmbito(Ambito ambito)
{
    switch (ambito) {
    case Ambito::Apparecchiature:
        return QStringLiteral("Apparecchiatura = 1");
    case Ambito::Ricambi:
        return QStringLiteral("Apparecchiatura <> 1");
    case Ambito::Tutti:
        break;
    }
    return {};
}

const char *const CampiArticolo =
    "SELECT Indice, CodiceArticolo, DescrizioneArticolo, Iva, Um, Magazzino, Gruppo, Tipo, Marca, Modello, "
    "Serie, Apparecchiatura, Stato, CostoScattoContatore, CostoScattoContatore2 FROM TabellaArticoli WHERE ";

std::optional<Articolo> leggi(db::Database &database, const QString &condizione, const QVariant &valore,
                              Ambito ambito)
{
    QString sql = QLatin1String(CampiArticolo) + condizione;
    const QString perAmbito = condizioneAmbito(ambito);
    if (!perAmbito.isEmpty())
        sql += QStringLiteral(" AND ") + perAmbito;
    sql += QStringLiteral(" ORDER BY Indice LIMIT 1");
    const db::Risultato r = database.query(sql, {valore});
    if (r.vuoto())
        return std::nullopt;
    const db::Riga riga = r.prima();
    Articolo a;
    a.indice = riga.intero("Indice");
    a.codice = riga.testo("CodiceArticolo");
    a.descrizione = riga.testo("DescrizioneArticolo");
    a.iva = riga.valore("Iva");
    a.um = riga.testo("Um");
    a.magazzino = riga.testo("Magazzino");
    a.gruppo = riga.testo("Gruppo");
    a.tipo = riga.testo("Tipo");
    a.marca = riga.testo("Marca");
    a.modello = riga.testo("Modello");
    a.serie = riga.testo("Serie");
    a.apparecchiatura = riga.intero("Apparecchiatura");
    a.stato = riga.intero("Stato");
    a.costoScattoContatore = riga.valore("CostoScattoContatore");
    a.costoScattoContatore2 = riga.valore("CostoScattoContatore2");
    return a;
}

} // namespace

RicercaIncrementale::Definizione definizioneRicerca(Campo campo, Ambito ambito)
{
    RicercaIncrementale::Definizione d;
    d.tabella = QStringLiteral("TabellaArticoli");
    d.campoRicerca = campo == Campo::Codice ? QStringLiteral("CodiceArticolo") : QStringLiteral("DescrizioneArticolo");
    d.condizione = condizioneAmbito(ambito);
    return d;
}

RicercaIncrementale *ricercaArticoli(QComboBox *casella, QComboBox *chiavi, bool *guardia, Campo campo,
                                     Ambito ambito, QObject *parent)
{
    auto *r = new RicercaIncrementale(casella, chiavi, guardia, definizioneRicerca(campo, ambito), parent);
    r->impostaGestoreErrori(
        [](const db::DbError &e) { Dialoghi::messaggio(e.descrizione(), Dialoghi::Icona::Critico); });
    r->collega();
    return r;
}

std::optional<Articolo> articoloPerCodice(db::Database &database, const QString &codice, Ambito ambito)
{
    return leggi(database, QStringLiteral("CodiceArticolo = ?"), codice, ambito);
}

std::optional<Articolo> articoloPerIndice(db::Database &database, qint64 indice, Ambito ambito)
{
    if (indice == 0)
        return std::nullopt;
    return leggi(database, QStringLiteral("Indice = ?"), indice, ambito);
}

namespace {

// The loaded and the unloaded quantity. A Null kind fails both tests, so it counts
// nowhere; the empty kind goes out.
QString caricata(const QString &alias)
{
    return QStringLiteral("TOTAL(CASE WHEN %1.Tipo = 'Documento di Carico' THEN %1.Qta END)").arg(alias);
}

QString scaricata(const QString &alias)
{
    return QStringLiteral("TOTAL(CASE WHEN %1.Tipo NOT IN ('Documento di Carico', 'Apparecchiature', 'Noleggio') "
                          "THEN %1.Qta END)").arg(alias);
}

} // namespace

QString sommeGiacenza(const QString &alias)
{
    return caricata(alias) + QStringLiteral(" AS Caricata, ") + scaricata(alias) + QStringLiteral(" AS Scaricata");
}

QString giacenzaInTesto()
{
    // A real number becomes text with 15 significant digits, as numeroSemplice writes it.
    return QStringLiteral("(SELECT %1 || ';' || %2 FROM TabellaMovimentiArticoli AS m WHERE m.IndiceArticolo = a.Indice)")
        .arg(caricata(QStringLiteral("m")), scaricata(QStringLiteral("m")));
}

QString testoGiacenza(const char *testo, int lunghezza)
{
    const QString t = QString::fromUtf8(testo, lunghezza);
    const qsizetype punto = t.indexOf(u';');
    return numeroSemplice(giacenzaDaSomme(t.left(punto).toDouble(), t.mid(punto + 1).toDouble()));
}

double giacenzaDaSomme(double caricata, double scaricata)
{
    // Each sum is taken at the digits it shows, so 0,1 + 0,2 stays 0,3.
    return ConvertiNumero(numeroSemplice(caricata)) - ConvertiNumero(numeroSemplice(scaricata));
}

double giacenza(db::Database &database, qint64 indiceArticolo)
{
    const db::Risultato r = database.query(QStringLiteral("SELECT ") + sommeGiacenza(QStringLiteral("m"))
                                               + QStringLiteral(" FROM TabellaMovimentiArticoli m "
                                                                "WHERE m.IndiceArticolo = ?"),
                                           {indiceArticolo});
    const db::Riga riga = r.prima();
    return giacenzaDaSomme(riga.numero("Caricata"), riga.numero("Scaricata"));
}

} // namespace magazzino
