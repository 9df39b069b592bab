#pragma once
// What every sheet window does the same way, written once:
// - core::Scheda: the "program is writing into the boxes" guard, the changed flag, the
//   save question, the close question, browsing by number, the customer card's
//   hand-back and the customer fields the user changed (for the write-through);
// - core::Legame<R>: the sheet's boxes bound to the members of its record R (the data
//   module's own struct), each with its kind; it loads a record into the boxes, reads
//   them back, clears them, checks widths and numbers (core::controllaCampi) and marks
//   the sheet changed on a user's edit. One list of fields: a field added here is
//   shown, saved, cleared, checked and watched.
//
// A sheet holds both by composition, beside its generated `ui`:
//
//     // F_X.h
//     core::Scheda m_scheda;
//     core::Legame<x::Record> m_campi{m_scheda, "TabellaX"};   // the table of the checks
//
//     // constructor, in the order of the checks (the first fault is the one shown):
//     using R = x::Record;
//     m_campi.intero(ui->Numero, &R::numero, "Numero").documento();  // 0: empty box
//     m_campi.testo(ui->Cliente, &R::cliente, "Cliente").controllaPrima("TabellaContatti", "RagSociale");
//     m_campi.testo(ui->Indirizzo, &R::indirizzo, "Indirizzo").cliente("Indirizzo");  // write-through
//     m_campi.importo(ui->Prezzo, &R::prezzo, "Prezzo");               // "1.234,50", empty: nothing
//     m_campi.data(ui->Data, &R::data);
//     m_campi.ora(ui->Ora, &R::ora, QStringLiteral("hh.mm"));
//     m_campi.spunta(ui->Fatturato, &R::fatturato);
//     m_campi.lista(ui->Stato, &R::stato, "Stato");                   // a click counts as an edit
//     m_scheda.registra = [this] { Registra_Click(); return m_registrazioneRiuscita; };
//
//     // load (the guard is set inside; the changed flag and the customer fields reset):
//     m_campi.mostra(record);
//     // other program writes: auto scrive = m_scheda.scrittura();  ...boxes...
//     // save:
//     if (!m_campi.controlla()) return;            // message shown, focus on the box
//     // a fault the data module's own rule names by its field (and table, for the card's):
//     core::mostraCasella(m_campi.casellaDi(errore.campo));
//     x::Record r = m_campi.leggi(m_righe);        // the rows and keys the boxes do not hold stay
//     r.campiClienteCambiati = m_scheda.campiClienteCambiati();
//
//     bool consentiSostituzione() override { return m_scheda.lascia(); }
//     void F_X::Fine_Click() { m_scheda.chiudi(this, "F_ElencoX"); }
//     void F_X::Avanti_Click() { m_scheda.scorri(ui->Numero, "TabellaX", "Numero",
//                                                [this](qint64 n) { carica(Selezione::Successiva, n); }); }
//     void F_X::Form_Activate() { m_scheda.clienteRestituito([this] { Cliente_Click(ui->Cliente->currentIndex()); }); }
//     void F_X::Command5_Click() { m_scheda.apriSchedaCliente(ui->Cliente, indiceCliente()); }
//
// A box shown in a way of its own (a "10 %", a number shown only for a stored record)
// takes the general form: m_campi.voce(box, Tipo::Testo, &R::m, mostra, leggi, "Campo"),
// or the form over the whole record: m_campi.voce(box, Tipo::Testo, [](const R &r) {...},
// [](R &r, const QString &t) {...}, "Campo") (a field in an array or a table of values);
// m_campi.spunta(box, [](const R &r) {...}, [](R &r, bool si) {...}) likewise.
//
// Moving a sheet: replace the record-to-boxes writer, the boxes-to-record reader, the
// clear routine, the width/number check list and the "segna" watch list with one
// m_campi line per field (in the check list's order; .senzaModifica() on a box that was
// not watched, .conClic(false) on a list whose click did not count); the loading flag
// becomes m_scheda.scrittura() / m_scheda.guardia(); m_modificato becomes m_scheda.

#include "core/ControlliCampi.h"
#include "platform/Dialoghi.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QString>
#include <QStringList>
#include <QTextEdit>
#include <QTime>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class Finestra;
class RicercaIncrementale;

namespace core {

struct ClienteScheda;

// What a box holds.
enum class Tipo { Testo, Importo, Intero, Data, Ora, Spunta, Opzione, Lista };

// How an amount is shown: "1.234,50", the same with nothing for 0, or "1234,5".
enum class Cifre { Valuta, ValutaNonZero, Semplice };

// Text in and out of any text box (line, list, multi-line). A text written shows from its
// start (Aspetto::mostraInizio).
QString testoDi(const QWidget *casella);
void scriviTestoIn(QWidget *casella, const QString &testo);

class Scheda {
public:
    Scheda() = default;
    Scheda(const Scheda &) = delete;
    Scheda &operator=(const Scheda &) = delete;

    // ---- "The program is writing into the boxes" --------------------------------
    // Set while the program fills the boxes: edits then are not the user's, and the
    // type-ahead searches (given guardia()) stay quiet. Restored on every exit.
    [[nodiscard]] QScopedValueRollback<bool> scrittura() { return QScopedValueRollback<bool>(m_scrittura, true); }
    bool scrive() const { return m_scrittura; }
    bool *guardia() { return &m_scrittura; }

    // ---- The changed flag ---------------------------------------------------------
    bool modificato() const { return m_modificato; }
    void segnaModificato() { m_modificato = true; }
    // After a load, a new sheet or a save: nothing to ask about; the customer fields too.
    void azzera();
    void azzeraModificato() { m_modificato = false; }
    // A user's edit of the box marks the sheet changed (not while the program writes):
    // a text typed, a tick clicked; with conClic a click in a list too. The flags
    // returned switch the two watches.
    struct Osservazione {
        std::shared_ptr<bool> cambio = std::make_shared<bool>(true);
        std::shared_ptr<bool> clic = std::make_shared<bool>(false);
    };
    Osservazione osserva(QWidget *casella, bool conClic = false);

    // ---- Customer fields the user changed (the save writes back only these) ----------
    // `campo` is the customer's field the box shows ("Indirizzo", "InfoTel" ...).
    void osservaCliente(QWidget *casella, const QString &campo);
    QStringList campiClienteCambiati() const { return m_campiCliente; }
    void azzeraCampiCliente() { m_campiCliente.clear(); }

    // ---- The questions ------------------------------------------------------------
    // The sheet's save; true when it went through (a refused confirmation may count).
    std::function<bool()> registra;
    // The sign the save question is asked with (some sheets ask it with the stop sign).
    Dialoghi::Icona iconaDomanda = Dialoghi::Icona::Domanda;
    // "SALVARE LE MODIFICHE APPORTATE?": No leaves the edits unsaved (true); Yes saves
    // and answers whether the save went through.
    bool VerificaModificato();
    // The sheet may be left (closed, browsed away, replaced, printed): unchanged, or
    // the question above answered so.
    bool lascia() { return !m_modificato || VerificaModificato(); }
    // The program's end: the same question, over the sheet's window brought to the front,
    // with Annulla, which keeps the sheet and the program (false), as does a save that did
    // not go through.
    bool lasciaAllaFine(Finestra *finestra);
    // The new-sheet command: the question, then prepara() empties and fills the sheet;
    // what it writes is no change. False when the sheet was kept (the question's answer).
    bool nuova(const std::function<void()> &prepara);
    // The print of a stored sheet: the question; a sheet not stored (indice() 0 after the
    // question's save) prints nothing, silently; then a kind of print must be chosen.
    bool stampabile(const std::function<qint64()> &indice, const QAbstractButton *anteprima,
                    const QAbstractButton *diretta);
    // The save of a sheet the save must confirm (a stored one changed): the sheet's own
    // question, Yes goes on. Nothing is asked when there is nothing to confirm.
    static bool confermaModifica(bool daConfermare, const QString &domanda);
    // Fine_Click: the question, then the window unloads and its archive (a list window
    // name, may be empty) shows the sheet as saved.
    void chiudi(Finestra *finestra, const QString &elenco);

    // ---- Browsing by number -------------------------------------------------------
    // The question, the number in the box (a text that is no number says so), then
    // carica(number). With no sheet beyond, carica shows nothing: the ends are silent.
    void scorri(QWidget *numero, const QString &tabella, const QString &campo,
                const std::function<void(qint64)> &carica);

    // ---- The customer card ------------------------------------------------------
    // Form_Activate: when the card handed a customer back, carica() loads it (it
    // reads Globali::IndiceClienteDaAprire) and the hand-over is consumed. True then.
    static bool clienteRestituito(const std::function<void()> &carica);
    // "APRI SCHEDA CLIENTE": the focus back to the name, the card opened on the customer.
    static void apriSchedaCliente(QWidget *cliente, qint64 indiceCliente);

    // ---- The customer in the sheet's own boxes ------------------------------------
    // A contact box and the customer's field it shows ("Indirizzo", "InfoTel" ...).
    struct CampoCliente {
        QLineEdit *casella;
        QString campo;
    };
    // The search of the customers by name in the sheet's name box (keys into `indice`),
    // quiet while the program writes into the boxes.
    RicercaIncrementale *cercaClienti(QComboBox *nome, QComboBox *indice, QObject *parent);
    // A key typed in the name box changes the sheet; Enter moves on to `dopoInvio`.
    void tastiNomeCliente(QComboBox *nome, QWidget *dopoInvio);
    // The pick of a customer: the pick's key (`chiaveScelta`; none: the key box keeps
    // its text) into the key box, then the customer the card handed back, else the one
    // the key box names, into the name, key and contact boxes, with the guard set; the
    // customer fields the user changed start anew. No such customer: the boxes keep
    // their text. False when the archive could not be read (said); `letto` gets the
    // customer found.
    bool prendiCliente(QComboBox *nome, QComboBox *indice, const std::optional<QString> &chiaveScelta,
                       const std::vector<CampoCliente> &contatti, std::optional<ClienteScheda> *letto = nullptr);

private:
    bool m_scrittura = false;
    bool m_modificato = false;
    QStringList m_campiCliente;
};

// The binding of a sheet's boxes to the members of its record R.
template <class R>
class Legame {
public:
    struct Voce {
        QWidget *casella = nullptr;
        Tipo tipo = Tipo::Testo;
        QString tabella;
        QString campo;           // empty: no check
        // The stored field the box shows: the checked one, or one named alone (a box the
        // binding does not check); the data module's own checks name a box by it.
        QString campoDati;
        QString campoCliente;    // the customer's field written through from it, if any
        Genere genere = Genere::Testo;
        std::vector<Casella> prima;   // checks before the box's own (a write-through's field)
        std::function<void(const R &)> mostra;
        std::function<void(R &)> leggi;
        // The text the check reads when it is not the box's own.
        std::function<QString()> testoControllato;
        Scheda *scheda = nullptr;
        Scheda::Osservazione osservazione;
        bool pulita = true;

        Voce &controllaPrima(const QString &t, const QString &c, Genere g = Genere::Testo)
        {
            prima.push_back(Casella{casella, t, c, g});
            return *this;
        }
        Voce &documento() { genere = Genere::NumeroDocumento; return *this; }
        // A date box that may stay empty but must otherwise hold a date: the save refuses
        // anything else instead of storing no date.
        Voce &controllaData()
        {
            genere = Genere::Data;
            if (campo.isEmpty())
                campo = casella->objectName();
            if (campoDati.isEmpty())
                campoDati = campo;
            return *this;
        }
        // The box shows the stored field c, which the binding does not check.
        Voce &delCampo(const QString &c) { campoDati = c; return *this; }
        // An edit of this box is no change of the sheet (a key, a total the program keeps).
        Voce &senzaModifica() { *osservazione.cambio = false; *osservazione.clic = false; return *this; }
        // A click in a list counts as an edit (the default for lists), or not.
        Voce &conClic(bool si = true) { *osservazione.clic = si; return *this; }
        Voce &controllaTesto(std::function<QString()> t) { testoControllato = std::move(t); return *this; }
        // The clear leaves this box as it is (what a new sheet keeps: a document's number, date).
        Voce &senzaPulizia() { pulita = false; return *this; }
        // The box shows a field of the customer: an edit by the user is written back.
        Voce &cliente(const QString &c)
        {
            campoCliente = c;
            scheda->osservaCliente(casella, c);
            return *this;
        }
    };

    Legame(Scheda &scheda, QString tabella) : m_scheda(scheda), m_tabella(std::move(tabella)) {}
    Legame(const Legame &) = delete;
    Legame &operator=(const Legame &) = delete;

    // ---- The general form -----------------------------------------------------------
    template <class T>
    Voce &voce(QWidget *casella, Tipo tipo, T R::*membro, std::function<QString(const T &)> mostra,
                std::function<T(const QString &)> leggi, const QString &campo = {}, Genere genere = Genere::Testo)
    {
        return voce(
            casella, tipo, [membro, mostra](const R &r) { return mostra(r.*membro); },
            [membro, leggi](R &r, const QString &testo) { r.*membro = leggi(testo); }, campo, genere);
    }

    // The same, for a box shown from the whole record (a number shown only for a
    // stored record).
    Voce &voce(QWidget *casella, Tipo tipo, std::function<QString(const R &)> mostra,
               std::function<void(R &, const QString &)> leggi, const QString &campo = {},
               Genere genere = Genere::Testo)
    {
        Voce v;
        v.casella = casella;
        v.tipo = tipo;
        v.tabella = m_tabella;
        v.campo = campo;
        v.campoDati = campo;
        v.genere = genere;
        v.mostra = [casella, mostra](const R &r) { scriviTestoIn(casella, mostra(r)); };
        v.leggi = [casella, leggi](R &r) { leggi(r, testoDi(casella)); };
        return aggiungi(std::move(v));
    }

    // ---- The kinds --------------------------------------------------------------------
    // A text (line, multi-line or an editable list's text).
    Voce &testo(QWidget *casella, QString R::*membro, const QString &campo = {})
    {
        return this->template voce<QString>(casella, Tipo::Testo, membro, [](const QString &t) { return t; },
                                    [](const QString &t) { return t; }, campo);
    }
    // A list: its text; a click in it counts as an edit.
    Voce &lista(QComboBox *casella, QString R::*membro, const QString &campo = {})
    {
        return this->template voce<QString>(casella, Tipo::Lista, membro, [](const QString &t) { return t; },
                                    [](const QString &t) { return t; }, campo);
    }
    // An amount (double, optional<double>, or a QVariant whose Null shows an empty box),
    // read by core::importo. The member may be one R inherits (a header shared by two records).
    template <class T, class C>
    Voce &importo(QWidget *casella, T C::*membro, const QString &campo = {}, Cifre cifre = Cifre::Valuta)
    {
        static_assert(std::is_base_of_v<C, R>, "a member of the record");
        return this->template voce<T>(casella, Tipo::Importo, static_cast<T R::*>(membro),
                              [cifre](const T &v) { return testoImporto(valore(v), cifre); },
                              [](const QString &t) { return T(core::importo(t)); }, campo, Genere::Importo);
    }
    // A whole number; 0 shows as an empty box unless zeroVisibile.
    Voce &intero(QWidget *casella, qint64 R::*membro, const QString &campo = {}, bool zeroVisibile = false)
    {
        return this->template voce<qint64>(
            casella, Tipo::Intero, membro,
            [zeroVisibile](const qint64 &n) { return n == 0 && !zeroVisibile ? QString() : QString::number(n); },
            [](const QString &t) { return core::intero(t); }, campo, Genere::Intero);
    }
    // A date ("dd/MM/yyyy"); leggi reads the box (default: the program's date reading).
    Voce &data(QWidget *casella, QDate R::*membro, std::function<QDate(const QString &)> leggi = {})
    {
        if (!leggi)
            leggi = leggiData;
        return this->template voce<QDate>(casella, Tipo::Data, membro, [](const QDate &d) { return testoData(d); },
                                  std::move(leggi));
    }
    // A time; formato empty: the program's time text.
    Voce &ora(QWidget *casella, QTime R::*membro, const QString &formato = {},
              std::function<QTime(const QString &)> leggi = {})
    {
        if (!leggi)
            leggi = leggiOra;
        return this->template voce<QTime>(
            casella, Tipo::Ora, membro,
            [formato](const QTime &t) {
                if (formato.isEmpty())
                    return testoOra(t);
                return t.isValid() ? t.toString(formato) : QString();
            },
            std::move(leggi));
    }
    // A tick box or an option button.
    Voce &spunta(QAbstractButton *casella, bool R::*membro, Tipo tipo = Tipo::Spunta)
    {
        Voce v;
        v.casella = casella;
        v.tipo = tipo;
        v.mostra = [casella, membro](const R &r) { casella->setChecked(r.*membro); };
        v.leggi = [casella, membro](R &r) { r.*membro = casella->isChecked(); };
        return aggiungi(std::move(v));
    }
    Voce &opzione(QAbstractButton *casella, bool R::*membro) { return spunta(casella, membro, Tipo::Opzione); }
    // A tick box shown from the whole record.
    Voce &spunta(QAbstractButton *casella, std::function<bool(const R &)> mostra, std::function<void(R &, bool)> leggi)
    {
        Voce v;
        v.casella = casella;
        v.tipo = Tipo::Spunta;
        v.mostra = [casella, mostra](const R &r) { casella->setChecked(mostra(r)); };
        v.leggi = [casella, leggi](R &r) { leggi(r, casella->isChecked()); };
        return aggiungi(std::move(v));
    }

    // ---- What the binding does ----------------------------------------------------------
    // The record into the boxes, with the guard set; then nothing counts as changed.
    void mostra(const R &r)
    {
        {
            auto scrive = m_scheda.scrittura();
            for (const auto &v : m_voci)
                v.mostra(r);
        }
        m_scheda.azzera();
    }
    // The boxes into a copy of `base` (members no box holds keep its values).
    R leggi(R base = R()) const
    {
        for (const auto &v : m_voci)
            v.leggi(base);
        return base;
    }
    // Every box empty (tick boxes cleared), with the guard set.
    void pulisci()
    {
        auto scrive = m_scheda.scrittura();
        for (const auto &v : m_voci) {
            if (!v.pulita)
                continue;
            if (auto *b = qobject_cast<QAbstractButton *>(v.casella))
                b->setChecked(false);
            else
                scriviTestoIn(v.casella, QString());
        }
    }
    // The checks of the texts' widths and of the numbers, in the binding's order; the
    // extra boxes (e.g. a customer block's) come after, in theirs.
    std::vector<Casella> caselle() const
    {
        std::vector<Casella> c;
        for (const auto &v : m_voci) {
            if (v.campo.isEmpty())
                continue;
            for (const auto &p : v.prima)
                c.push_back(p);
            Casella k{v.casella, v.tabella, v.campo, v.genere};
            if (v.testoControllato)
                k.testo = v.testoControllato();
            c.push_back(k);
        }
        return c;
    }
    bool controlla(std::vector<Casella> altre = {}) const
    {
        auto c = caselle();
        c.insert(c.end(), altre.begin(), altre.end());
        return controllaCampi(c);
    }

    const std::vector<Voce> &voci() const { return m_voci; }

    // The box that shows a stored field, for a fault the data module found in it: a field
    // of the binding's table (tabella empty) or the customer's field written through
    // from a box ("TabellaContatti"). Null when no box shows it.
    QWidget *casellaDi(const QString &campo, const QString &tabella = {}) const
    {
        const bool cliente = tabella.compare(QLatin1String("TabellaContatti"), Qt::CaseInsensitive) == 0;
        if (!cliente && !tabella.isEmpty() && tabella.compare(m_tabella, Qt::CaseInsensitive) != 0)
            return nullptr;
        for (const auto &v : m_voci) {
            const QString &mostrato = cliente ? v.campoCliente : v.campoDati;
            if (!mostrato.isEmpty() && mostrato.compare(campo, Qt::CaseInsensitive) == 0)
                return v.casella;
        }
        return nullptr;
    }

    static QString testoImporto(const std::optional<double> &v, Cifre cifre);
    static QString testoData(const QDate &d);
    static QString testoOra(const QTime &t);
    static QDate leggiData(const QString &t);
    static QTime leggiOra(const QString &t);

private:
    static std::optional<double> valore(const double &v) { return v; }
    static std::optional<double> valore(const std::optional<double> &v) { return v; }
    static std::optional<double> valore(const QVariant &v)
    {
        return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
    }

    Voce &aggiungi(Voce v)
    {
        v.scheda = &m_scheda;
        v.osservazione = m_scheda.osserva(v.casella, v.tipo == Tipo::Lista);
        m_voci.push_back(std::move(v));
        return m_voci.back();
    }

private:
    Scheda &m_scheda;
    QString m_tabella;
    std::vector<Voce> m_voci;
};

// The program's formats, shared by every binding (Routines).
QString testoImportoScheda(const std::optional<double> &v, Cifre cifre);
QString testoDataScheda(const QDate &d);
QString testoOraScheda(const QTime &t);
QDate leggiDataScheda(const QString &t);
QTime leggiOraScheda(const QString &t);

template <class R> QString Legame<R>::testoImporto(const std::optional<double> &v, Cifre c) { return testoImportoScheda(v, c); }
template <class R> QString Legame<R>::testoData(const QDate &d) { return testoDataScheda(d); }
template <class R> QString Legame<R>::testoOra(const QTime &t) { return testoOraScheda(t); }
template <class R> QDate Legame<R>::leggiData(const QString &t) { return leggiDataScheda(t); }
template <class R> QTime Legame<R>::leggiOra(const QString &t) { return leggiOraScheda(t); }

} // namespace core
