/*
 * Reads, saves, deletes and moves the customers' equipment, kept as the rows of
 * TabellaMovimentiArticoli whose Tipo marks them as equipment. One field list, campiPezzo(), gives
 * the columns to select, the reading of a row and the layout for core::salvaRecord, so a new field
 * is added there once. IndiceCliente names the customer of a movement, while Proprietario holds
 * the present owner's key as text and is emptied when the piece moves on. Saves and moves hand
 * core::salvaRecord a set of lambdas that share local variables, so they depend on the order in
 * which it runs them.
 */
#include "contatti/Apparecchiature.h"

#include "contatti/Clienti.h"
#include "record/CampiRecord.h"
#include "record/Routines.h"
#include "record/Salvataggio.h"

namespace contatti {

namespace {

const QString Tabella = QStringLiteral("TabellaMovimentiArticoli");

// A piece as the register grid lists it, each field with the caption beside its box (boxes
// that share one caption by it whole); the discounts on the readings are the contract's
// to write.
const core::CampiRecord<Apparecchiatura> &campiPezzo()
{
    using A = Apparecchiatura;
    // Built on the first call and kept for the program's life, which is why a reference to it can
    // be returned.
    static const core::CampiRecord<A> campi = [] {
        core::CampiRecord<A> c;
        c.chiave(&A::indice);
        c.intero("IndiceCliente", &A::indiceCliente).detta(QStringLiteral("Cliente"));
        c.intero("IndiceArticolo", &A::indiceArticolo).detta(QStringLiteral("Descrizione"));
        c.testo("CodiceArticolo", &A::codiceArticolo).detta(QStringLiteral("Cod."));
        c.testo("DescrizioneArticolo", &A::descrizioneArticolo).detta(QStringLiteral("Descrizione"));
        // Marca and Modello share one caption, so each gets a word of its own through
        // nellaDomanda; Serie and TipoArticolo are treated the same way.
        c.testo("Marca", &A::marca).detta(QStringLiteral("Marca / Modello")).nellaDomanda(QStringLiteral("Marca"));
        c.testo("Modello", &A::modello).detta(QStringLiteral("Marca / Modello"))
            .nellaDomanda(QStringLiteral("Modello"));
        c.testo("Serie", &A::serie).detta(QStringLiteral("Serie / Tipo")).nellaDomanda(QStringLiteral("Serie"));
        c.testo("TipoArticolo", &A::tipoArticolo).detta(QStringLiteral("Serie / Tipo"))
            .nellaDomanda(QStringLiteral("Tipo"));
        c.testo("Seriale", &A::seriale).detta(QStringLiteral("Seriale"));
        c.data("DataCollaudo", &A::dataCollaudo).detta(QStringLiteral("Data Collaudo"));
        c.testo("Installatore", &A::installatore).detta(QStringLiteral("Installatore"));
        c.testo("Note", &A::note).detta(QStringLiteral("Note"));
        c.numero("ScontoContatore1", &A::scontoContatore1).soloLettura();
        c.numero("ScontoContatore2", &A::scontoContatore2).soloLettura();
        return c;
    }();
    return campi;
}

// The piece as the register writes it, field beside value; the owner as given.
db::Campi campiPezzo(const Apparecchiatura &a, const QString &proprietario)
{
    // The owner is a parameter because it is not always the customer's key. A save passes the key
    // as text for the piece being written, but the stored Proprietario for the row as it now
    // stands, so that the two can differ.
    db::Campi campi = campiPezzo().scritti(a);
    campi.push_back({"IndiceAssociatoMovimento", a.indiceCliente});
    campi.push_back({"Tipo", TipoApparecchiature});
    campi.push_back({"Proprietario", proprietario});
    return campi;
}

// The query must name its columns Testo and Indice; cercaArticoli does so with an alias.
std::vector<VoceRicerca> voci(const db::Risultato &r)
{
    std::vector<VoceRicerca> elenco;
    elenco.reserve(size_t(r.conta()));
    for (int i = 0; i < r.conta(); ++i)
        elenco.push_back({r.riga(i).testo(QStringLiteral("Testo")), r.riga(i).intero(QStringLiteral("Indice"))});
    return elenco;
}

} // namespace

QVariantList valoriApparecchiatureAttuali(qint64 cliente)
{
    // The key goes in twice, as number and as text, since Proprietario is a text column: customer
    // 12 gives 12 and "12". Number and order of the values must match the placeholders in
    // CondizioneApparecchiatureAttuali.
    return {cliente, QString::number(cliente)};
}

db::Risultato apparecchiatureCliente(db::Database &db, qint64 cliente)
{
    // The columns come from the list that apparecchiaturaDaRiga reads by, so what is selected and
    // what is read stay in step. Indice settles the order of pieces with the same description.
    return db.query(QStringLiteral("SELECT ") + campiPezzo().elenco() + QStringLiteral(" FROM TabellaMovimentiArticoli WHERE ")
                        + CondizioneApparecchiatureAttuali
                        + QStringLiteral(" ORDER BY DescrizioneArticolo DESC, Indice"),
                    valoriApparecchiatureAttuali(cliente));
}

Apparecchiatura apparecchiaturaDaRiga(const db::Riga &r)
{
    // Fills only the fields of campiPezzo(). Movement date, movement kind and owner keep their
    // defaults here, and caricaApparecchiatura adds them.
    return campiPezzo().leggi(r);
}

std::vector<Apparecchiatura> elencoApparecchiatureCliente(db::Database &db, qint64 cliente)
{
    const auto r = apparecchiatureCliente(db, cliente);
    std::vector<Apparecchiatura> elenco;
    elenco.reserve(size_t(r.conta()));
    for (int i = 0; i < r.conta(); ++i)
        elenco.push_back(apparecchiaturaDaRiga(r.riga(i)));
    return elenco;
}

std::optional<Apparecchiatura> caricaApparecchiatura(db::Database &db, qint64 indice)
{
    // All columns are selected because three outside campiPezzo() are read below. The condition on
    // Tipo makes the key of another kind of movement count as not found.
    const auto r = db.query(QStringLiteral("SELECT * FROM TabellaMovimentiArticoli WHERE Indice = ? "
                                           "AND Tipo = 'Apparecchiature'"),
                            {indice});
    if (r.vuoto())
        return std::nullopt;
    const auto riga = r.prima();
    Apparecchiatura a = apparecchiaturaDaRiga(riga);
    a.dataMovimento = riga.data(QStringLiteral("DataMovimento"));
    a.tipoMovimento = riga.testo(QStringLiteral("TipoMovimento"));
    a.proprietario = riga.testo(QStringLiteral("Proprietario"));
    return a;
}

std::optional<ArticoloApparecchiatura> caricaArticolo(db::Database &db, qint64 indiceArticolo)
{
    const auto r = db.query(QStringLiteral("SELECT Indice, CodiceArticolo, DescrizioneArticolo, Marca, Modello, "
                                           "Serie, Tipo, CostoScattoContatore, CostoScattoContatore2 "
                                           "FROM TabellaArticoli WHERE Indice = ?"),
                            {indiceArticolo});
    if (r.vuoto())
        return std::nullopt;
    const auto riga = r.prima();
    ArticoloApparecchiatura a;
    a.indice = riga.intero(QStringLiteral("Indice"));
    a.codiceArticolo = riga.testo(QStringLiteral("CodiceArticolo"));
    a.descrizioneArticolo = riga.testo(QStringLiteral("DescrizioneArticolo"));
    a.marca = riga.testo(QStringLiteral("Marca"));
    a.modello = riga.testo(QStringLiteral("Modello"));
    a.serie = riga.testo(QStringLiteral("Serie"));
    // In TabellaArticoli this column is the article's type; in TabellaMovimentiArticoli the type
    // is TipoArticolo, and Tipo tells equipment from other movements.
    a.tipo = riga.testo(QStringLiteral("Tipo"));
    a.costoScatto1 = riga.numero(QStringLiteral("CostoScattoContatore"));
    a.costoScatto2 = riga.numero(QStringLiteral("CostoScattoContatore2"));
    return a;
}

Salvataggio controllaApparecchiatura(qint64 indiceArticolo, const QString &testoDataCollaudo)
{
    if (indiceArticolo == 0)
        return rifiutato(MsgSelezionareArticolo);
    // An empty date is accepted as not given. registraApparecchiatura repeats the article check
    // but not this one, since it receives a date and no longer the text, so the text has to be
    // checked here first.
    if (!testoDataCollaudo.isEmpty() && !LeggiData(testoDataCollaudo).isValid())
        return rifiutato(MsgControllareDataCollaudo);
    return pronto();
}

bool esisteApparecchiatura(db::Database &db, qint64 indice)
{
    return !db.query(QStringLiteral("SELECT 1 FROM TabellaMovimentiArticoli WHERE Indice = ? "
                                    "AND Tipo = 'Apparecchiature'"),
                     {indice})
                .vuoto();
}

Salvataggio registraApparecchiatura(db::Database &db, const Apparecchiatura &a, const QDate &oggi)
{
    // With no loaded copy and no choices, an existing row takes the comeNelFile path in the full
    // save.
    return registraApparecchiatura(db, std::nullopt, a, {}, oggi);
}

const core::Tracciato &tracciatoApparecchiatura()
{
    // These names must cover every column that campiPezzo(a, proprietario), primaDiScrivere and
    // eseguiSpostamento write, so a column added in one of those has to be added here or in
    // campiPezzo() too.
    static const core::Tracciato t = [] {
        core::Tracciato t;
        t.tabella = Tabella;
        t.campi = campiPezzo().descrizione();
        // Written beside the piece's own fields: its owner as the register lists it, and the
        // movement's date and kind, set once.
        for (const auto &[campo, forma] : {std::pair{"IndiceAssociatoMovimento", core::Forma::Intero},
                                           std::pair{"Tipo", core::Forma::Testo}, std::pair{"Proprietario", core::Forma::Testo},
                                           std::pair{"DataMovimento", core::Forma::Valore},
                                           std::pair{"TipoMovimento", core::Forma::Testo}})
            t.campi.push_back({QString::fromLatin1(campo), forma, {}});
        return t;
    }();
    return t;
}

Salvataggio registraApparecchiatura(db::Database &db, const std::optional<Apparecchiatura> &base,
                                    const Apparecchiatura &a, const core::Scelte &scelte, const QDate &oggi)
{
    if (a.indiceArticolo == 0)
        return rifiutato(MsgSelezionareArticolo);
    // Filled by daFondere and read by primaDiScrivere, so it has to outlive both lambdas.
    std::optional<Apparecchiatura> ora;
    core::PassiSalvataggio passi;
    // Customer 0 passes as a piece without a customer. Any other key must still be in
    // TabellaContatti, or the save stops with a message instead of tying the piece to a customer
    // who has been deleted.
    passi.controlla = [&](qint64 &) -> std::optional<core::Salvataggio> {
        if (a.indiceCliente != 0
            && !db.scalare(QStringLiteral("SELECT 1 FROM TabellaContatti WHERE Indice = ?"), {a.indiceCliente}).isValid())
            return core::fermata(core::Esito::Fermata, a.indice, 0, {MsgClienteNonPiuInArchivio});
        return std::nullopt;
    };
    passi.daFondere = [&](qint64) {
        // The row is read again at the time of the save, not taken from base, so changes stored
        // since the piece was loaded are seen. A new piece has key 0 and normally finds nothing,
        // which leaves registrata empty.
        ora = caricaApparecchiatura(db, a.indice);
        core::DaFondere f{a.indice, std::nullopt, core::Immagine{campiPezzo(a, QString::number(a.indiceCliente)), {}},
                          std::nullopt};
        // The stored side keeps the stored owner, while the loaded side below uses the customer's
        // key. If a piece of customer 12 was moved on in the meantime, the two hold "" and "12",
        // so the move shows up as a change made since loading.
        if (ora && base)
            f.registrata = core::Immagine{campiPezzo(*ora, ora->proprietario), {}};
        else if (ora)
            f.registrata = core::comeNelFile(
                db.query(QStringLiteral("SELECT * FROM TabellaMovimentiArticoli WHERE Indice = ?"), {a.indice}).prima(),
                f.mia);
        // The register lists only the customer's own pieces: as loaded, the piece was his.
        if (base)
            f.caricata = core::Immagine{campiPezzo(*base, QString::number(base->indiceCliente)), {}};
        return f;
    };
    passi.primaDiScrivere = [&](core::Decisione &d, qint64 &) -> std::optional<core::Salvataggio> {
        // Date and kind of the movement are set once, when the row has none.
        if (d.indice == 0 || !ora || !ora->dataMovimento.isValid())
            d.fusa.testata.push_back({QStringLiteral("DataMovimento"), db::testoData(oggi)});
        // Tested apart from the date: a stored row with a date but an empty kind gets only the
        // kind, and one that has both keeps both.
        if (d.indice == 0 || !ora || ora->tipoMovimento.isEmpty())
            d.fusa.testata.push_back({QStringLiteral("TipoMovimento"), MovimentoAssegnazione});
        return std::nullopt;
    };
    Salvataggio s = core::salvaRecord(db, tracciatoApparecchiatura(), scelte, passi);
    // Only the text is replaced, to speak of equipment; the outcome stays Cancellata for the
    // caller to test.
    if (s.esito == Esito::Cancellata)
        s.messaggi = QStringList{MsgApparecchiaturaNonTrovata};
    return s;
}

Salvataggio controllaCancellazioneApparecchiatura(qint64 indiceMovimento)
{
    // Looks at the key alone, so it can be called before the user is asked to confirm. Whether the
    // row still exists is left to eliminaApparecchiatura.
    return indiceMovimento == 0 ? rifiutato(MsgSelezionareArticoloDaCancellare)
                                : pronto(indiceMovimento);
}

Salvataggio eliminaApparecchiatura(db::Database &db, qint64 indiceMovimento)
{
    if (const Salvataggio e = controllaCancellazioneApparecchiatura(indiceMovimento); !riuscito(e))
        return e;
    // Opened before the lookup, so that the check and the deletion belong together. The refusal
    // below returns without confirming, with nothing deleted.
    db::Transazione t(db, true);
    // The register's key names a piece of equipment, never another kind of movement.
    if (!db.scalare(QStringLiteral("SELECT 1 FROM TabellaMovimentiArticoli WHERE Indice = ? "
                                   "AND Tipo = 'Apparecchiature'"),
                    {indiceMovimento})
             .isValid())
        return rifiutato(MsgApparecchiaturaNonTrovata);
    core::eliminaRecord(db, tracciatoApparecchiatura(), indiceMovimento);
    t.conferma();
    return fatto(indiceMovimento);
}

ControlloSpostamento controllaSpostamento(db::Database &db, const Spostamento &s)
{
    // Every refusal carries false for the contract, so that flag means something only when the
    // move is accepted. The first check that fails decides the message: the form's values come
    // before the piece's own row.
    auto rifiuto = [](const QString &m) { return ControlloSpostamento{rifiutato(m), false}; };
    if (s.indiceMovimento == 0)
        return rifiuto(MsgSelezionareDaRimuovere);
    if (s.destinazione != DestinazioneAltroCliente && s.destinazione != DestinazioneRottamazione)
        return rifiuto(MsgSelezionareDestinazione);
    // A name typed but not picked from the list names no customer.
    if (s.destinazione == DestinazioneAltroCliente
        && (s.clienteDestinazione.trimmed().isEmpty() || s.indiceClienteDestinazione == 0
            || !esisteCliente(db, s.indiceClienteDestinazione)))
        return rifiuto(MsgSelezionareCliente);
    // Read from the database, not taken from the form, so the checks below judge the piece as it
    // is stored now.
    const auto pezzo = caricaApparecchiatura(db, s.indiceMovimento);
    if (!pezzo)
        return rifiuto(MsgApparecchiaturaNonTrovata);
    if (pezzo->indiceArticolo == 0)
        return rifiuto(MsgSelezionareArticolo);
    // Both columns are needed because a piece already moved on keeps its old IndiceCliente and
    // loses only its owner. For customer 12 such a row still has 12 beside an empty Proprietario,
    // and the second test refuses it.
    if (pezzo->indiceCliente != s.indiceCliente || pezzo->proprietario != QString::number(s.indiceCliente))
        return rifiuto(MsgNonPiuDelCliente);
    // A contract that lists the serial number does not stop the move; it is reported beside the
    // accepted outcome for the caller to act on.
    const bool contratto = !db.query(QStringLiteral("SELECT 1 FROM TabellaAssociataContratti "
                                                    "WHERE Matricola = ? LIMIT 1"),
                                     {pezzo->seriale})
                                .vuoto();
    return {pronto(s.indiceMovimento), contratto};
}

Salvataggio eseguiSpostamento(db::Database &db, const Spostamento &s, const QDate &oggi)
{
    const bool rottamazione = s.destinazione == DestinazioneRottamazione;
    // A customer picked before the destination became scrap names no one.
    const qint64 destinatario = rottamazione ? 0 : s.indiceClienteDestinazione;
    // Set by controlla, then used without a test by daFondere and dopo, so it relies on the check
    // running first and on a refusal ending the save there.
    std::optional<Apparecchiatura> pezzo;
    core::PassiSalvataggio passi;
    passi.controlla = [&](qint64 &) -> std::optional<Salvataggio> {
        // The check is made again as part of the save, even if the caller has already run it,
        // because the piece or the customer may have changed since then.
        if (const auto c = controllaSpostamento(db, s); !riuscito(c.esito))
            return c.esito;
        // The check returns only its outcome, so the piece is read once more for the fields to
        // copy.
        pezzo = caricaApparecchiatura(db, s.indiceMovimento);
        return std::nullopt;
    };
    // The piece goes on as a new movement, its installation's details left behind.
    passi.daFondere = [&](qint64) {
        const Apparecchiatura &p = *pezzo;
        // Test date, installer and notes are not copied. A move to customer 34 writes 34 in both
        // customer columns and "34" as owner; scrapping writes 0 in both and an empty owner. The
        // chosen destination itself becomes the kind of movement.
        const db::Campi nuovo{{"IndiceArticolo", p.indiceArticolo},
                              {"IndiceCliente", destinatario},
                              {"IndiceAssociatoMovimento", destinatario},
                              {"CodiceArticolo", p.codiceArticolo},
                              {"DescrizioneArticolo", p.descrizioneArticolo},
                              {"Marca", p.marca},
                              {"Modello", p.modello},
                              {"Serie", p.serie},
                              {"TipoArticolo", p.tipoArticolo},
                              {"Seriale", p.seriale},
                              {"Tipo", TipoApparecchiature},
                              {"Proprietario", rottamazione ? QString() : QString::number(destinatario)},
                              {"TipoMovimento", s.destinazione},
                              {"DataMovimento", db::testoData(oggi)}};
        // Key 0 makes this a new row, so there is no stored or loaded image to give.
        return core::DaFondere{0, std::nullopt, core::Immagine{nuovo, {}}, std::nullopt};
    };
    // The row moved from stays as the old customer's history, owned by no one.
    passi.dopo = [&](core::Decisione &, Salvataggio &) {
        // A second save for the old row, with Proprietario as its only field: empty as the new
        // value, and the owner read by controlla as the loaded one. The row's customer, date and
        // kind are not among the values, so it still tells where the piece was.
        core::PassiSalvataggio lasciato;
        lasciato.daFondere = [&](qint64) {
            return core::DaFondere{s.indiceMovimento, std::nullopt,
                                   core::Immagine{{{"Proprietario", QString()}}, {}},
                                   core::Immagine{{{"Proprietario", pezzo->proprietario}}, {}}};
        };
        core::salvaRecord(db, tracciatoApparecchiatura(), {}, lasciato);
    };
    return core::salvaRecord(db, tracciatoApparecchiatura(), {}, passi);
}

std::optional<QString> nomeCliente(db::Database &db, qint64 indice)
{
    const auto r = db.query(QStringLiteral("SELECT RagSociale FROM TabellaContatti WHERE Indice = ?"), {indice});
    // A missing customer and a null name both give no value, while a name stored as empty text
    // comes back as an empty string.
    if (r.vuoto() || r.prima().isNull(QStringLiteral("RagSociale")))
        return std::nullopt;
    return r.prima().testo(QStringLiteral("RagSociale"));
}

QStringList installatori(db::Database &db)
{
    return db.valoriDistinti(QStringLiteral("TabellaMovimentiArticoli"), QStringLiteral("Installatore"), true);
}

QString condizioneApparecchiature()
{
    // Plain SQL with no placeholder, so it can be joined to a query without changing its list of
    // values.
    return QStringLiteral("Apparecchiatura = 1");
}

namespace {

std::vector<VoceRicerca> cercaArticoli(db::Database &db, const QString &campo, const QString &digitato)
{
    // campo becomes part of the SQL text, so it must be a column name fixed in the code, as in the
    // two callers below; the typed text is bound as a value. The comparison sets where the list
    // starts and does not filter by prefix: typing M lists the names from M onwards, later letters
    // included, up to 99 rows.
    return voci(db.query(QStringLiteral("SELECT %1 AS Testo, Indice FROM TabellaArticoli WHERE %1 >= ? AND %2 "
                                        "ORDER BY %1, Indice LIMIT 99")
                             .arg(campo, condizioneApparecchiature()),
                         {digitato}));
}

} // namespace

std::vector<VoceRicerca> cercaArticoliPerCodice(db::Database &db, const QString &digitato)
{
    return cercaArticoli(db, QStringLiteral("CodiceArticolo"), digitato);
}

std::vector<VoceRicerca> cercaArticoliPerDescrizione(db::Database &db, const QString &digitato)
{
    return cercaArticoli(db, QStringLiteral("DescrizioneArticolo"), digitato);
}

std::vector<VoceRicerca> cercaClientiDestinazione(db::Database &db, const QString &digitato)
{
    // Looks only at RagSociale, the same column nomeCliente reads back for a key.
    return cercaClienti(db, CampoNome::RagSociale, digitato);
}

} // namespace contatti
