/*
 * Takes a sheet from its check to its stored state, asking the user whenever another workstation
 * has changed the same record in the meantime. registraScheda runs the caller's check and the
 * confirmation, then registraFondendo repeats the caller's save: an outcome that needs a decision
 * becomes a question, the answer goes into Scelte, and the save runs again with it. The questions
 * are asked after Archivio::tenta has returned, not inside it. The last functions give the notice
 * after a save and delete records, clearing the sheet only once the deletion has gone through.
 */
#include "core/RegistraScheda.h"

#include "core/Archivio.h"
#include "platform/Dialoghi.h"
#include "record/Routines.h"

#include <QTime>

#include <QWidget>

namespace core {

namespace {

// Without a caption function, or when it gives an empty caption, the field's own name is used, so
// the question about a single field still names it.
QString etichettaDi(const NomiRegistrazione &n, int parte, const QString &campo)
{
    QString e = n.etichetta ? n.etichetta(parte, campo) : QString();
    return e.isEmpty() ? campo : e;
}

// With no description function the pointer is null, and the value is shown in its plain text form.
QString comeMostra(const NomiRegistrazione &n, int parte, const QString &campo, const QVariant &v)
{
    return valoreNellaDomanda(v, n.descrizione ? n.descrizione(parte, campo) : nullptr);
}

// Begins with "LA" and no space because callers put it both at the start of a sentence and right
// after "DEL", where position 2 reads "DELLA RIGA 2".
QString rigaDi(const NomiRegistrazione &n, const Contrasto &c)
{
    QString riga = QStringLiteral("LA RIGA %1").arg(c.posizione);
    // A part without a name in the list is left out of the text instead of being read out of
    // range.
    if (c.parte >= 0 && c.parte < n.parti.size())
        riga += QStringLiteral(" DI ") + n.parti.at(c.parte);
    if (!c.descrizione.isEmpty() && c.descrizione != QLatin1String("(vuoto)"))
        riga += QStringLiteral(" (") + c.descrizione + QLatin1Char(')');
    return riga;
}

// A field that the other row lacks counts as different.
bool diversoIn(const db::Campi &riga, const db::Campo &c)
{
    const QVariant *a = valoreDi(riga, c.nome);
    return !a || !ugualiValori(*a, c.valore);
}

// The columns of a row the two sides hold differently (all its named ones when none
// differs), by their captions: "Ore 3, Prz.Tot. 90,00".
QString valoriRiga(const NomiRegistrazione &n, int parte, const db::Campi &riga, const db::Campi &altra)
{
    QStringList diversi, tutti;
    for (const auto &c : riga) {
        const QString nome = n.etichetta ? n.etichetta(parte, c.nome) : QString();
        // Columns without a caption are left out; unlike etichettaDi there is no fall back to the
        // field name here.
        if (nome.isEmpty())
            continue;
        const QString voce = nome + QLatin1Char(' ') + comeMostra(n, parte, c.nome, c.valore);
        tutti << voce;
        if (diversoIn(altra, c))
            diversi << voce;
    }
    return (diversi.isEmpty() ? tutti : diversi).join(QStringLiteral(", "));
}

// What an answer about a row stores when that is not its side's row (the other side alone
// changed a field of it: the answer keeps that change): the columns the question shows and
// those taken from the other side, with the values stored. Empty for its side's row.
QString esitoRiga(const NomiRegistrazione &n, int parte, const db::Campi &esito, const db::Campi &lato,
                  const db::Campi &altro)
{
    QStringList voci;
    bool altrove = false;
    for (const auto &c : esito) {
        const QString nome = n.etichetta ? n.etichetta(parte, c.nome) : QString();
        if (nome.isEmpty())
            continue;
        const bool cambia = diversoIn(lato, c);
        // Remembers whether any captioned column departs from this side's row. If none does, the
        // collected text is dropped at the end and the question keeps its short wording.
        altrove = altrove || cambia;
        const QVariant *l = valoreDi(lato, c.nome);
        // Say this side has Ore 3 and Prz.Tot. 80, the other Ore 4 and Prz.Tot. 90, and the answer
        // stores 3 and 90. Ore is listed because the two sides differ on it, Prz.Tot. because the
        // answer departs from this side: "Ore 3, Prz.Tot. 90".
        if (cambia || (l && diversoIn(altro, {c.nome, *l})))
            voci << nome + QLatin1Char(' ') + comeMostra(n, parte, c.nome, c.valore);
    }
    return altrove ? voci.join(QStringLiteral(", ")) : QString();
}

// Both places must be filled by one arg() call with two texts. That replaces them in a single
// pass, so a "%2" inside a value of the first text is not taken for a place.
const QString Scelta3 = QStringLiteral("\n\nSì: %1\nNo: %2\nAnnulla: TORNA ALLA SCHEDA SENZA REGISTRARE NULLA");

// One question per clash; false when the user went back to the sheet.
bool chiediContrasti(const std::vector<Contrasto> &contrasti, const NomiRegistrazione &n, Scelte &scelte)
{
    int numero = 0;
    for (const auto &c : contrasti) {
        ++numero;
        QString testo;
        Scelta s;
        s.parte = c.parte;
        s.chiave = c.chiave;
        switch (c.genere) {
        case Contrasto::Genere::Campo: {
            const QString campo = etichettaDi(n, c.parte, c.campo);
            // A negative part means a field of the record itself; otherwise the field belongs to a
            // row, which is named too.
            testo = c.parte < 0 ? QStringLiteral("IL CAMPO %1").arg(campo)
                                : QStringLiteral("IL CAMPO %1 DEL%2").arg(campo, rigaDi(n, c));
            testo += QStringLiteral(" E' STATO MODIFICATO DA UN'ALTRA POSTAZIONE DOPO CHE LA SCHEDA E' STATA APERTA.")
                     + QStringLiteral("\nVALORE REGISTRATO: ") + comeMostra(n, c.parte, c.campo, c.registrato)
                     + QStringLiteral("\nVALORE DELLA SCHEDA: ") + comeMostra(n, c.parte, c.campo, c.mio)
                     + Scelta3.arg(QStringLiteral("REGISTRA IL VALORE DELLA SCHEDA"),
                                   QStringLiteral("PRENDI IL VALORE REGISTRATO"));
            s.campo = c.campo;
            // The answer carries the stored value the user was looking at, so it is tied to that
            // value and not just to the field.
            s.registratoVisto = c.registrato;
            break;
        }
        // Here the sheet holds a changed row that is no longer stored: Sì puts it back, No accepts
        // the deletion.
        case Contrasto::Genere::RigaCancellata:
            testo = rigaDi(n, c)
                    + QStringLiteral(", MODIFICATA SULLA SCHEDA, E' STATA CANCELLATA DA UN'ALTRA POSTAZIONE.")
                    + Scelta3.arg(QStringLiteral("REGISTRA LA RIGA DELLA SCHEDA"),
                                  QStringLiteral("LASCIALA CANCELLATA"));
            break;
        case Contrasto::Genere::RigaModificata:
            testo = rigaDi(n, c) + QStringLiteral(", TOLTA DALLA SCHEDA, E' STATA MODIFICATA DA UN'ALTRA POSTAZIONE.");
            // When the stored row is not at hand, the question is asked without the two lists of
            // values.
            if (!c.rigaRegistrata.empty())
                testo += QStringLiteral("\nRIGA REGISTRATA: ") + valoriRiga(n, c.parte, c.rigaRegistrata, c.rigaMia)
                         + QStringLiteral("\nRIGA COME LA SCHEDA LA AVEVA: ") + valoriRiga(n, c.parte, c.rigaMia, c.rigaRegistrata);
            // The sheet's side of this clash is the removal, so Sì takes the row away and No keeps
            // it.
            testo += Scelta3.arg(QStringLiteral("TOGLI LA RIGA"), QStringLiteral("TIENI LA RIGA REGISTRATA"));
            break;
        case Contrasto::Genere::Riga: {
            // Each answer says what it stores when that is more than its side's row.
            QString si = QStringLiteral("REGISTRA LA RIGA DELLA SCHEDA");
            // The side's own row comes before the other one: the first decides what counts as a
            // departure. The No answer below passes them the other way round.
            if (const QString e = esitoRiga(n, c.parte, c.rigaSeSi, c.rigaMia, c.rigaRegistrata); !e.isEmpty())
                si += QStringLiteral(" CON QUANTO HA CAMBIATO SOLO L'ALTRA POSTAZIONE: ") + e;
            QString no = QStringLiteral("PRENDI LA RIGA REGISTRATA");
            if (const QString e = esitoRiga(n, c.parte, c.rigaSeNo, c.rigaRegistrata, c.rigaMia); !e.isEmpty())
                no += QStringLiteral(" CON QUANTO HA CAMBIATO SOLO LA SCHEDA: ") + e;
            testo = rigaDi(n, c)
                    + QStringLiteral(" E' STATA MODIFICATA DA UN'ALTRA POSTAZIONE DOPO CHE LA SCHEDA E' STATA APERTA.")
                    + QStringLiteral("\nRIGA REGISTRATA: ") + valoriRiga(n, c.parte, c.rigaRegistrata, c.rigaMia)
                    + QStringLiteral("\nRIGA DELLA SCHEDA: ") + valoriRiga(n, c.parte, c.rigaMia, c.rigaRegistrata)
                    + Scelta3.arg(si, no);
            s.registratoVisto = c.registrato;
            break;
        }
        }
        // Several questions for one save: the user knows how many are left.
        if (contrasti.size() > 1)
            testo += QStringLiteral("\n\n%1 di %2").arg(numero).arg(contrasti.size());
        // Enter writes nothing: back to the sheet.
        const Dialoghi::Risposta r = Dialoghi::messaggio(testo, Dialoghi::Icona::Avviso, Dialoghi::Pulsanti::SiNoAnnulla,
                                                         Dialoghi::Risposta::Annulla);
        // Going back at any question abandons the whole save. Answers already given are not
        // stored: they sit in the Scelte of registraFondendo, which returns at once.
        if (r != Dialoghi::Risposta::Si && r != Dialoghi::Risposta::No)
            return false;
        // True stands for the sheet's side in every kind of clash, also where that side is a
        // removal.
        s.mia = r == Dialoghi::Risposta::Si;
        scelte.rispondi(s);
    }
    return true;
}

} // namespace

// Gives a value the look it has on the sheet, as far as a description is known, and then shortens
// it so that the message box stays readable.
QString valoreNellaDomanda(const QVariant &v, const DescrizioneCampo *d)
{
    QString testo = testoValore(v);
    // An empty value keeps its marker; as a number it would read as 0, as if that had been stored.
    if (d && testo != QLatin1String("(vuoto)")) {
        // The field's own text function comes before the general forms, so a field that has one is
        // not formatted by its Forma or Vista.
        if (d->testo) {
            // As the box or the grid's cell writes it: one format for the user to read.
            testo = d->testo(v);
            if (testo.isEmpty())
                testo = QStringLiteral("(vuoto)");
        } else if (d->forma == Forma::Importo || d->vista == Vista::Centesimi)
            testo = FormattaValuta(v.toDouble());
        else if (d->forma == Forma::Numero)
            testo = numeroSemplice(v.toDouble());
        else if (d->forma == Forma::Ora)
            testo = db::leggiDataOra(v).time().toString(QStringLiteral("hh.mm"));
        else if (d->forma == Forma::Data)
            testo = TestoData(db::leggiDataOra(v).date());
    }
    // A long text: its first lines, and how long it is.
    constexpr int Caratteri = 160, Righe = 3;
    const QStringList righe = testo.split(QLatin1Char('\n'));
    // Both limits count: a text of 40 characters on five lines is shortened as well.
    if (testo.size() <= Caratteri && righe.size() <= Righe)
        return testo;
    QString inizio = righe.mid(0, Righe).join(QLatin1Char('\n')).left(Caratteri);
    // With a space beyond position 80 the excerpt ends there, so as not to break a word. Without
    // one it stays as cut, at 160 characters at most.
    if (const int spazio = inizio.lastIndexOf(QLatin1Char(' ')); spazio > Caratteri / 2)
        inizio.truncate(spazio);
    // The count is that of the whole text, not of the excerpt.
    return inizio + QStringLiteral("... (%1 CARATTERI IN TUTTO)").arg(FormattaNumero(testo.size(), 0));
}

// The two functions keep a reference to t, so the Tracciato must outlive the names returned.
NomiRegistrazione nomiDescritti(const QString &record, const QString &cliente, const Tracciato &t)
{
    NomiRegistrazione n;
    n.record = record;
    n.cliente = cliente;
    n.etichetta = [&t](int parte, const QString &campo) { return t.nomeNellaDomanda(parte, campo); };
    n.descrizione = [&t](int parte, const QString &campo) -> const DescrizioneCampo * {
        // A negative part selects the record's own fields. The sign is tested before the cast,
        // since a negative number turned into size_t would be huge and would wrongly count as out
        // of range.
        if (parte >= 0 && size_t(parte) >= t.parti.size())
            return nullptr;
        return descrizioneDi(parte < 0 ? t.campi : t.parti[size_t(parte)].campi, campo);
    };
    // Same order as in t.parti, because the part number of a clash is the index into this list.
    for (const auto &p : t.parti)
        n.parti << p.nome;
    return n;
}

// Repeats the save until it is stored, the user gives up, or an outcome comes back that no
// question here can settle. An empty salvato in the result means that nothing was stored.
FineRegistrazione registraFondendo(const std::function<Salvataggio(const Scelte &)> &salva,
                                   const NomiRegistrazione &nomi, const QString &premessa, Scheda *scheda)
{
    FineRegistrazione fine;
    // Lives outside the loop: the answers add up, and each new attempt carries those of the
    // earlier rounds.
    Scelte scelte;
    bool clienteDiNuovo = false;
    for (;;) {
        Salvataggio salvato;
        // A failed attempt ends the call with an empty result, and the sheet keeps its changed
        // mark.
        if (!Archivio::tenta([&] { salvato = salva(scelte); }, premessa))
            return fine;
        switch (salvato.esito) {
        case Esito::Contrasti:
            if (!chiediContrasti(salvato.contrasti, nomi, scelte))
                return fine;
            continue;
        case Esito::Cancellata:
            if (Dialoghi::messaggio(nomi.record
                                        + QStringLiteral(" E' STATA CANCELLATA DA UN'ALTRA POSTAZIONE.\n"
                                                         "REGISTRARLA DI NUOVO COME LA MOSTRA LA SCHEDA, ")
                                        + nomi.comeIntera + QStringLiteral("?\n(No: NON VIENE REGISTRATO NULLA)"),
                                    Dialoghi::Icona::Avviso, Dialoghi::Pulsanti::SiNo)
                != Dialoghi::Risposta::Si) {
                // Declining gives up the edits, as their record is gone. scartata tells the caller
                // so, and the sheet, if there is one, no longer counts as changed.
                fine.scartata = true;
                if (scheda)
                    scheda->azzeraModificato();
                return fine;
            }
            // The next attempt has leave to store the deleted record again, whole.
            scelte.ancoraIntera = true;
            continue;
        case Esito::ClienteCancellato:
            // Asked once per call. If the save reports the customer as deleted again after a Sì,
            // the call ends without storing, which keeps this case from looping for ever.
            if (clienteDiNuovo
                || Dialoghi::messaggio(QStringLiteral("IL CLIENTE ") + nomi.cliente
                                           + QStringLiteral(" E' STATO CANCELLATO DA UN'ALTRA POSTAZIONE.\n"
                                                            "REGISTRARLO DI NUOVO CON I DATI DELLA SCHEDA?\n"
                                                            "(No: NON VIENE REGISTRATO NULLA)"),
                                       Dialoghi::Icona::Avviso, Dialoghi::Pulsanti::SiNo)
                       != Dialoghi::Risposta::Si)
                return fine;
            clienteDiNuovo = scelte.clienteDiNuovo = true;
            continue;
        case Esito::Registrata:
            fine.salvato = salvato;
            return fine;
        default:
            // Outcomes such as NumeroUsato would only come back on a repeat. salvato is filled
            // here too, so a filled salvato alone does not prove that the record was stored: its
            // esito must be read.
            fine.fermata = salvato.esito;
            fine.salvato = salvato;
            return fine;
        }
    }
}

// Returns an empty optional when the check or the save fails, the user declines, or the number or
// customer is refused. Those two refusals are explained here, so the caller need not report them
// again.
std::optional<Salvataggio> registraScheda(const Registrazione &r, bool *nonConfermata)
{
    Esito esito = Esito::Pronta;
    // The introductory text goes with a failure of the check only when the caller asked for it;
    // the save gets it in any case.
    if (!Archivio::tenta([&] { esito = r.verifica(); }, r.premessaAncheAllaVerifica ? r.premessa : QString()))
        return std::nullopt;
    // This outcome of the check ends the call with no message from here.
    if (esito == Esito::Fermata)
        return std::nullopt;
    if (!Scheda::confermaModifica(esito == Esito::DaConfermare, r.domanda)) {
        // Set to true only, never to false, so the caller must initialise it.
        if (nonConfermata)
            *nonConfermata = true;
        return std::nullopt;
    }
    Salvataggio salvato;
    // Any other outcome of the check skips the save and goes straight to the messages below. The
    // same messages serve the save, which may find a number taken after the check had passed it.
    if (esito == Esito::DaConfermare || esito == Esito::Pronta) {
        const FineRegistrazione fine = registraFondendo(r.salva, r.nomi, r.premessa, r.scheda);
        if (!fine.salvato)
            return std::nullopt;
        salvato = *fine.salvato;
        esito = salvato.esito;
    }
    if (esito == Esito::NumeroUsato) {
        Dialoghi::messaggio(r.numeroUsato, Dialoghi::Icona::Critico);
        return std::nullopt;
    }
    if (esito == Esito::ClienteEsistente) {
        Dialoghi::messaggio(QString::fromUtf8(MessaggioClienteEsistente), Dialoghi::Icona::Critico);
        return std::nullopt;
    }
    return salvato;
}

// For use after a successful save. The focus is set last, once the message box has closed, and
// numero must not be null.
void registrazioneEffettuata(Scheda &scheda, QWidget *numero)
{
    Dialoghi::messaggio(QString::fromUtf8(MessaggioRegistrazione), Dialoghi::Icona::Informazione);
    scheda.azzeraModificato();
    numero->setFocus();
}

bool cancellaRecord(Scheda *scheda, const QString &record,
                    const std::function<std::optional<Eliminazione>(db::Database &)> &elimina,
                    const std::function<void()> &nuova)
{
    std::optional<Eliminazione> fatta;
    // Nothing is cleared when the attempt fails or when elimina returns no result: the sheet stays
    // as it is and nuova does not run.
    if (!Archivio::tenta([&] { fatta = elimina(Archivio::apri()); }) || !fatta)
        return false;
    // A header that was already gone still counts as success; only the wording differs, and the
    // sheet is cleared all the same.
    if (fatta->testata)
        Dialoghi::messaggio(QString::fromUtf8(MessaggioCancellazione), Dialoghi::Icona::Informazione);
    else
        Dialoghi::messaggio(record + QStringLiteral(" ERA GIA' STATA CANCELLATA."), Dialoghi::Icona::Informazione);
    // The edits were to the record now deleted: there is nothing left to store them in.
    if (scheda)
        scheda->azzera();
    // Runs after the sheet is cleared, so it starts with none of the deleted record's edits.
    nuova();
    return true;
}

// Guards cancellaRecord with two conditions: the sheet must have an Indice other than 0, and the
// user must answer Sì to the question that names its number.
void cancellaScheda(Scheda &scheda, qint64 indice, const QString &numero, const QString &record,
                    Eliminazione (*elimina)(db::Database &, qint64), const char *daSelezionare, const char *domanda,
                    const std::function<void()> &nuova)
{
    // A sheet once stored is deleted whole even when its header is gone already: its rows
    // would stay behind.
    if (indice == 0) {
        Dialoghi::messaggio(QString::fromUtf8(daSelezionare), Dialoghi::Icona::Critico);
        return;
    }
    if (Dialoghi::messaggio(QString::fromUtf8(domanda) + numero + QStringLiteral(" ?"), Dialoghi::Icona::Informazione,
                            Dialoghi::Pulsanti::SiNo)
        != Dialoghi::Risposta::Si)
        return;
    // The plain Eliminazione becomes a filled optional, so on this path only a failed attempt
    // leaves the sheet as it was.
    cancellaRecord(&scheda, record, [&](db::Database &d) { return elimina(d, indice); }, nuova);
}

} // namespace core
