#pragma once
// One list of fields per record: each stored field is named once, beside the member of the
// data module's record it goes to and its kind (the words of core::Legame, which binds the
// boxes the same way), the caption the user reads beside its box, who sets it and how its
// box shows it. From the list come the SELECT list, the read of a row into the record, the
// fields the save writes (db::Campi), the record's merge image and the description the
// merge and its questions read (descrizione(), into core::Tracciato): a field added here is
// read, written, compared and named, and a SELECT cannot lose one of them.
//
//     const core::CampiRecord<Contratto> &campi()
//     {
//         using C = Contratto;
//         static const core::CampiRecord<C> c = [] {
//             core::CampiRecord<C> c;
//             c.chiave(&C::indice);                         // "Indice": read, not written
//             c.intero("NumeroContratto", &C::numeroContratto);
//             c.data("DataContratto", &C::dataContratto);   // Null: an invalid date, and back
//             c.testo("Cliente", &C::cliente);              // Null reads as ""
//             c.importo("Prezzo", &C::prezzo);              // optional<double>: Null reads empty, empty is written 0
//             c.spunta("Chiuso", &C::chiuso);               // 1 / 0
//             c.importo("Totale", &C::totale).detta("Totale").calcolata();   // the sheet works it out
//             c.importo("PrezzoFinale", &C::finale).detta("Prezzo").digitabileSulCalcolo();  // proposed, typed over
//             return c;
//         }();
//         return c;
//     }
//
//     db.query("SELECT " + campi().elenco() + " FROM ...");   // or SELECT *: the read is by name
//     const Contratto c = campi().leggi(riga);                // db::Riga by name, RigaCorrente by place
//     db.inserisci(Tabella, campi().scritti(c));
//
// A field stored in a way of its own (an element of an array, a value worked out) takes the
// general form: c.voce("CampoOpzioni1", Forma::Testo, scritto, letto). A record that
// extends another (the service call's header) takes its list first: c.eredita(altra).

#include "record/Fusione.h"
#include "database/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <utility>
#include <optional>
#include <type_traits>
#include <vector>

namespace core {

// ---- Values that may be Null -------------------------------------------------
// An invalid date or time, an empty amount: Null in the file, and back.
QVariant dataONull(const QDate &d);
QVariant oraONull(const QTime &t);
std::optional<double> numeroONull(const db::Riga &r, const QString &campo);
QDate dataDi(const db::Riga &r, const QString &campo);
QTime oraDi(const db::Riga &r, const QString &campo);

template <class R>
class CampiRecord {
public:
    struct Voce {
        QString campo;
        Forma forma = Forma::Testo;
        std::function<QVariant(const R &)> scritto;         // the value the save writes
        std::function<void(R &, const QVariant &)> letto;   // the value read, as the kind reads it
        bool scritta = true;
        QString didascalia;
        Origine origine = Origine::Digitato;
        // Texts read back from their boxes with LF line ends.
        Vista vista = forma == Forma::Testo ? Vista::RigheLF : Vista::Uguale;
        // The member a text or a number lies in, for a grid that shows thousands of them
        // without a QVariant each; null for a field of another kind or stored its own way.
        QString R::*membroTesto = nullptr;
        double R::*membroNumero = nullptr;
        // How a question names it, where its caption is shared or says too little.
        QString nomeDomanda{};
        // Its grid column is hidden: a question about its row does not quote it.
        bool nascosta = false;
        // The value as its box or cell writes it; none: by its kind and view.
        std::function<QString(const QVariant &)> testoMostrato{};
        // The same for an amount and a whole number, read and written without a call
        // through `letto` / `scritto` (a save reads back thousands of rows).
        std::optional<double> R::*membroImporto = nullptr;
        qint64 R::*membroIntero = nullptr;
        // Its column in a grid of the rows: shown this wide (twips; 0 hidden), whole for the
        // widest value, lined up so (none: numbers right, the rest left).
        int larghezzaColonna = 0;
        QString piuLargoColonna{};
        Qt::Alignment allineamentoColonna{};

        // Read, never written (the key, a field another routine keeps).
        Voce &soloLettura(bool si = true)
        {
            scritta = !si;
            return *this;
        }
        // What the user reads beside its box (a row's field: its grid's column heading).
        Voce &detta(const QString &d)
        {
            didascalia = d;
            return *this;
        }
        // Worked out by the sheet from other fields: never typed, never asked about.
        Voce &calcolata()
        {
            origine = Origine::Calcolato;
            return *this;
        }
        // Proposed by the sheet from other fields, and the user may type over it.
        Voce &digitabileSulCalcolo()
        {
            origine = Origine::DigitatoSulCalcolato;
            return *this;
        }
        // The box shows the value so (an amount to the cent).
        Voce &mostrata(Vista v)
        {
            vista = v;
            return *this;
        }
        // The box or cell writes the value with this routine (a question shows it so).
        Voce &mostrataCome(std::function<QString(const QVariant &)> f)
        {
            testoMostrato = std::move(f);
            return *this;
        }
        // How a question names the box, where one caption covers several boxes
        // ("Cell/Tel/Fax.": "Cellulare") or two boxes read alike.
        Voce &nellaDomanda(const QString &nome)
        {
            nomeDomanda = nome;
            return *this;
        }
        // A hidden column of its grid: never quoted in a question about its row.
        Voce &nascostaNellaGriglia()
        {
            nascosta = true;
            return *this;
        }
        // Shown in a column of its grid of rows (see larghezzaColonna).
        Voce &inColonna(int twips, const QString &piuLargo = {}, Qt::Alignment allineamento = {})
        {
            larghezzaColonna = twips;
            piuLargoColonna = piuLargo;
            allineamentoColonna = allineamento;
            return *this;
        }
    };

    // ---- The kinds --------------------------------------------------------------------
    Voce &testo(const QString &campo, QString R::*m)
    {
        Voce &v = voce(campo, Forma::Testo, [m](const R &r) { return QVariant(r.*m); },
                       [m](R &r, const QVariant &v) { r.*m = v.toString(); });
        v.membroTesto = m;
        return v;
    }
    Voce &intero(const QString &campo, qint64 R::*m)
    {
        Voce &v = voce(campo, Forma::Intero, [m](const R &r) { return QVariant(r.*m); },
                       [m](R &r, const QVariant &v) { r.*m = v.toLongLong(); });
        v.membroIntero = m;
        return v;
    }
    Voce &numero(const QString &campo, double R::*m)
    {
        Voce &v = voce(campo, Forma::Numero, [m](const R &r) { return QVariant(r.*m); },
                       [m](R &r, const QVariant &v) { r.*m = v.toDouble(); });
        v.membroNumero = m;
        return v;
    }
    Voce &importo(const QString &campo, std::optional<double> R::*m)
    {
        Voce &v = voce(campo, Forma::Importo, [m](const R &r) { return QVariant((r.*m).value_or(0)); },
                       [m](R &r, const QVariant &v) {
                           r.*m = v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
                       });
        v.membroImporto = m;
        return v;
    }
    Voce &data(const QString &campo, QDate R::*m)
    {
        return voce(campo, Forma::Data, [m](const R &r) { return dataONull(r.*m); },
                    [m](R &r, const QVariant &v) { r.*m = v.toDate(); });
    }
    Voce &ora(const QString &campo, QTime R::*m)
    {
        return voce(campo, Forma::Ora, [m](const R &r) { return oraONull(r.*m); },
                    [m](R &r, const QVariant &v) { r.*m = v.toTime(); });
    }
    Voce &spunta(const QString &campo, bool R::*m)
    {
        return voce(campo, Forma::Spunta, [m](const R &r) { return QVariant(r.*m ? 1 : 0); },
                    [m](R &r, const QVariant &v) { r.*m = v.toBool(); });
    }
    Voce &valore(const QString &campo, QVariant R::*m)
    {
        return voce(campo, Forma::Valore, [m](const R &r) { return r.*m; },
                    [m](R &r, const QVariant &v) { r.*m = v; });
    }
    // The record's key: read, never written; the rows of the merge image are known by it.
    Voce &chiave(qint64 R::*m, const QString &campo = QStringLiteral("Indice"))
    {
        m_chiave = m;
        return intero(campo, m).soloLettura();
    }

    // ---- The general form -----------------------------------------------------------
    // `letto` gets the value as the kind reads it (a QString for Testo, a qint64 for
    // Intero, a QDate for Data, Null or a double for Importo ...).
    Voce &voce(const QString &campo, Forma forma, std::function<QVariant(const R &)> scritto,
               std::function<void(R &, const QVariant &)> letto)
    {
        Voce v;
        v.campo = campo;
        v.forma = forma;
        v.scritto = std::move(scritto);
        v.letto = std::move(letto);
        v.vista = forma == Forma::Testo ? Vista::RigheLF : Vista::Uguale;
        m_voci.push_back(std::move(v));
        return m_voci.back();
    }
    // The fields of a record R extends, first.
    template <class B>
    void eredita(const CampiRecord<B> &base)
    {
        static_assert(std::is_base_of_v<B, R>, "a record this one extends");
        for (const auto &v : base.voci()) {
            m_voci.push_back(Voce{v.campo, v.forma,
                                  [f = v.scritto](const R &r) { return f(static_cast<const B &>(r)); },
                                  [f = v.letto](R &r, const QVariant &x) { f(static_cast<B &>(r), x); },
                                  v.scritta, v.didascalia, v.origine, v.vista, v.membroTesto, v.membroNumero,
                                  v.nomeDomanda, v.nascosta, v.testoMostrato, v.membroImporto, v.membroIntero,
                                  v.larghezzaColonna, v.piuLargoColonna, v.allineamentoColonna});
        }
    }

    // ---- What the list does ------------------------------------------------------------
    // The fields as a SELECT lists them: "Indice, NumeroContratto, ...", each prefixed by
    // `alias.` when given.
    QString elenco(const QString &alias = {}) const
    {
        QStringList nomi;
        for (const auto &v : m_voci)
            nomi << (alias.isEmpty() ? v.campo : alias + QLatin1Char('.') + v.campo);
        return nomi.join(QStringLiteral(", "));
    }
    // A row read by name (its statement lists the fields, or is a SELECT *) into `r`:
    // members no field names keep their values.
    void leggi(const db::Riga &riga, R &r) const
    {
        for (const auto &v : m_voci)
            leggiVoce(v, riga, v.campo, r);
    }
    R leggi(const db::Riga &riga) const
    {
        R r{};
        leggi(riga, r);
        return r;
    }
    // The current row of a statement whose columns from `primo` on are elenco()'s.
    void leggi(const db::RigaCorrente &riga, R &r, int primo = 0) const
    {
        for (size_t i = 0; i < m_voci.size(); ++i)
            leggiVoce(m_voci[i], riga, primo + int(i), r);
    }
    R leggi(const db::RigaCorrente &riga, int primo = 0) const
    {
        R r{};
        leggi(riga, r, primo);
        return r;
    }
    // The fields of a record's image (scritti()'s, or some of them) back into `r`: by place
    // where they lie in the list's order, else by name; members no field names keep their values.
    void leggi(const db::Campi &campi, R &r) const
    {
        size_t k = 0;
        for (const auto &v : m_voci) {
            if (!v.scritta)
                continue;
            const QVariant *x = nullptr;
            if (k < campi.size() && campi[k].nome == v.campo)
                x = &campi[k++].valore;
            else
                x = core::valoreDi(campi, v.campo);
            if (!x)
                continue;
            // A text or a number of its own kind straight into its member (the merge reads
            // thousands of rows back).
            if (v.membroNumero && x->typeId() == QMetaType::Double)
                r.*v.membroNumero = *static_cast<const double *>(x->constData());
            else if (v.membroTesto && x->typeId() == QMetaType::QString)
                r.*v.membroTesto = *static_cast<const QString *>(x->constData());
            else
                v.letto(r, *x);
        }
    }
    // Every row of a statement whose columns are elenco()'s, in its order.
    std::vector<R> tutte(db::Database &db, const QString &sql, const QVariantList &valori = {}) const
    {
        std::vector<R> righe;
        db.scorri(sql, valori, [&](const db::RigaCorrente &riga) { righe.push_back(leggi(riga)); });
        return righe;
    }
    // The rows of a part of a record (the record's key `indice`) as the part lies in its
    // table: its link and fixed fields chosen, in the part's order, then by key.
    std::vector<R> righe(db::Database &db, const Tracciato::Parte &parte, qint64 indice) const
    {
        QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(elenco(), parte.tabella, parte.legame);
        QVariantList valori{indice};
        for (const auto &f : parte.fissi) {
            sql += QStringLiteral(" AND %1 = ?").arg(f.nome);
            valori << f.valore;
        }
        sql += QStringLiteral(" ORDER BY ")
               + (parte.ordine.isEmpty() ? parte.chiave : parte.ordine + QStringLiteral(", ") + parte.chiave);
        return tutte(db, sql, valori);
    }

    // The fields the save writes, beside their values, in the list's order.
    db::Campi scritti(const R &r) const
    {
        db::Campi campi;
        campi.reserve(m_voci.size());
        for (const auto &v : m_voci)
            if (v.scritta)
                campi.push_back({v.campo, scrittoDi(v, r)});
        return campi;
    }
    // Rows as the merge image holds them, each known by the list's key.
    template <class Righe>
    std::vector<RigaImmagine> immagine(const Righe &righe) const
    {
        std::vector<RigaImmagine> i;
        i.reserve(righe.size());
        for (const R &r : righe)
            i.push_back({m_chiave ? r.*m_chiave : 0, scritti(r)});
        return i;
    }

    // The value the save writes to `campo` (no case), invalid when the list has no such field.
    QVariant valoreDi(const R &r, const QString &campo) const
    {
        for (const auto &v : m_voci)
            if (v.campo.compare(campo, Qt::CaseInsensitive) == 0)
                return v.scritto(r);
        return {};
    }

    const std::vector<Voce> &voci() const { return m_voci; }
    // The field named `campo` (no case); null when the list has none.
    Voce *trova(const QString &campo)
    {
        for (auto &v : m_voci)
            if (v.campo.compare(campo, Qt::CaseInsensitive) == 0)
                return &v;
        return nullptr;
    }

    const Voce *cerca(const QString &campo) const
    {
        for (const auto &v : m_voci)
            if (v.campo.compare(campo, Qt::CaseInsensitive) == 0)
                return &v;
        return nullptr;
    }

    // Captions of fields already listed (those a record takes from another): {field, caption}.
    void didascalie(std::initializer_list<std::pair<const char *, const char *>> d)
    {
        for (const auto &[campo, didascalia] : d)
            if (Voce *v = trova(QString::fromLatin1(campo)))
                v->didascalia = QString::fromUtf8(didascalia);
    }

    // The fields the save writes, described for the merge and its questions (core::Tracciato).
    DescrizioneCampi descrizione() const
    {
        DescrizioneCampi d;
        for (const auto &v : m_voci)
            if (v.scritta)
                d.push_back({v.campo, v.forma, v.didascalia, v.origine, v.vista, v.nomeDomanda, v.nascosta, v.testoMostrato});
        return d;
    }

private:
    // A field of a row read into `r`: a text or a number straight into its member.
    template <class Riga, class Dove>
    static void leggiVoce(const Voce &v, const Riga &riga, Dove dove, R &r)
    {
        if (v.membroTesto)
            r.*v.membroTesto = riga.testo(dove);
        else if (v.membroNumero)
            r.*v.membroNumero = riga.numero(dove);
        else if (v.membroImporto)
            r.*v.membroImporto = riga.isNull(dove) ? std::nullopt : std::optional<double>(riga.numero(dove));
        else if (v.membroIntero)
            r.*v.membroIntero = riga.intero(dove);
        else
            v.letto(r, lettura(riga, dove, v.forma));
    }

    // The value the save writes, as `scritto` gives it.
    static QVariant scrittoDi(const Voce &v, const R &r)
    {
        if (v.membroTesto)
            return QVariant(r.*v.membroTesto);
        if (v.membroNumero)
            return QVariant(r.*v.membroNumero);
        if (v.membroImporto)
            return QVariant((r.*v.membroImporto).value_or(0));
        if (v.membroIntero)
            return QVariant(r.*v.membroIntero);
        return v.scritto(r);
    }

    template <class Riga, class Dove>
    static QVariant lettura(const Riga &riga, Dove dove, Forma forma)
    {
        switch (forma) {
        case Forma::Testo: return riga.testo(dove);
        case Forma::Intero: return riga.intero(dove);
        case Forma::Numero: return riga.numero(dove);
        case Forma::Importo: return riga.isNull(dove) ? QVariant() : QVariant(riga.numero(dove));
        case Forma::Data: return riga.isNull(dove) ? QDate() : riga.data(dove);
        case Forma::Ora: return riga.isNull(dove) ? QTime() : riga.dataOra(dove).time();
        case Forma::Spunta: return riga.intero(dove) == 1;
        case Forma::Valore: return riga.valore(dove);
        }
        return {};
    }

    std::vector<Voce> m_voci;
    qint64 R::*m_chiave = nullptr;
};

} // namespace core
