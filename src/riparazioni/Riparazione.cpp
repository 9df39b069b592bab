#include "riparazioni/Riparazione.h"

#include "core/Numerazione.h"
#include "core/Routines.h"
#include "core/ScritturaCliente.h"

namespace riparazioni {

namespace {

QVariant dataONull(const QDate &d)
{
    return d.isValid() ? QVariant(db::testoData(d)) : QVariant();
}

std::optional<double> numeroONull(const db::Riga &r, const QString &campo)
{
    if (r.isNull(campo))
        return std::nullopt;
    return r.numero(campo);
}

QDate data(const db::Riga &r, const QString &campo)
{
    return r.isNull(campo) ? QDate() : r.data(campo);
}

Riparazione testata(const db::Riga &r)
{
    Riparazione s;
    s.indice = r.intero("Indice");
    s.numeroRiparazione = r.intero("NumeroRiparazione");
    s.indiceCliente = r.intero("IndiceCliente");
    s.cliente = r.testo("Cliente");
    s.data = data(r, "Data");
    s.prezzoDocumento = numeroONull(r, "PrezzoDocumento");
    s.accontoDocumento = numeroONull(r, "AccontoDocumento");
    s.saldato = r.testo("Saldato");
    s.stato = r.testo("Stato");
    s.telefono = r.testo("Telefono");
    s.indirizzo = r.testo("Indirizzo");
    s.tipo = r.testo("Tipo");
    s.marca = r.testo("Marca");
    s.modello = r.testo("Modello");
    s.codice = r.testo("Codice");
    s.accessori = r.testo("Accessori");
    s.difetto = r.testo("Difetto");
    s.riparazione = r.testo("Riparazione");
    s.garanzia = r.testo("Garanzia");
    s.inSostituzione = r.testo("InSostituzione");
    s.cellulare = r.testo("Cellulare");
    s.tecnico = r.testo("Tecnico");
    s.durataIntervento = numeroONull(r, "DurataIntervento");
    s.prezzoDurataIntervento = numeroONull(r, "PrezzoDurataIntervento");
    s.fatturato = r.intero("Fatturato") == 1;
    s.riferimento = r.testo("Riferimento");
    for (int i = 0; i < 5; ++i)
        s.campiOpzioni[size_t(i)] = r.testo(QStringLiteral("CampoOpzioni%1").arg(i + 1));
    s.checkOpzioni1 = r.intero("CheckOpzioni1") == 1;
    s.checkOpzioni2 = r.intero("CheckOpzioni2") == 1;
    s.inAbbonamento = r.intero("InAbbonamento") == 1;
    s.percentualeTecnico = numeroONull(r, "PercentualeTecnico");
    s.prezzoAdOraTecnico = numeroONull(r, "PrezzoAdOraTecnico");
    s.compensoDelTecnico = numeroONull(r, "CompensoDelTecnico");
    s.dataFineRiparazione = data(r, "DataFineRiparazione");
    s.prezzoAdOraTecnicoAlCliente = numeroONull(r, "PrezzoAdOraTecnicoAlCliente");
    s.oreTecnico = numeroONull(r, "OreTecnico");
    s.prezzoTotaleTecnicoAlCliente = numeroONull(r, "PrezzoTotaleTecnicoAlCliente");
    return s;
}

void caricaArticoli(db::Database &db, Riparazione &s)
{
    const db::Risultato art = db.query(
        "SELECT IndiceArticolo, TipoMovimento, CodiceArticolo, DescrizioneArticolo, Qta, Prezzo, Seriale "
        "FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ? AND Tipo = ? ORDER BY IndiceRiga, Indice",
        {s.indice, TipoRiparazione});
    for (int i = 0; i < art.conta(); ++i) {
        const db::Riga r = art.riga(i);
        s.articoli.push_back({r.intero("IndiceArticolo"), r.testo("TipoMovimento"), r.testo("CodiceArticolo"),
                              r.testo("DescrizioneArticolo"), r.numero("Qta"), r.numero("Prezzo"),
                              r.testo("Seriale")});
    }
}

// The header as the save writes it, field beside value.
QList<QPair<QString, QVariant>> campiTestata(const Riparazione &s, qint64 indiceCliente)
{
    QList<QPair<QString, QVariant>> c = {
        {"NumeroRiparazione", s.numeroRiparazione},
        {"Cliente", s.cliente},
        {"IndiceCliente", indiceCliente},
        {"Data", dataONull(s.data)},
        {"PrezzoDocumento", s.prezzoDocumento.value_or(0)},
        {"Saldato", s.saldato},
        {"Stato", s.stato},
        {"AccontoDocumento", s.accontoDocumento.value_or(0)},
        {"Telefono", s.telefono},
        {"Indirizzo", s.indirizzo},
        {"Tipo", s.tipo},
        {"Marca", s.marca},
        {"Modello", s.modello},
        {"Codice", s.codice},
        {"Accessori", s.accessori},
        {"Difetto", s.difetto},
        {"Riparazione", s.riparazione},
        {"Garanzia", s.garanzia},
        {"InSostituzione", s.inSostituzione},
        {"Cellulare", s.cellulare},
        {"Tecnico", s.tecnico},
        {"DurataIntervento", s.durataIntervento.value_or(0)},
        {"PrezzoDurataIntervento", s.prezzoDurataIntervento.value_or(0)},
        {"Fatturato", s.fatturato ? 1 : 0},
        {"InAbbonamento", s.inAbbonamento ? 1 : 0},
        {"Riferimento", s.riferimento},
    };
    for (int i = 0; i < 5; ++i)
        c.append({QStringLiteral("CampoOpzioni%1").arg(i + 1), s.campiOpzioni[size_t(i)]});
    c.append({{"CheckOpzioni1", s.checkOpzioni1 ? 1 : 0},
              {"CheckOpzioni2", s.checkOpzioni2 ? 1 : 0},
              {"PrezzoAdOraTecnico", s.prezzoAdOraTecnico.value_or(0)},
              {"PercentualeTecnico", s.percentualeTecnico.value_or(0)},
              {"CompensoDelTecnico", s.compensoDelTecnico.value_or(0)},
              {"DataFineRiparazione", dataONull(s.dataFineRiparazione)},
              {"PrezzoAdOraTecnicoAlCliente", s.prezzoAdOraTecnicoAlCliente.value_or(0)},
              {"OreTecnico", s.oreTecnico.value_or(0)},
              {"PrezzoTotaleTecnicoAlCliente", s.prezzoTotaleTecnicoAlCliente.value_or(0)}});
    return c;
}

qint64 scriviTestata(db::Database &db, const Riparazione &s, qint64 indiceCliente)
{
    QStringList campi;
    QVariantList valori;
    for (const auto &c : campiTestata(s, indiceCliente)) {
        campi << c.first;
        valori << c.second;
    }
    if (s.indice != 0 && esiste(db, s.indice)) {
        db.aggiorna("TabellaRiparazioni", "Indice", s.indice, campi, valori);
        return s.indice;
    }
    return db.inserisci("TabellaRiparazioni", campi, valori);
}

void scriviArticoli(db::Database &db, qint64 indice, const Riparazione &s)
{
    db.esegui("DELETE FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ? AND Tipo = ?",
              {indice, TipoRiparazione});
    int riga = 0;
    for (const auto &a : s.articoli)
        db.inserisci("TabellaMovimentiArticoli",
                     {"IndiceArticolo", "IndiceAssociatoMovimento", "IndiceRiga", "DataMovimento", "TipoMovimento",
                      "CodiceArticolo", "DescrizioneArticolo", "Qta", "Prezzo", "Seriale", "Tipo"},
                     {a.indiceArticolo, indice, ++riga, dataONull(s.data), a.tipoMovimento, a.codiceArticolo,
                      a.descrizioneArticolo, a.qta, a.prezzo, a.seriale, TipoRiparazione});
}

// The customer fields the save writes: the changed ones to a stored customer,
// all three to a new one.
core::CampiCliente campiCliente(db::Database &db, const Riparazione &s)
{
    return core::campiDaScrivere(db, s.indiceCliente,
                                 {{"Indirizzo", s.indirizzo}, {"InfoTel", s.telefono}, {"InfoCell", s.cellulare}},
                                 s.campiClienteCambiati);
}

bool numeroValido(const QString &testo)
{
    try {
        return ConvertiNumero(testo) != 0;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

std::optional<Riparazione> carica(db::Database &db, Selezione selezione, qint64 valore)
{
    const db::Risultato r = db.query(core::sqlSelezione("TabellaRiparazioni", "NumeroRiparazione", selezione), {valore});
    if (r.vuoto())
        return std::nullopt;
    Riparazione s = testata(r.prima());
    caricaArticoli(db, s);
    return s;
}

bool esiste(db::Database &db, qint64 indice)
{
    return db.scalare("SELECT 1 FROM TabellaRiparazioni WHERE Indice = ?", {indice}).isValid();
}

qint64 numeroProposto(db::Database &db)
{
    return core::numeroSuccessivo(db, "TabellaRiparazioni", "NumeroRiparazione");
}

bool numeroLibero(db::Database &db, qint64 numero, qint64 indice)
{
    return core::numeroDisponibile(db, "TabellaRiparazioni", "NumeroRiparazione", numero, indice);
}

ErroreCampo controllaCampi(const CampiObbligatori &c)
{
    const QString obbligatori = QString::fromUtf8(MessaggioCampiObbligatori);
    if (!LeggiData(c.data).isValid())
        return {"Data", obbligatori};
    if (c.cliente.isEmpty())
        return {"Cliente", obbligatori};
    if (c.numeroRiparazione.isEmpty() || !numeroValido(c.numeroRiparazione))
        return {"NumeroRiparazione", obbligatori};
    if (c.stato.trimmed().isEmpty())
        return {"Stato", QString::fromUtf8(MessaggioInserireStato)};
    return {};
}

Eccedenza testoTroppoLungo(db::Database &db, const Riparazione &s)
{
    const QString rip = QStringLiteral("TabellaRiparazioni");
    const QString con = QStringLiteral("TabellaContatti");
    const core::CampiCliente cliente = campiCliente(db, s);
    const auto alCliente = [&](const char *campo) {
        for (const auto &c : cliente)
            if (c.first.compare(QLatin1String(campo), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    std::vector<core::TestoDaScrivere> testi = {{"Cliente", con, "RagSociale", s.cliente}, {"Cliente", rip, "Cliente", s.cliente}};
    if (alCliente("InfoTel"))
        testi.push_back({"Telefono", con, "InfoTel", s.telefono});
    testi.push_back({"Telefono", rip, "Telefono", s.telefono});
    if (alCliente("InfoCell"))
        testi.push_back({"Cellulare", con, "InfoCell", s.cellulare});
    testi.push_back({"Cellulare", rip, "Cellulare", s.cellulare});
    if (alCliente("Indirizzo"))
        testi.push_back({"Indirizzo", con, "Indirizzo", s.indirizzo});
    testi.push_back({"Indirizzo", rip, "Indirizzo", s.indirizzo});
    const std::vector<core::TestoDaScrivere> resto = {
        {"Tipo", rip, "Tipo", s.tipo},
        {"Marca", rip, "Marca", s.marca},
        {"Modello", rip, "Modello", s.modello},
        {"Codice", rip, "Codice", s.codice},
        {"Garanzia", rip, "Garanzia", s.garanzia},
        {"Accessori", rip, "Accessori", s.accessori},
        {"InSostituzione", rip, "InSostituzione", s.inSostituzione},
        {"Saldato", rip, "Saldato", s.saldato},
        {"Stato", rip, "Stato", s.stato},
        {"Tecnico", rip, "Tecnico", s.tecnico},
        {"Riferimento", rip, "Riferimento", s.riferimento},
        {"Tecnico", "TabellaTecnici", "Tecnico", s.tecnico},
    };
    testi.insert(testi.end(), resto.begin(), resto.end());
    static const char *const opzioni[] = {"CampoOpzioni1", "CampoOpzioni2", "CampoOpzioni3", "CampoOpzioni4",
                                          "CampoOpzioni5"};
    for (int i = 0; i < 5; ++i)
        testi.push_back({opzioni[i], rip, opzioni[i], s.campiOpzioni[size_t(i)]});
    for (const auto &a : s.articoli)
        for (const auto &[campo, valore] : {std::pair{"CodiceArticolo", a.codiceArticolo},
                                            std::pair{"DescrizioneArticolo", a.descrizioneArticolo},
                                            std::pair{"TipoMovimento", a.tipoMovimento},
                                            std::pair{"Seriale", a.seriale}})
            testi.push_back({"RigheArt", "TabellaMovimentiArticoli", campo, valore});

    return core::primoTestoTroppoLungo(testi, &db);
}

Esito verificaSalvataggio(db::Database &db, const Riparazione &s)
{
    if (!numeroLibero(db, s.numeroRiparazione, s.indice))
        return Esito::NumeroUsato;
    if (core::nomeDiAltroCliente(db, s.cliente, s.indiceCliente))
        return Esito::ClienteEsistente;
    return s.indice != 0 && esiste(db, s.indice) ? Esito::DaConfermare : Esito::Pronta;
}

Salvataggio salva(db::Database &db, const Riparazione &s)
{
    // BEGIN IMMEDIATE: the number check and the insert see the same table, so a
    // second workstation saving the same number waits and then finds it used.
    db::Transazione t(db, true);
    if (!numeroLibero(db, s.numeroRiparazione, s.indice))
        return {Esito::NumeroUsato, s.indice, s.indiceCliente};
    const core::ScritturaCliente cliente =
        core::AggiungiCliente(db, s.indiceCliente, s.cliente, campiCliente(db, s));
    if (cliente.esito == core::EsitoCliente::NomeDiAltroCliente)
        return {Esito::ClienteEsistente, s.indice, s.indiceCliente};

    const qint64 indice = scriviTestata(db, s, cliente.indiceCliente);
    scriviArticoli(db, indice, s);
    if (!s.tecnico.trimmed().isEmpty()
        && !db.scalare("SELECT 1 FROM TabellaTecnici WHERE Tecnico = ? LIMIT 1", {s.tecnico}).isValid())
        db.inserisci("TabellaTecnici", {"Tecnico", "Tipo", "PercentualeTecnico", "PrezzoAdOraTecnico"},
                     {s.tecnico, QString(""), 0, 0});
    t.conferma();
    return {Esito::Registrata, indice, cliente.indiceCliente};
}

bool elimina(db::Database &db, qint64 indice)
{
    db::Transazione t(db, true);
    if (db.esegui("DELETE FROM TabellaRiparazioni WHERE Indice = ?", {indice}) == 0)
        return false;
    db.esegui("DELETE FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ? AND Tipo = ?",
              {indice, TipoRiparazione});
    t.conferma();
    return true;
}

namespace {

QStringList colonna(const db::Risultato &r)
{
    QStringList valori;
    for (int i = 0; i < r.conta(); ++i)
        valori << r.riga(i).testo(r.campi.value(0));
    return valori;
}

// The distinct values of an indexed field, descending: one index seek per value
// rather than a scan of the whole table.
QString valoriDistinti(const QString &campo)
{
    return QStringLiteral("WITH RECURSIVE v(x) AS ("
                          "SELECT (SELECT max(%1) FROM TabellaRiparazioni) "
                          "UNION ALL SELECT (SELECT max(%1) FROM TabellaRiparazioni WHERE %1 < v.x) "
                          "FROM v WHERE v.x IS NOT NULL) "
                          "SELECT x FROM v WHERE x IS NOT NULL")
        .arg(campo);
}

} // namespace

QStringList lista(db::Database &db, Lista quale, const std::optional<QString> &marca)
{
    switch (quale) {
    case Lista::Clienti:
        return colonna(db.query(valoriDistinti("Cliente")));
    case Lista::Marche:
        return colonna(db.query(valoriDistinti("Marca")));
    case Lista::Garanzie:
        return colonna(db.query(valoriDistinti("Garanzia")));
    case Lista::Tipi:
        return colonna(db.query(valoriDistinti("Tipo")));
    case Lista::Accessori:
        return colonna(db.query(valoriDistinti("Accessori")));
    case Lista::Modelli:
        if (marca)
            return colonna(db.query("SELECT Modello FROM TabellaRiparazioni WHERE Marca = ? AND Modello IS NOT NULL "
                                    "GROUP BY Modello ORDER BY Modello DESC",
                                    {*marca}));
        return colonna(db.query(valoriDistinti("Modello")));
    case Lista::Stati: {
        QStringList stati{"In Corso", "Chiuso"};
        for (const QString &s : colonna(db.query(valoriDistinti("Stato"))))
            if (s.compare(QLatin1String("In Corso"), Qt::CaseInsensitive) != 0
                && s.compare(QLatin1String("Chiuso"), Qt::CaseInsensitive) != 0)
                stati << s;
        return stati;
    }
    case Lista::Tecnici:
        return colonna(db.query("SELECT Tecnico FROM TabellaTecnici WHERE Tipo <> 'Interventi' "
                                "AND Tecnico IS NOT NULL ORDER BY Tecnico DESC, Indice"));
    }
    return {};
}

Tariffe tariffeTecnico(db::Database &db, const QString &tecnico)
{
    const db::Risultato r = db.query("SELECT PrezzoAdOraTecnicoAlCliente, PrezzoAdOraTecnico, PercentualeTecnico "
                                     "FROM TabellaTecnici WHERE Tecnico = ? AND Tipo <> 'Interventi' "
                                     "ORDER BY Indice LIMIT 1",
                                     {tecnico});
    if (r.vuoto())
        return {};
    const db::Riga t = r.prima();
    return {t.numero("PrezzoAdOraTecnicoAlCliente"), t.numero("PrezzoAdOraTecnico"), t.numero("PercentualeTecnico")};
}

NomiOpzioni nomiOpzioni(db::Database &db)
{
    NomiOpzioni n;
    const db::Risultato r = db.query("SELECT * FROM Configurazioni WHERE Indice > 0 ORDER BY Indice LIMIT 1");
    if (r.vuoto())
        return n;
    const db::Riga riga = r.prima();
    for (int i = 0; i < 5; ++i)
        n.campi[size_t(i)] = riga.testo(QStringLiteral("NomeCampoOpzioni%1").arg(i + 1));
    n.caselle[0] = riga.testo("CheckOpzioni1");
    n.caselle[1] = riga.testo("CheckOpzioni2");
    return n;
}

void rinominaOpzione(db::Database &db, const QString &campo, const QString &testo)
{
    static const QStringList ammessi = {"NomeCampoOpzioni1", "NomeCampoOpzioni2", "NomeCampoOpzioni3",
                                        "NomeCampoOpzioni4", "NomeCampoOpzioni5", "CheckOpzioni1",
                                        "CheckOpzioni2"};
    if (!ammessi.contains(campo))
        throw std::invalid_argument("campo opzioni non ammesso: " + campo.toStdString());
    db::Transazione t(db, true);
    const QVariant primo = db.scalare("SELECT Indice FROM Configurazioni WHERE Indice > 0 ORDER BY Indice LIMIT 1");
    if (primo.isValid())
        db.aggiorna("Configurazioni", "Indice", primo, {campo}, {testo});
    else
        db.inserisci("Configurazioni", {campo}, {testo});
    t.conferma();
}

std::optional<bool> haDettagli(db::Database &db, qint64 indice)
{
    const db::Risultato r = db.query(
        "SELECT CampoOpzioni1, CampoOpzioni2, CampoOpzioni3, CampoOpzioni4, CampoOpzioni5, CheckOpzioni1, "
        "CheckOpzioni2, InAbbonamento FROM TabellaRiparazioni WHERE Indice = ?",
        {indice});
    if (r.vuoto())
        return std::nullopt;
    const db::Riga riga = r.prima();
    for (int i = 1; i <= 5; ++i)
        if (!riga.testo(QStringLiteral("CampoOpzioni%1").arg(i)).isEmpty())
            return true;
    return riga.intero("CheckOpzioni1") == 1 || riga.intero("CheckOpzioni2") == 1 || riga.intero("InAbbonamento") == 1;
}

} // namespace riparazioni
