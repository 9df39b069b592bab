// Another workstation at work on a stored stock document or article card, as its sheet
// would save it: loads the record, changes one thing, saves only that (or deletes it).
//   helper_magazzino_postazione <database> documento <key> <action> [value]
// actions: causale <text> | riga <article key> (one unit) | qta <quantity of the first row> |
//          togli-riga | cancella | cancella-cliente (the document's customer)
//   helper_magazzino_postazione <database> articolo <key> <action> [value]
// actions: marca <text> | cancella
// Prints "SALVATO" once done; exit 0. Exit 3 when the save did not go through.
#include "SecondaPostazione.h"
#include "magazzino/DocumentoMagazzino.h"
#include "magazzino/SchedaArticolo.h"

#include <cstdio>

namespace {

int documento(db::Database &db, qint64 indice, const QByteArray &azione, const QString &valore)
{
    using namespace magazzino;
    const auto base = carica(db, indice);
    if (!base)
        return 3;
    if (azione == "cancella")
        return elimina(db, indice, base->tipoDoc) ? 0 : 3;
    if (azione == "cancella-cliente")
        return db.esegui("DELETE FROM TabellaContatti WHERE Indice = ?", {base->indiceCliente}) == 1 ? 0 : 3;
    Documento d = *base;
    if (azione == "causale") {
        d.causale = valore;
    } else if (azione == "riga") {
        const qint64 articolo = valore.toLongLong();
        const db::Riga a =
            db.query("SELECT CodiceArticolo, DescrizioneArticolo FROM TabellaArticoli WHERE Indice = ?", {articolo})
                .prima();
        d.righe.push_back({articolo, a.testo("CodiceArticolo"), a.testo("DescrizioneArticolo"), 1, 10, {}});
    } else if (azione == "qta") {
        d.righe.front().qta = valore.toDouble();
    } else if (azione == "togli-riga") {
        d.righe.erase(d.righe.begin());
    } else {
        return 2;
    }
    return salva(db, base, d, {}).esito == Esito::Registrata ? 0 : 3;
}

int articolo(db::Database &db, qint64 indice, const QByteArray &azione, const QString &valore)
{
    using namespace magazzino;
    const auto a = articoloPerIndice(db, indice);
    if (!a)
        return 3;
    if (azione == "cancella") {
        eliminaArticolo(db, indice);
        return 0;
    }
    const DatiArticolo base = datiArticolo(*a);
    DatiArticolo d = base;
    if (azione == "marca")
        d.marca = valore;
    else
        return 2;
    return salvaArticolo(db, indice, base, d, {}, {}).esito == core::Esito::Registrata ? 0 : 3;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 5)
        return 2;
    const int esito = secondaPostazione::esegui(argv[1], 5000, [&](db::Database &db) {
        const QByteArray scheda = argv[2];
        const qint64 indice = QByteArray(argv[3]).toLongLong();
        const QString valore = argc > 5 ? QString::fromLocal8Bit(argv[5]) : QString();
        if (scheda == "documento")
            return documento(db, indice, argv[4], valore);
        if (scheda == "articolo")
            return articolo(db, indice, argv[4], valore);
        return 2;
    });
    if (esito == 0)
        std::printf("SALVATO\n");
    return esito;
}
