#include "record/Fusione.h"
#include "record/FusioneComune.h"

#include <cassert>
#include <QHash>
#include <QSet>

// The write of a merged image: the header's changed fields and the rows by key, each part's
// rows by the same few statements kept ready on the connection.

namespace core {

using immagini::nelTracciato;
using immagini::righeDi;
using immagini::valoreIn;

namespace {

// A name as the database layer writes it in its own statements.
QString citato(const QString &nome)
{
    return QLatin1Char('"') + QString(nome).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// A statement of the save, kept ready on the connection: every row of a part is written
// by the same few texts, prepared once.
void passa(db::Database &db, const QString &sql, const QVariantList &valori)
{
    db.scorri(sql, valori, [](const db::RigaCorrente &) {}, db::Preparazione::Riusata);
}

} // namespace

qint64 scriviImmagine(db::Database &db, const Tracciato &t, qint64 indice, const Immagine &fusa,
                      const Immagine &registrata, std::vector<std::vector<qint64>> *nuove)
{
    // The merge read what is stored inside this same write transaction: written outside it,
    // another workstation's save could come in between.
    assert(db.inTransazione());
    assert(nelTracciato(fusa, t) && "a field the record's description does not hold");
    if (nuove)
        nuove->assign(t.parti.size(), {});
    if (indice == 0) {
        indice = db.inserisci(t.tabella, fusa.testata);
    } else {
        db::Campi cambiati;
        for (size_t i = 0; i < fusa.testata.size(); ++i) {
            const db::Campo &c = fusa.testata[i];
            const QVariant *r = valoreIn(registrata.testata, c.nome, i);
            if (!r || !ugualiValori(*r, c.valore) || r->isNull() != c.valore.isNull())
                cambiati.push_back(c);
        }
        if (!cambiati.empty())
            db.aggiorna(t.tabella, QStringLiteral("Indice"), indice, cambiati);
    }
    for (size_t p = 0; p < t.parti.size(); ++p) {
        const Tracciato::Parte &parte = t.parti[p];
        const auto &fuse = righeDi(fusa, p);
        const auto &registrate = righeDi(registrata, p);
        QHash<qint64, int> posizioneRegistrata;
        posizioneRegistrata.reserve(qsizetype(registrate.size()));
        for (int i = 0; i < int(registrate.size()); ++i) {
            // One stored row per key: the rows are updated and deleted by it.
            assert(!posizioneRegistrata.contains(registrate[size_t(i)].chiave) && "two stored rows under one key");
            posizioneRegistrata.insert(registrate[size_t(i)].chiave, i);
        }
        QSet<qint64> restano;
        restano.reserve(qsizetype(fuse.size()));
        for (const auto &r : fuse)
            if (r.chiave != 0) {
                // A row written twice under one key would be updated twice, the second over the first.
                assert(!restano.contains(r.chiave) && "two merged rows under one key");
                restano.insert(r.chiave);
            }
        const QString dove = QStringLiteral(" WHERE %1 = ? AND %2 = ?").arg(parte.chiave, parte.legame);
        const QString cancella = QStringLiteral("DELETE FROM ") + parte.tabella + dove;
        for (const auto &r : registrate)
            if (!restano.contains(r.chiave))
                passa(db, cancella, {r.chiave, indice});
        int numero = 0;
        for (const auto &r : fuse) {
            ++numero;
            if (r.chiave == 0 || !posizioneRegistrata.contains(r.chiave)) {
                QStringList nomi{parte.legame};
                QVariantList valori{indice};
                if (parte.chiaveNaturale) {
                    nomi << parte.chiave;
                    valori << r.chiave;
                }
                for (const auto &f : parte.fissi) {
                    nomi << f.nome;
                    valori << f.valore;
                }
                if (!parte.ordine.isEmpty()) {
                    nomi << parte.ordine;
                    valori << numero;
                }
                for (const auto &c : r.campi) {
                    nomi << c.nome;
                    valori << c.valore;
                }
                QStringList citati;
                for (const QString &n : nomi)
                    citati << citato(n);
                passa(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3)")
                              .arg(citato(parte.tabella), citati.join(QLatin1Char(',')), QStringLiteral(",?").repeated(nomi.size() - 1)),
                      valori);
                const qint64 chiave = db.ultimoIndice();
                // A new row never takes the key of a row stored: rows are known by their keys.
                assert(parte.chiaveNaturale || !posizioneRegistrata.contains(chiave));
                if (nuove)
                    (*nuove)[p].push_back(parte.chiaveNaturale ? r.chiave : chiave);
                continue;
            }
            const RigaImmagine &prima = registrate[size_t(posizioneRegistrata.value(r.chiave))];
            db::Campi cambiati;
            for (size_t i = 0; i < r.campi.size(); ++i) {
                const db::Campo &c = r.campi[i];
                const QVariant *v = valoreIn(prima.campi, c.nome, i);
                if (!v || !ugualiValori(*v, c.valore) || v->isNull() != c.valore.isNull())
                    cambiati.push_back(c);
            }
            if (!parte.ordine.isEmpty() && posizioneRegistrata.value(r.chiave) + 1 != numero)
                cambiati.push_back({parte.ordine, numero});
            if (cambiati.empty())
                continue;
            QStringList assegnazioni;
            QVariantList valori;
            for (const auto &c : cambiati) {
                assegnazioni << c.nome + QStringLiteral(" = ?");
                valori << c.valore;
            }
            valori << r.chiave << indice;
            passa(db, QStringLiteral("UPDATE ") + parte.tabella + QStringLiteral(" SET ") + assegnazioni.join(QStringLiteral(", ")) + dove,
                  valori);
        }
    }
    return indice;
}

} // namespace core
