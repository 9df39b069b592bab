#include "noleggi/Noleggio.h"

#include "core/CampiRecord.h"
#include "core/DatiScheda.h"
#include "core/Numerazione.h"
#include "core/StampaRighe.h"

namespace noleggi {

namespace {

const QString Tabella = QStringLiteral("TabellaNoleggi");
const QString TabellaRighe = QStringLiteral("TabellaMovimentiArticoli");
const core::ArchivioScheda Archivio{"TabellaNoleggi", "NumeroNoleggio", "Noleggio"};
const core::CampiRecord<Noleggio> &campi()
{
    using N = Noleggio;
    static const core::CampiRecord<N> campi = [] {
        core::CampiRecord<N> c;
        c.chiave(&N::indice);
        c.intero("NumeroNoleggio", &N::numeroNoleggio);
        c.data("Data", &N::data);
        c.data("Dal", &N::dal);
        c.data("Al", &N::al);
        c.testo("Cliente", &N::cliente);
        c.intero("IndiceCliente", &N::indiceCliente);
        c.testo("Indirizzo", &N::indirizzo);
        c.testo("Telefono", &N::telefono);
        c.testo("Cellulare", &N::cellulare);
        c.testo("Note", &N::note);
        c.testo("TipoNoleggio", &N::tipoNoleggio);
        c.testo("Stato", &N::stato);
        return c;
    }();
    return campi;
}

const core::CampiRecord<RigaNoleggiata> &campiRiga()
{
    using R = RigaNoleggiata;
    static const core::CampiRecord<R> campi = [] {
        core::CampiRecord<R> c;
        c.intero("IndiceArticolo", &R::indiceArticolo);
        c.testo("CodiceArticolo", &R::codiceArticolo);
        c.testo("DescrizioneArticolo", &R::descrizioneArticolo);
        c.numero("Qta", &R::qta);
        c.testo("Seriale", &R::seriale);
        c.numero("ContatoreIniziale1", &R::contatoreIniziale1);
        c.numero("ContatoreIniziale2", &R::contatoreIniziale2);
        c.data("DataMovimento", &R::dataMovimento);
        c.chiave(&R::indice);
        return c;
    }();
    return campi;
}

bool esiste(db::Database &db, qint64 indice)
{
    return indice != 0
           && db.scalare(QStringLiteral("SELECT 1 FROM TabellaNoleggi WHERE Indice = ?"), {indice}).isValid();
}

} // namespace

std::optional<Noleggio> carica(db::Database &db, Selezione selezione, qint64 valore)
{
    db::Transazione lettura(db);
    const auto r = core::rigaScheda(db, Archivio, selezione, valore);
    if (!r)
        return std::nullopt;
    Noleggio n = campi().leggi(*r);
    n.righe = righe(db, n.indice);
    lettura.conferma();
    return n;
}

std::vector<RigaNoleggiata> righe(db::Database &db, qint64 indice)
{
    return campiRiga().tutte(db,
                             QStringLiteral("SELECT ") + campiRiga().elenco()
                                 + QStringLiteral(" FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ? "
                                                  "AND Tipo = 'Noleggio' ORDER BY DescrizioneArticolo, Indice"),
                             {indice});
}

const core::Tracciato &tracciato()
{
    static const core::Tracciato t = [] {
        core::Tracciato t;
        t.tabella = Tabella;
        core::Tracciato::Parte righe;
        righe.tabella = TabellaRighe;
        righe.legame = QStringLiteral("IndiceAssociatoMovimento");
        righe.fissi = {{"Tipo", QString::fromLatin1(TipoNoleggio)}};
        righe.nome = QStringLiteral("APPARECCHIATURE NOLEGGIATE");
        righe.campoDescrittivo = QStringLiteral("DescrizioneArticolo");
        t.parti.push_back(righe);
        return t;
    }();
    return t;
}

core::Immagine immagine(const Noleggio &n)
{
    return {campi().scritti(n), {campiRiga().immagine(n.righe)}};
}

qint64 numeroProposto(db::Database &db)
{
    return core::numeroProposto(db, Archivio);
}

bool numeroLibero(db::Database &db, qint64 numero, qint64 indice)
{
    return !db.scalare(QStringLiteral("SELECT 1 FROM TabellaNoleggi WHERE NumeroNoleggio = ? AND Indice <> ? LIMIT 1"),
                       {numero, indice})
                .isValid();
}

QStringList tipiNoleggio(db::Database &db)
{
    return db.valoriDistinti(Tabella, QStringLiteral("TipoNoleggio"), true);
}

Esito verificaSalvataggio(db::Database &db, const Noleggio &n)
{
    if (!numeroLibero(db, n.numeroNoleggio, n.indice))
        return Esito::NumeroUsato;
    return esiste(db, n.indice) ? Esito::DaConfermare : Esito::Pronto;
}

Salvataggio salva(db::Database &db, const std::optional<Noleggio> &base, const Noleggio &n,
                  const core::Scelte &scelte)
{
    // The write lock first, so that no other workstation stores the number, or changes
    // the rental, between the check and the write.
    db::Transazione t(db, true);
    if (!numeroLibero(db, n.numeroNoleggio, n.indice))
        return {Esito::NumeroUsato, n.indice, {}};
    const auto registrata = n.indice != 0 ? carica(db, n.indice) : std::nullopt;
    std::optional<core::Immagine> ora;
    if (registrata)
        ora = immagine(*registrata);
    core::Scelte risposte = scelte;
    core::Immagine prima;
    if (base)
        prima = immagine(*base);
    else {
        risposte.ancoraIntera = true;
        prima = ora.value_or(core::Immagine{});
    }
    core::Immagine mia = immagine(n);
    // The rented rows are saved one at a time: the header's save leaves them as stored,
    // and writes the sheet's only when the rental is stored again whole.
    if (ora)
        mia.righe = prima.righe;
    core::Decisione d = core::decidi(tracciato(), n.indice, prima, mia, ora, risposte);
    if (d.esito == core::Decisione::Esito::Cancellata)
        return {Esito::Cancellata, n.indice, {}};
    if (d.esito == core::Decisione::Esito::Contrasti)
        return {Esito::Contrasti, n.indice, std::move(d.contrasti)};
    const qint64 indice = core::scriviImmagine(db, tracciato(), d.indice, d.fusa, d.registrata);
    t.conferma();
    return {Esito::Registrato, indice, {}};
}

bool haInterventi(db::Database &db, qint64 indice)
{
    return db.scalare(QStringLiteral("SELECT 1 FROM TabellaAssociataNoleggi WHERE IndiceAssociato IN "
                                     "(SELECT Indice FROM TabellaMovimentiArticoli "
                                     "WHERE IndiceAssociatoMovimento = ? AND Tipo = 'Noleggio') LIMIT 1"),
                      {indice})
        .isValid();
}

Cancellazione elimina(db::Database &db, qint64 indice)
{
    db::Transazione t(db, true);
    if (haInterventi(db, indice))
        return Cancellazione::ConInterventi;
    db.esegui(QStringLiteral("DELETE FROM TabellaNoleggi WHERE Indice = ?"), {indice});
    db.esegui(QStringLiteral("DELETE FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ? "
                             "AND Tipo = 'Noleggio'"),
              {indice});
    t.conferma();
    return Cancellazione::Cancellato;
}

QString sqlRighe()
{
    return QStringLiteral("SELECT Indice, Tipo, IndiceAssociatoMovimento, IndiceArticolo, CodiceArticolo, "
                          "DescrizioneArticolo, Qta, Seriale, ContatoreIniziale1, ContatoreIniziale2 "
                          "FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ? AND Tipo = 'Noleggio' "
                          "ORDER BY DescrizioneArticolo, Indice");
}

const std::vector<griglie::Colonna> &colonneRighe()
{
    static const std::vector<griglie::Colonna> colonne = {
        {QString(), 0},
        {QString(), 0},
        {QString(), 0},
        {QString(), 0},
        {QStringLiteral("Codice"), 1545},
        {QStringLiteral("Articolo"), 3615},
        {QStringLiteral("Qtà"), 600},
        {QStringLiteral("Seriale"), 1665},
        {QStringLiteral("Contatore Iniziale 1"), 1785},
        {QStringLiteral("Contatore Iniziale 2"), 1785},
    };
    return colonne;
}

qint64 salvaRiga(db::Database &db, qint64 indiceNoleggio, qint64 indiceMovimento, const RigaNoleggiata &r)
{
    RigaNoleggiata oggi = r;
    oggi.dataMovimento = QDate::currentDate();
    db::Campi c = campiRiga().scritti(oggi);
    c.push_back({"Tipo", QString::fromLatin1(TipoNoleggio)});
    c.push_back({"IndiceAssociatoMovimento", indiceNoleggio});
    db::Transazione t(db, true);
    if (!db.scalare(QStringLiteral("SELECT 1 FROM TabellaNoleggi WHERE Indice = ?"), {indiceNoleggio}).isValid())
        return 0;
    // Only a row of this rental is overwritten.
    const bool presente =
        indiceMovimento != 0
        && db.scalare(QStringLiteral("SELECT 1 FROM TabellaMovimentiArticoli WHERE Indice = ? "
                                     "AND IndiceAssociatoMovimento = ? AND Tipo = 'Noleggio'"),
                      {indiceMovimento, indiceNoleggio})
               .isValid();
    qint64 chiave = indiceMovimento;
    if (presente)
        db.aggiorna(TabellaRighe, QStringLiteral("Indice"), indiceMovimento, c);
    else
        chiave = db.inserisci(TabellaRighe, c);
    t.conferma();
    return chiave;
}

bool rigaHaInterventi(db::Database &db, qint64 indiceMovimento)
{
    return db.scalare(QStringLiteral("SELECT 1 FROM TabellaAssociataNoleggi WHERE IndiceAssociato = ? LIMIT 1"),
                      {indiceMovimento})
        .isValid();
}

Cancellazione eliminaRiga(db::Database &db, qint64 indiceMovimento)
{
    db::Transazione t(db, true);
    if (rigaHaInterventi(db, indiceMovimento))
        return Cancellazione::ConInterventi;
    db.esegui(QStringLiteral("DELETE FROM TabellaMovimentiArticoli WHERE Indice = ? AND Tipo = 'Noleggio'"),
              {indiceMovimento});
    t.conferma();
    return Cancellazione::Cancellato;
}

QStringList righeStampa(const QList<QStringList> &righe)
{
    // 12, 40, 6, 12, 12 and 12 characters, each followed by "|". The code and the serial
    // are cut like texts; the quantity and the readings are figures.
    const QList<int> larghezze = {12 * 105, 40 * 105, 6 * 105, 12 * 105, 12 * 105, 12 * 105};
    const QList<bool> soloTesto = {true, false, false, true, false, false};
    QStringList testo;
    if (!righe.isEmpty()) {
        testo << Stampe::rigaStampa({QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE"), QStringLiteral("Q.TA'"),
                                     QStringLiteral("SERIALE"), QStringLiteral("CONTATORE 1"),
                                     QStringLiteral("CONTATORE 2")},
                                    larghezze);
        testo << QString(100, u'-');
        for (const QStringList &r : righe)
            testo << Stampe::rigaStampa(r, larghezze, {}, soloTesto);
    }
    testo << QString();
    return testo;
}

} // namespace noleggi
