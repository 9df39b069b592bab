#pragma once
// The articles of the warehouse as every window finds them: the read of one article by
// exact code or by key, each within a scope (all articles, serial-tracked equipment,
// parts), and the stock. The type-ahead search box on them: magazzino/RicercaArticoli.h.
//
//     // a code typed and confirmed with Enter, among the parts only:
//     if (const auto a = magazzino::articoloPerCodice(Archivio::apri(), codice, magazzino::Ambito::Ricambi))
//         ui->DescrizioneArticolo->setEditText(a->descrizione);
//
//     // the stock as the article list shows it ("7,5", "-3"):
//     const QString q = numeroSemplice(magazzino::giacenza(Archivio::apri(), a->indice));

#include <QString>
#include <QVariant>
#include <optional>

namespace db { class Database; }

namespace magazzino {

// Which articles a search or a read considers.
enum class Ambito {
    Tutti,
    Apparecchiature,   // Apparecchiatura = 1: tracked by serial number
    Ricambi,           // Apparecchiatura <> 1
};

// The field a search compares with the typed text and lists.
enum class Campo { Codice, Descrizione };

// The condition that keeps a query within the scope ("" for every article).
QString condizioneAmbito(Ambito ambito);

// One row of TabellaArticoli as the windows show it; a field without a value reads as
// empty text, 0, or an invalid QVariant for the numbers that may stay empty.
struct Articolo {
    qint64 indice = 0;
    QString codice;
    QString descrizione;
    QVariant iva;
    QString um;
    QString magazzino;
    QString gruppo;
    QString tipo;
    QString marca;
    QString modello;
    QString serie;
    qint64 apparecchiatura = 0;
    qint64 stato = 0;
    QVariant costoScattoContatore;
    QVariant costoScattoContatore2;
};

// The article with exactly this code in the scope (the lowest key when old files hold
// the code twice); none when there is no such article.
std::optional<Articolo> articoloPerCodice(db::Database &database, const QString &codice,
                                          Ambito ambito = Ambito::Tutti);
// The article with this key in the scope; none for 0 or a key that names no article.
std::optional<Articolo> articoloPerIndice(db::Database &database, qint64 indice, Ambito ambito = Ambito::Tutti);

// The stock of an article: what load documents brought in, less what every other kind
// of movement took out, equipment registered at customers and rentals aside. A
// movement without a kind counts nowhere, one without a quantity adds nothing.
double giacenza(db::Database &database, qint64 indiceArticolo);

// The two sums of the stock over the movement rows of one article (alias `m` of
// TabellaMovimentiArticoli), for a query that groups many articles at once:
// "<carico> AS Caricata, <scarico> AS Scaricata".
QString sommeGiacenza(const QString &alias);
// The stock from the two sums, as giacenza() works it out.
double giacenzaDaSomme(double caricata, double scaricata);
// The two sums of one article (alias `a` of TabellaArticoli) as one text "caricata;scaricata",
// a subquery for a list that reads its rows a page at a time: each sum at 15 digits, as
// giacenzaDaSomme reads it.
QString giacenzaInTesto();
// The stock shown for that text.
QString testoGiacenza(const char *testo, int lunghezza);

} // namespace magazzino
