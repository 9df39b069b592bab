#include "magazzino/DocumentoMagazzino.h"

#include "core/Numerazione.h"

namespace magazzino {

namespace {

const QString Testate = QStringLiteral("TabellaMovimentiMagazzino");

QVariant dataONull(const QDate &d)
{
    return d.isValid() ? QVariant(db::testoData(d)) : QVariant();
}

const char *const CampiTestata =
    "SELECT Indice, NroDoc, DataDoc, TipoDoc, IndiceCliente, Cliente, Indirizzo, Cap, Citta, Provincia, Piva, "
    "Riferimento, DataRiferimento, NumeroRiferimento, Causale FROM TabellaMovimentiMagazzino ";

std::optional<Documento> leggiTestata(db::Database &db, const QString &condizione, const QVariantList &valori)
{
    const db::Risultato r = db.query(QString::fromLatin1(CampiTestata) + condizione, valori);
    if (r.vuoto())
        return std::nullopt;
    const db::Riga riga = r.prima();
    Documento d;
    d.indice = riga.intero("Indice");
    d.nroDoc = riga.intero("NroDoc");
    d.dataDoc = riga.data("DataDoc");
    d.tipoDoc = riga.testo("TipoDoc");
    d.indiceCliente = riga.intero("IndiceCliente");
    d.cliente = riga.testo("Cliente");
    d.indirizzo = riga.testo("Indirizzo");
    d.cap = riga.testo("Cap");
    d.citta = riga.testo("Citta");
    d.provincia = riga.testo("Provincia");
    d.piva = riga.testo("Piva");
    d.riferimento = riga.testo("Riferimento");
    d.dataRiferimento = riga.testo("DataRiferimento");
    d.numeroRiferimento = riga.testo("NumeroRiferimento");
    d.causale = riga.testo("Causale");
    d.righe = righe(db, d.indice, d.tipoDoc);
    return d;
}

qint64 scriviTestata(db::Database &db, const Documento &d, qint64 indiceCliente)
{
    const db::Campi campi = {
        {"NroDoc", d.nroDoc},
        {"TipoDoc", d.tipoDoc},
        {"Cliente", d.cliente},
        {"IndiceCliente", indiceCliente},
        {"DataDoc", dataONull(d.dataDoc)},
        {"Indirizzo", d.indirizzo},
        {"Cap", d.cap},
        {"Citta", d.citta},
        {"Piva", d.piva},
        {"Provincia", d.provincia},
        {"Riferimento", d.riferimento},
        {"Causale", d.causale},
        {"DataRiferimento", d.dataRiferimento.isEmpty() ? QVariant() : QVariant(d.dataRiferimento)},
        {"NumeroRiferimento", d.numeroRiferimento},
    };
    if (d.indice != 0 && esiste(db, d.indice)) {
        db.aggiorna(Testate, "Indice", d.indice, campi);
        return d.indice;
    }
    return db.inserisci(Testate, campi);
}

} // namespace

qint64 prossimoNumero(db::Database &db, const QString &tipo, const QDate &oggi)
{
    const QVariant n = core::ultimoNumeroDelTipo(db, "TabellaMovimentiMagazzino", tipo, oggi.year(), true);
    return n.isNull() ? 1 : n.toLongLong() + 1;
}

qint64 ultimoNumero(db::Database &db, const QString &tipo, int a)
{
    const QVariant n = core::ultimoNumeroDelTipo(db, "TabellaMovimentiMagazzino", tipo, a, false);
    return n.isNull() ? 0 : n.toLongLong();
}

std::optional<QDate> dataDelNumero(db::Database &db, const QString &tipo, qint64 numero, int a)
{
    const QVariant d = db.scalare(
        QStringLiteral("SELECT DataDoc FROM TabellaMovimentiMagazzino WHERE ") + core::condizioneTipoEAnno()
            + QStringLiteral(" AND NroDoc = ? ORDER BY Indice DESC LIMIT 1"),
        core::valoriTipoEAnno(tipo, a) + QVariantList{numero});
    if (!d.isValid())
        return std::nullopt;
    return db::leggiDataOra(d).date();
}

std::optional<Passo> passoAvanti(db::Database &db, const QString &tipo, qint64 numero, const QDate &data)
{
    if (numero < ultimoNumero(db, tipo, data.year()))
        return Passo{numero + 1, dataDelNumero(db, tipo, numero + 1, data.year()).value_or(data)};
    const int successivo = data.year() + 1;
    if (ultimoNumero(db, tipo, successivo) < 1)
        return std::nullopt;
    return Passo{1, dataDelNumero(db, tipo, 1, successivo).value_or(QDate(successivo, 1, 1))};
}

std::optional<Passo> passoIndietro(db::Database &db, const QString &tipo, qint64 numero, const QDate &data)
{
    if (numero > 1)
        return Passo{numero - 1, dataDelNumero(db, tipo, numero - 1, data.year()).value_or(data)};
    const int precedente = data.year() - 1;
    const qint64 ultimo = ultimoNumero(db, tipo, precedente);
    if (ultimo < 1)
        return std::nullopt;
    return Passo{ultimo, dataDelNumero(db, tipo, ultimo, precedente).value_or(QDate(precedente, 12, 31))};
}

std::optional<Documento> carica(db::Database &db, qint64 indice)
{
    return leggiTestata(db, QStringLiteral("WHERE Indice = ?"), {indice});
}

std::optional<Documento> caricaPerNumero(db::Database &db, const QString &tipo, qint64 numero, const QDate &giorno)
{
    if (!giorno.isValid())
        return std::nullopt;
    return leggiTestata(db,
                        QStringLiteral("WHERE NroDoc = ? AND TipoDoc = ? AND DataDoc >= ? AND DataDoc < ?"
                                       " ORDER BY Indice DESC LIMIT 1"),
                        {numero, tipo, db::testoData(giorno), db::testoData(giorno.addDays(1))});
}

std::vector<RigaDocumento> righe(db::Database &db, qint64 indice, const QString &tipo)
{
    std::vector<RigaDocumento> elenco;
    db.scorri("SELECT IndiceArticolo, CodiceArticolo, DescrizioneArticolo, Qta, Prezzo, Seriale"
              " FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ? AND Tipo = ?"
              " ORDER BY IndiceRiga, Indice",
              {indice, tipo}, [&](const db::RigaCorrente &r) {
                  elenco.push_back({r.intero(0), r.testo(1), r.testo(2), r.numero(3), r.numero(4), r.testo(5)});
                  return true;
              });
    return elenco;
}

bool esiste(db::Database &db, qint64 indice)
{
    return indice != 0 && db.scalare("SELECT 1 FROM TabellaMovimentiMagazzino WHERE Indice = ?", {indice}).isValid();
}

bool numeroLibero(db::Database &db, const Documento &d)
{
    if (d.indice != 0) {
        const db::Risultato r =
            db.query("SELECT NroDoc, TipoDoc, DataDoc FROM TabellaMovimentiMagazzino WHERE Indice = ?", {d.indice});
        if (!r.vuoto()) {
            const db::Riga s = r.prima();
            if (s.intero("NroDoc") == d.nroDoc && s.testo("TipoDoc") == d.tipoDoc
                && s.data("DataDoc").year() == d.dataDoc.year())
                return true;
        }
    }
    return !db.scalare(QStringLiteral("SELECT 1 FROM TabellaMovimentiMagazzino WHERE ") + core::condizioneTipoEAnno()
                           + QStringLiteral(" AND NroDoc = ? AND Indice <> ? LIMIT 1"),
                       core::valoriTipoEAnno(d.tipoDoc, d.dataDoc.year()) + QVariantList{d.nroDoc, d.indice})
                .isValid();
}

double totale(const std::vector<RigaDocumento> &righe)
{
    double t = 0;
    for (const RigaDocumento &r : righe)
        t += (r.qta == 0 || r.qta == 1) ? r.prezzo : r.prezzo * r.qta;
    return t;
}

Esito verificaSalvataggio(db::Database &db, const Documento &d)
{
    if (!numeroLibero(db, d))
        return Esito::NumeroUsato;
    if (core::nomeDiAltroCliente(db, d.cliente, d.indiceCliente))
        return Esito::ClienteEsistente;
    return esiste(db, d.indice) ? Esito::DaConfermare : Esito::Pronta;
}

Salvataggio salva(db::Database &db, const Documento &d)
{
    // BEGIN IMMEDIATE: the number check and the insert see the same table, so a
    // second workstation saving the same number waits and then finds it used.
    db::Transazione t(db, true);
    if (!numeroLibero(db, d))
        return {Esito::NumeroUsato, d.indice, d.indiceCliente};
    const core::CampiCliente tutti = {{"Indirizzo", d.indirizzo}, {"Cap", d.cap},     {"Citta", d.citta},
                                      {"Provincia", d.provincia}, {"Piva", d.piva}};
    const core::ScritturaCliente cliente = core::AggiungiCliente(
        db, d.indiceCliente, d.cliente, core::campiDaScrivere(db, d.indiceCliente, tutti, d.campiClienteCambiati));
    if (cliente.esito == core::EsitoCliente::NomeDiAltroCliente)
        return {Esito::ClienteEsistente, d.indice, d.indiceCliente};

    const qint64 indice = scriviTestata(db, d, cliente.indiceCliente);
    db.esegui("DELETE FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ? AND Tipo = ?",
              {indice, d.tipoDoc});
    qint64 riga = 0;
    for (const RigaDocumento &r : d.righe)
        db.inserisci("TabellaMovimentiArticoli",
                     {{"IndiceAssociatoMovimento", indice},
                      {"IndiceRiga", ++riga},
                      {"IndiceArticolo", r.indiceArticolo},
                      {"CodiceArticolo", r.codiceArticolo},
                      {"DescrizioneArticolo", r.descrizioneArticolo},
                      {"Qta", r.qta},
                      {"Prezzo", r.prezzo},
                      {"Seriale", r.seriale},
                      {"Tipo", d.tipoDoc},
                      {"DataMovimento", dataONull(d.dataDoc)}});
    t.conferma();
    return {Esito::Registrata, indice, cliente.indiceCliente};
}

bool elimina(db::Database &db, qint64 indice, const QString &tipo)
{
    db::Transazione t(db, true);
    if (db.esegui("DELETE FROM TabellaMovimentiMagazzino WHERE Indice = ?", {indice}) == 0)
        return false;
    db.esegui("DELETE FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ? AND Tipo = ?", {indice, tipo});
    t.conferma();
    return true;
}

} // namespace magazzino
