#pragma once
// The grid's model. Model row i is grid row i + 1; grid row 0 is the header.

#include "platform/ElencoCollegato.h"
#include "platform/FonteRighe.h"

#include <QAbstractTableModel>
#include <algorithm>
#include <QFont>
#include <memory>
#include <vector>

class ModelloGriglia : public QAbstractTableModel {
public:
    using Riga = griglie::Riga;
    using StileCella = griglie::StileCella;
    using ElencoCollegato = griglie::ElencoCollegato;

    std::vector<Riga> righe;   // righe[0] is the title row; the only one while a list is bound
    int colonne = 2;
    std::vector<Qt::Alignment> allineamenti;
    std::unique_ptr<ElencoCollegato> elenco;
    // The data rows' texts kept outside the grid (Griglia::mostraRighe); `righe` then holds
    // their colours and fonts alone, one entry per row as ever.
    griglie::FonteRighe *fonte = nullptr;

    ModelloGriglia() { righe.resize(2); allineamenti.resize(2, Qt::AlignLeft | Qt::AlignVCenter); }

    int numeroRighe() const { return elenco ? elenco->righe() + 1 : int(righe.size()); }
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : numeroRighe() - 1; }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : colonne; }
    bool canFetchMore(const QModelIndex &p) const override
    {
        return !p.isValid() && elenco && !elenco->completo && elenco->totale < 0;
    }
    // The view scrolled to the end of the rows read: they are counted at the next turn of
    // the event loop (the view also asks while it lays out or paints).
    void fetchMore(const QModelIndex &p) override
    {
        if (p.isValid() || contaInCoda)
            return;
        contaInCoda = true;
        QMetaObject::invokeMethod(this, [this] {
            contaInCoda = false;
            conta();
        }, Qt::QueuedConnection);
    }
    bool contaInCoda = false;

    // Counts the rows: the list takes its whole length, its keys still unread.
    // False when the engine refused (the list stays as it is).
    bool conta();
    // The same with the rows counted already.
    bool contate(qint64 n);
    // Reads every key, before code walks or changes the rows. False when the engine refused
    // (the list stays as it is).
    bool completa();
    // Turns a bound list into ordinary rows (before rows are added or removed).
    void fissa();
    void scollega();

    QString testo(int r, int c) const
    {
        if (fonte && r > 0)
            return fonte->testo(r, c);
        if (elenco && r > 0) {
            if (auto t = elenco->testi.find(r); t != elenco->testi.end())
                return griglie::cellaDi(t->second, c);
            const Riga *riga = elenco->riga(r);
            return riga ? griglie::cellaDi(riga->dati, c) : QString();
        }
        return griglie::cellaDi(righe[size_t(r)].dati, c);
    }

    QStringList testi(int r) const
    {
        if (fonte && r > 0) {
            QStringList t;
            t.reserve(colonne);
            for (int c = 0; c < colonne; ++c)
                t << fonte->testo(r, c);
            return t;
        }
        if (elenco && r > 0) {
            if (auto t = elenco->testi.find(r); t != elenco->testi.end())
                return griglie::spacchetta(t->second);
            const Riga *riga = elenco->riga(r);
            return riga ? griglie::spacchetta(riga->dati) : QStringList();
        }
        return griglie::spacchetta(righe[size_t(r)].dati);
    }

    bool haStile(int r) const
    {
        if (elenco && r > 0)
            return elenco->stili.count(r) || (elenco->riga(r) && elenco->riga(r)->stile);
        return bool(righe[size_t(r)].stile);
    }

    void impostaTesto(int r, int c, const QString &t)
    {
        if (fonte && r > 0) {
            fonte->scrivi(r, c, t);
            return;
        }
        QByteArray &d = datiDaScrivere(r);
        d = griglie::conCella(d, c, t);
    }

    // Several cells of a row (see griglie::conCelle).
    void impostaCelle(int r, const std::vector<std::pair<int, QString>> &celle, int &prima, int &ultima)
    {
        if (fonte && r > 0) {
            prima = colonne;
            ultima = -1;
            for (const auto &[c, t] : celle)
                if (fonte->testo(r, c) != t) {
                    fonte->scrivi(r, c, t);
                    prima = std::min(prima, c);
                    ultima = std::max(ultima, c);
                }
            return;
        }
        QByteArray &d = datiDaScrivere(r);
        d = griglie::conCelle(d, celle, prima, ultima);
    }

    // Row r's packed texts, to be written: a bound list's row taken among the ones written
    // over, as it reads now.
    QByteArray &datiDaScrivere(int r)
    {
        if (elenco && r > 0 && !elenco->testi.count(r)) {
            const Riga *riga = elenco->riga(r);
            elenco->testi[r] = riga ? riga->dati : QByteArray();
        }
        return elenco && r > 0 ? elenco->testi[r] : righe[size_t(r)].dati;
    }

    const StileCella *stile(int r, int c) const
    {
        const std::vector<StileCella> *s = nullptr;
        if (elenco && r > 0) {
            if (auto i = elenco->stili.find(r); i != elenco->stili.end())
                s = i->second.get();
            else if (const Riga *riga = elenco->riga(r))
                s = riga->stile.get();
        } else {
            s = righe[size_t(r)].stile.get();
        }
        if (!s || c >= int(s->size()))
            return nullptr;
        return &(*s)[size_t(c)];
    }

    StileCella &stileModificabile(int r, int c)
    {
        if (elenco && r > 0 && !elenco->stili.count(r)) {
            // The row's own colours (of the rule) are where the code's changes start from.
            const Riga *riga = elenco->riga(r);
            elenco->stili[r] = riga && riga->stile ? std::make_unique<std::vector<StileCella>>(*riga->stile)
                                                   : std::unique_ptr<std::vector<StileCella>>();
        }
        auto &s = elenco && r > 0 ? elenco->stili[r] : righe[size_t(r)].stile;
        if (!s)
            s = std::make_unique<std::vector<StileCella>>();
        if (int(s->size()) <= c)
            s->resize(size_t(colonne > c ? colonne : c + 1));
        return (*s)[size_t(c)];
    }

    QVariant data(const QModelIndex &i, int ruolo) const override
    {
        if (!i.isValid())
            return {};
        return dato(i.row() + 1, i.column(), ruolo);
    }

    QVariant headerData(int sezione, Qt::Orientation o, int ruolo) const override
    {
        if (o != Qt::Horizontal || sezione < 0 || sezione >= colonne)
            return {};
        return dato(0, sezione, ruolo);
    }

    // A cell's text, alignment and style; row 0 is the heading.
    QVariant dato(int r, int c, int ruolo) const
    {
        switch (ruolo) {
        case Qt::DisplayRole:
            return testo(r, c);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(allineamenti[size_t(c)]);
        case Qt::BackgroundRole:
            if (auto s = stile(r, c); s && s->sfondo.isValid())
                return s->sfondo;
            return {};
        case Qt::ForegroundRole:
            if (auto s = stile(r, c); s && s->testo.isValid())
                return s->testo;
            return {};
        case Qt::FontRole:
            if (auto s = stile(r, c); s && s->grassetto) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        return i.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    void cellaCambiata(int r, int c)
    {
        if (r == 0)
            emit headerDataChanged(Qt::Horizontal, c, c);
        else
            emit dataChanged(index(r - 1, c), index(r - 1, c));
    }

    void celleCambiate(int r, int prima, int ultima) { emit dataChanged(index(r - 1, prima), index(r - 1, ultima)); }

    void rigaCambiata(int r)
    {
        if (r == 0)
            emit headerDataChanged(Qt::Horizontal, 0, colonne - 1);
        else
            emit dataChanged(index(r - 1, 0), index(r - 1, colonne - 1));
    }

    void impostaRighe(int n)
    {
        if (elenco) {
            if (n == 1) {
                scollega();
                return;
            }
            fissa();
        }
        const int attuali = int(righe.size());
        if (n > attuali) {
            beginInsertRows({}, attuali - 1, n - 2);
            righe.resize(size_t(n));
            if (fonte)
                fonte->tante(n - 1);
            endInsertRows();
        } else if (n < attuali) {
            beginRemoveRows({}, n - 1, attuali - 2);
            righe.resize(size_t(n));
            if (fonte)
                fonte->tante(n - 1);
            endRemoveRows();
        }
    }

    void impostaColonne(int n)
    {
        if (n == colonne)
            return;
        fissa();
        if (n > colonne) {
            beginInsertColumns({}, colonne, n - 1);
            colonne = n;
            allineamenti.resize(size_t(n), Qt::AlignLeft | Qt::AlignVCenter);
            endInsertColumns();
            return;
        }
        beginRemoveColumns({}, n, colonne - 1);
        colonne = n;
        allineamenti.resize(size_t(n));
        for (auto &riga : righe) {
            if (griglie::numeroCelle(riga.dati) > n)
                riga.dati = griglie::impacchetta(griglie::spacchetta(riga.dati), n);
            if (riga.stile && int(riga.stile->size()) > n)
                riga.stile->resize(size_t(n));
        }
        endRemoveColumns();
    }

    void inserisci(int r, QByteArray dati)
    {
        fissa();
        beginInsertRows({}, r - 1, r - 1);
        Riga nuova;
        if (fonte) {
            fonte->inserisci(r);
            const QStringList celle = griglie::spacchetta(dati);
            for (int c = 0; c < int(celle.size()) && c < colonne; ++c)
                if (!celle[c].isEmpty())
                    fonte->scrivi(r, c, celle[c]);
        } else {
            nuova.dati = std::move(dati);
        }
        righe.insert(righe.begin() + r, std::move(nuova));
        endInsertRows();
    }

    void rimuovi(int r)
    {
        fissa();
        beginRemoveRows({}, r - 1, r - 1);
        righe.erase(righe.begin() + r);
        if (fonte)
            fonte->rimuovi(r);
        endRemoveRows();
    }

    void inizioRiempimento() { beginResetModel(); }
    void fineRiempimento() { endResetModel(); }
};
