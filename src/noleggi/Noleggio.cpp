/*
 * Loads, checks, saves and deletes rentals with their rented equipment rows, and supplies the
 * query and columns of the row grid and the lines of the print. The field maps campi() and
 * campiRiga() serve both directions: they read records into objects and, through tracciato() and
 * immagine(), describe them to the shared save and delete code. salva stores the sheet's rental,
 * while salvaRiga stores one row by presenting the stored rental with that row alone changed. Rows
 * belong to a rental through IndiceAssociatoMovimento together with Tipo 'Noleggio'. Both
 * deletions refuse when TabellaAssociataNoleggi still refers to the rows concerned.
 */
#include "noleggi/Noleggio.h"

#include "record/CampiRecord.h"
#include "record/DatiScheda.h"
#include "record/Numerazione.h"
#include "record/RigheStampa.h"
#include "record/Salvataggio.h"

#include <algorithm>

namespace noleggi {

namespace {

const QString Tabella = QStringLiteral("TabellaNoleggi");
const QString TabellaRighe = QStringLiteral("TabellaMovimentiArticoli");
const core::ArchivioScheda Archivio{"TabellaNoleggi", "NumeroNoleggio", "Noleggio"};
// The rental's fields, each with the caption beside its box (boxes that share one caption by
// it whole), its rows' by the grid's headings.
const core::CampiRecord<Noleggio> &campi()
{
    using N = Noleggio;
    // Built at the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const core::CampiRecord<N> campi = [] {
        core::CampiRecord<N> c;
        c.chiave(&N::indice);
        c.intero("NumeroNoleggio", &N::numeroNoleggio).detta(QStringLiteral("N° Noleggio"));
        c.data("Data", &N::data).detta(QStringLiteral("Data"));
        c.data("Dal", &N::dal).detta(QStringLiteral("Dal"));
        c.data("Al", &N::al).detta(QStringLiteral("Al"));
        c.testo("Cliente", &N::cliente).detta(QStringLiteral("Cliente"));
        c.intero("IndiceCliente", &N::indiceCliente).detta(QStringLiteral("Cliente"));
        c.testo("Indirizzo", &N::indirizzo).detta(QStringLiteral("Indirizzo"));
        // One caption covers both phones: a question names each apart.
        c.testo("Telefono", &N::telefono).detta(QStringLiteral("Tel./Cell.")).nellaDomanda(QStringLiteral("Telefono"));
        c.testo("Cellulare", &N::cellulare).detta(QStringLiteral("Tel./Cell."))
            .nellaDomanda(QStringLiteral("Cellulare"));
        c.testo("Note", &N::note).detta(QStringLiteral("Note"));
        c.testo("TipoNoleggio", &N::tipoNoleggio).detta(QStringLiteral("Tipo"));
        c.testo("Stato", &N::stato).detta(QStringLiteral("Stato Noleggio"));
        return c;
    }();
    return campi;
}

const core::CampiRecord<RigaNoleggiata> &campiRiga()
{
    using R = RigaNoleggiata;
    static const core::CampiRecord<R> campi = [] {
        core::CampiRecord<R> c;
        // No caption here, as this column has no heading in colonneRighe; DataMovimento has none
        // either, since the grid's query does not read it.
        c.intero("IndiceArticolo", &R::indiceArticolo);
        c.testo("CodiceArticolo", &R::codiceArticolo).detta(QStringLiteral("Codice"));
        c.testo("DescrizioneArticolo", &R::descrizioneArticolo).detta(QStringLiteral("Articolo"));
        c.numero("Qta", &R::qta).detta(QStringLiteral("Qtà"));
        c.testo("Seriale", &R::seriale).detta(QStringLiteral("Seriale"));
        c.numero("ContatoreIniziale1", &R::contatoreIniziale1).detta(QStringLiteral("Contatore Iniziale 1"));
        c.numero("ContatoreIniziale2", &R::contatoreIniziale2).detta(QStringLiteral("Contatore Iniziale 2"));
        c.data("DataMovimento", &R::dataMovimento);
        c.chiave(&R::indice);
        return c;
    }();
    return campi;
}

// Key 0 stands for a rental not stored yet and is answered without a query. Otherwise only the
// presence of a result counts, not its value.
bool esiste(db::Database &db, qint64 indice)
{
    return indice != 0
           && db.scalare(QStringLiteral("SELECT 1 FROM TabellaNoleggi WHERE Indice = ?"), {indice}).isValid();
}

} // namespace

// Header and rows are read inside one transaction, so that they belong to the same state of the
// archive. The header comes first because its key selects the rows; when no rental matches, the
// result is empty and no rows are read.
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

// Same filter and order as sqlRighe, so both list the rows in the same sequence; Indice settles
// the order of rows with equal descriptions.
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
        t.campi = campi().descrizione();
        core::Tracciato::Parte righe;
        righe.tabella = TabellaRighe;
        righe.legame = QStringLiteral("IndiceAssociatoMovimento");
        // The value must agree with the 'Noleggio' written in the SQL of righe, haInterventi and
        // sqlRighe, or stored rows would not be found again.
        righe.fissi = {{"Tipo", QString::fromLatin1(TipoNoleggio)}};
        righe.nome = QStringLiteral("Apparecchiature Noleggiate");
        righe.campoDescrittivo = QStringLiteral("DescrizioneArticolo");
        righe.campi = campiRiga().descrizione();
        // The rows are the first and only part. immagine, salvaRiga and eliminaRiga count on that
        // position, so a part added before this one would shift them all.
        t.parti.push_back(righe);
        return t;
    }();
    return t;
}

// The header's values, then one list of rows for each part of tracciato(), in the same order.
core::Immagine immagine(const Noleggio &n)
{
    return {campi().scritti(n), {campiRiga().immagine(n.righe)}};
}

qint64 numeroProposto(db::Database &db)
{
    return core::numeroProposto(db, Archivio);
}

// The rental itself is left out of the search, so saving it with its number unchanged is no clash.
// With number 120 stored under key 7, a save of key 7 finds 120 free, while a new rental with key
// 0 finds it used.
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

// A number already used is reported before anything else. A rental still in the table then asks
// for confirmation, and one with key 0 or a key no longer found is ready as new. This is an early
// answer for the sheet: salva checks the number again.
core::Esito verificaSalvataggio(db::Database &db, const Noleggio &n)
{
    if (!numeroLibero(db, n.numeroNoleggio, n.indice))
        return core::Esito::NumeroUsato;
    return esiste(db, n.indice) ? core::Esito::DaConfermare : core::Esito::Pronta;
}

Salvataggio salva(db::Database &db, const std::optional<Noleggio> &base, const Noleggio &n,
                  const core::Scelte &scelte)
{
    core::PassiSalvataggio passi;
    // Inside the write lock, so that no other workstation stores the number, or changes the
    // rental, between the check and the write.
    passi.controlla = [&](qint64 &) -> std::optional<Salvataggio> {
        if (!numeroLibero(db, n.numeroNoleggio, n.indice))
            return core::fermata(core::Esito::NumeroUsato, n.indice, n.indiceCliente);
        return std::nullopt;
    };
    // Gathers up to three images: caricata as the sheet loaded it, mia as the sheet has it now,
    // registrata as the table holds it at this moment. registrata stays empty for a new rental or
    // one deleted since; mia then keeps the rows of n.
    passi.daFondere = [&](qint64) {
        core::DaFondere f{n.indice, std::nullopt, immagine(n), std::nullopt};
        if (base)
            f.caricata = immagine(*base);
        if (const auto registrata = n.indice != 0 ? carica(db, n.indice) : std::nullopt) {
            f.registrata = immagine(*registrata);
            // The rented rows are saved one at a time: the header's save leaves them as stored,
            // and writes the sheet's only when the rental is stored again whole.
            f.mia.righe = (f.caricata ? *f.caricata : *f.registrata).righe;
        }
        return f;
    };
    return core::salvaRecord(db, tracciato(), scelte, passi, n.indiceCliente);
}

// The link goes through the rows, not the rental, hence the inner query; one match is enough.
bool haInterventi(db::Database &db, qint64 indice)
{
    return db.scalare(QStringLiteral("SELECT 1 FROM TabellaAssociataNoleggi WHERE IndiceAssociato IN "
                                     "(SELECT Indice FROM TabellaMovimentiArticoli "
                                     "WHERE IndiceAssociatoMovimento = ? AND Tipo = 'Noleggio') LIMIT 1"),
                      {indice})
        .isValid();
}

// The check and the deletion share one transaction, and the refusal leaves before anything is
// written. A rental that eliminaRecord does not report as deleted is answered as already gone.
Cancellazione elimina(db::Database &db, qint64 indice)
{
    db::Transazione t(db, true);
    if (haInterventi(db, indice))
        return Cancellazione::ConInterventi;
    const core::Eliminazione fatta = core::eliminaRecord(db, tracciato(), indice);
    t.conferma();
    return fatta ? Cancellazione::Cancellato : Cancellazione::GiaCancellato;
}

// The order of the columns is tied to colonneRighe, which describes them by position.
QString sqlRighe()
{
    return QStringLiteral("SELECT Indice, Tipo, IndiceAssociatoMovimento, IndiceArticolo, CodiceArticolo, "
                          "DescrizioneArticolo, Qta, Seriale, ContatoreIniziale1, ContatoreIniziale2 "
                          "FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ? AND Tipo = 'Noleggio' "
                          "ORDER BY DescrizioneArticolo, Indice");
}

// Ten entries for the ten columns of sqlRighe. The first four, the keys and Tipo, have no heading
// and zero width: the grid carries their values without showing them.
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

// Returns the key of the row stored, or 0 when the save did not go through. An existing row keeps
// its key, a new one gets it from the save.
qint64 salvaRiga(db::Database &db, qint64 indiceNoleggio, qint64 indiceMovimento, const RigaNoleggiata &r)
{
    // A save of the rental that changes this one row: its header and other rows as stored.
    bool presente = false;
    core::PassiSalvataggio passi;
    passi.controlla = [&](qint64 &) -> std::optional<Salvataggio> {
        // A rental deleted in the meantime stops the save, so that a row is never stored without
        // its header.
        if (!esiste(db, indiceNoleggio))
            return core::fermata(core::Esito::Cancellata, indiceNoleggio);
        return std::nullopt;
    };
    passi.daFondere = [&](qint64) {
        // Dereferenced without a test, counting on controlla to have stopped the save of a missing
        // rental.
        Noleggio n = *carica(db, indiceNoleggio);
        core::DaFondere f{indiceNoleggio, immagine(n), {}, std::nullopt};
        // The loaded image has just been read from the table, so it stands for the stored one too.
        f.registrataComeCaricata = true;
        RigaNoleggiata oggi = r;
        // The date is that of the save, for a changed row as for a new one, whatever r carries.
        oggi.dataMovimento = QDate::currentDate();
        // Only a row of this rental is overwritten; any other key makes a new row.
        const auto riga = std::find_if(n.righe.begin(), n.righe.end(), [&](const RigaNoleggiata &x) {
            return indiceMovimento != 0 && x.indice == indiceMovimento;
        });
        // With rows 11 and 12 in the rental, key 12 overwrites the second; key 0, or 30 from
        // another rental, adds a third row with key 0. The flag is also read after the save, to
        // choose the key returned.
        presente = riga != n.righe.end();
        oggi.indice = presente ? indiceMovimento : 0;
        if (presente)
            *riga = oggi;
        else
            n.righe.push_back(oggi);
        // Taken only after the row is in place: the difference from the image above is what gets
        // saved.
        f.mia = immagine(n);
        return f;
    };
    const Salvataggio s = core::salvaRecord(db, tracciato(), {}, passi);
    if (s.esito != core::Esito::Registrata)
        return 0;
    if (presente)
        return indiceMovimento;
    // The new keys are listed by part, then by row; with one part and one row added, the key is
    // the first of the first.
    return s.chiaviNuove.empty() || s.chiaviNuove.front().empty() ? 0 : s.chiaviNuove.front().front();
}

bool rigaHaInterventi(db::Database &db, qint64 indiceMovimento)
{
    return db.scalare(QStringLiteral("SELECT 1 FROM TabellaAssociataNoleggi WHERE IndiceAssociato = ? LIMIT 1"),
                      {indiceMovimento})
        .isValid();
}

// Here too the check and the deletion share one transaction, so a row with visits is refused
// before anything is written.
Cancellazione eliminaRiga(db::Database &db, qint64 indiceMovimento)
{
    db::Transazione t(db, true);
    if (rigaHaInterventi(db, indiceMovimento))
        return Cancellazione::ConInterventi;
    core::eliminaRiga(db, tracciato().parti.front(), indiceMovimento);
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
    // Without rows there are no headings either, and the result is the closing empty line alone.
    if (!righe.isEmpty()) {
        QList<QStringList> tabella = {{QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE"), QStringLiteral("Q.TA'"),
                                       QStringLiteral("SERIALE"), QStringLiteral("CONTATORE 1"),
                                       QStringLiteral("CONTATORE 2")}};
        tabella << righe;
        // The rule of 100 dashes matches the table's width: 12 + 40 + 6 + 12 + 12 + 12 = 94
        // characters plus six "|". Changing a width means changing the rule as well.
        testo << Stampe::righeTabella(tabella, larghezze, {}, soloTesto, QString(100, u'-'));
    }
    testo << QString();
    return testo;
}

} // namespace noleggi
